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

/** Placeholder of the action buttons. */
export function Controls() {
  return <Placeholder name="Controls" width={120} height={56} />;
}

/** Placeholder of the camera mirror; it never asks for the camera. */
export function Mirror() {
  return <Placeholder name="Mirror" width={100} height={76} />;
}
