import { svgData } from "./svgData";

// Five bars that each loop every 0.9 s: grow from 12 to 22 units (ease out), shrink back (ease in), hold.
const BAR_X = [1, 5.8, 10.6, 15.4, 20.2];
// The middle bar leads; its neighbours lag 0.2 s, the outer bars 0.4 s.
const BAR_LAG_S = [0.4, 0.2, 0, 0.2, 0.4];
const SPLINES = "0.14 0.73 0.34 1;0.65 0.26 0.82 0.45;0 0 1 1";
const TIMES = "0;0.3333;0.6667;1";

function bar(x: number, lag: number): string {
  const timing = `dur="0.9s" begin="${lag}s" repeatCount="indefinite" calcMode="spline" keyTimes="${TIMES}" keySplines="${SPLINES}"`;
  return `<rect x="${x}" y="6" width="2.8" height="12" fill="#fff">
    <animate attributeName="y" values="6;1;6;6" ${timing}/>
    <animate attributeName="height" values="12;22;12;12" ${timing}/>
  </rect>`;
}

export const animatedBars = svgData(
  `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">${BAR_X.map((x, i) => bar(x, BAR_LAG_S[i])).join("")}</svg>`,
);

export function AnimatedBars({ class: className, style }: { class?: string; style?: preact.JSX.CSSProperties }) {
  return <img src={animatedBars} alt="" class={className} style={style} draggable={false} />;
}
