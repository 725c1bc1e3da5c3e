import { useLayoutEffect, useRef } from "preact/hooks";

/** One revolution of the spinner, in twelve discrete steps of 30°. */
export const LOADER_TURN_MS = 833;
const SPOKES = 12;

// Clockwise from the top. The brightest spoke is at 0°; the one just ahead of it in the turn is
// the faintest, and those behind it fade by twelfths, so the bright end leads the turn.
const spokes = Array.from({ length: SPOKES }, (_, i) => ({
  angle: i * (360 / SPOKES),
  opacity: Number((1 - ((SPOKES - i) % SPOKES) / SPOKES).toFixed(3)),
}));

/** The white activity spinner: twelve round-ended spokes on a 24 × 24 square, turning clockwise. */
export function Loader({ class: className = "" }: { class?: string }) {
  const svg = useRef<SVGSVGElement>(null);
  // The turn lives and ends with the element.
  useLayoutEffect(() => {
    svg.current!.animate([{ transform: "rotate(0deg)" }, { transform: "rotate(360deg)" }], {
      duration: LOADER_TURN_MS,
      iterations: Infinity,
      easing: `steps(${SPOKES}, end)`,
    });
  }, []);
  return (
    <svg
      ref={svg}
      data-testid="loader"
      viewBox="0 0 24 24"
      fill="none"
      stroke="white"
      stroke-width="2"
      stroke-linecap="round"
      class={className}
      aria-hidden="true"
    >
      {spokes.map(({ angle, opacity }) => (
        <line key={angle} x1="12" y1="2.5" x2="12" y2="6.5" opacity={opacity} transform={`rotate(${angle} 12 12)`} />
      ))}
    </svg>
  );
}
