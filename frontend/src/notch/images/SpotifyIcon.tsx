import { svgData } from "./svgData";

// The player's mark as we draw it: three black arcs, widest on top, on a green disc.
export const spotifyIcon = svgData(
  `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
    <circle cx="32" cy="32" r="32" fill="#1ED760"/>
    <g fill="none" stroke="#000" stroke-linecap="round">
      <path d="M15 23.5C25 20 39 20.5 49.5 26.5" stroke-width="5.5"/>
      <path d="M17 33C25.5 30.5 37 31 45.5 36" stroke-width="4.5"/>
      <path d="M19 41.5C26 39.8 35 40.3 42 44" stroke-width="3.5"/>
    </g>
  </svg>`,
);

/** The Spotify logo. */
export function SpotifyIcon({ class: className, style }: { class?: string; style?: preact.JSX.CSSProperties }) {
  return <img src={spotifyIcon} alt="" class={className} style={style} draggable={false} />;
}
