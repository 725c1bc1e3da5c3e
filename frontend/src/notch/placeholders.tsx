// Stand-ins for the panel's children until their own work lands. Each one is only a labelled box of
// roughly the real view's size, so the panel's layout can be seen; none of them does the real job.

function Placeholder({ name, width, height }: { name: string; width: number; height: number }) {
  return (
    <div
      data-placeholder={name}
      class="flex items-center justify-center rounded-[12px] border border-dashed border-white/30 text-[10px] text-white/60"
      style={{ width: `${width}px`, height: `${height}px` }}
    >
      {name}
    </div>
  );
}

/** Placeholder of the pomodoro timer. */
export function Pomodoro() {
  return <Placeholder name="Pomodoro" width={160} height={56} />;
}

/** Placeholder of the break indicator: draws nothing until the timer that drives it exists. */
export function Ping() {
  return null;
}
