import { svgData } from "./svgData";

export const appleMusicIcon = svgData(
  `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
    <defs><linearGradient id="a" x1="0" y1="1" x2="0" y2="0">
      <stop offset="0" stop-color="#FA233B"/><stop offset="1" stop-color="#FB5C74"/>
    </linearGradient></defs>
    <rect width="64" height="64" rx="14" fill="url(#a)"/>
    <g fill="#fff">
      <path d="M24 21 45 16v25h-3V24.2l-15 3.4V45h-3z"/>
      <ellipse cx="20.6" cy="44.8" rx="6.4" ry="4.9" transform="rotate(-20 20.6 44.8)"/>
      <ellipse cx="38.6" cy="40.8" rx="6.4" ry="4.9" transform="rotate(-20 38.6 40.8)"/>
    </g>
  </svg>`,
);

/** The Apple Music app icon. */
export function AppleMusicIcon({ class: className, style }: { class?: string; style?: preact.JSX.CSSProperties }) {
  return <img src={appleMusicIcon} alt="" class={className} style={style} draggable={false} />;
}
