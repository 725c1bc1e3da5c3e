// Five bars that each loop every 0.9 s: grow from 12 to 22 units (ease out), shrink back (ease in), hold
// ("equaliser-bar" in styles.css). A bar grows about its middle (y = 12): scaling it vertically draws
// the same as moving its top from 6 to 1 while its height goes from 12 to 22.
const BAR_X = [1, 5.8, 10.6, 15.4, 20.2];
// The middle bar leads; its neighbours lag 0.2 s, the outer bars 0.4 s.
const BAR_LAG_S = [0.4, 0.2, 0, 0.2, 0.4];

/** The animated equaliser; `paused` holds the bars where they are, for while it cannot be seen. */
export function AnimatedBars({
  class: className,
  style,
  paused = false,
}: {
  class?: string;
  style?: preact.JSX.CSSProperties;
  paused?: boolean;
}) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      viewBox="0 0 24 24"
      class={className}
      style={style}
      aria-hidden="true"
      data-testid="animated-bars"
    >
      {BAR_X.map((x, i) => (
        <rect
          key={x}
          x={x}
          y={6}
          width={2.8}
          height={12}
          fill="#fff"
          class="equaliser-bar"
          style={{ animationDelay: `${BAR_LAG_S[i]}s`, animationPlayState: paused ? "paused" : "running" }}
        />
      ))}
    </svg>
  );
}
