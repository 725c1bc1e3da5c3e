import { svgData } from "./svgData";

/** 6 × 6: black outside the circle of radius 6 centred on the bottom-right corner, so its top-left is a concave corner. */
export const curve = svgData(
  `<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6" viewBox="0 0 6 6"><path d="M0 0H6A6 6 0 0 0 0 6Z" fill="#000"/></svg>`,
);
