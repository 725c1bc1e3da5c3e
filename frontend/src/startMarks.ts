/**
 * Performance marks of the page's start, on the page's own clock, so that the benchmark
 * (bench/bridge_bench.mjs) can line the page's steps up with the core's start timeline.
 */
export const startMarks = {
  /** The page's script has been fetched and parsed, and its modules have run up to the entry. */
  scriptRun: "vellumbar:script-run",
  /** The first view has been rendered into the document (not yet painted). */
  rendered: "vellumbar:rendered",
  /** The notch's shape has been painted once. */
  shapePainted: "vellumbar:shape-painted",
} as const;

export function markStart(name: string): void {
  performance.mark(name);
}

/** Marks `name` once the next frame has been painted: a task queued from the frame's callback runs after its paint. */
export function markAfterNextPaint(name: string): void {
  requestAnimationFrame(() => setTimeout(() => markStart(name), 0));
}
