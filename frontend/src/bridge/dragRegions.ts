import { invokePlugin } from "./client";

/** Marks an element whose own area moves the window when pressed and dragged. */
export const dragRegion = { "data-drag-region": "" } as const;

/**
 * Hands a primary-button press on a drag region to the window manager, which then moves the window
 * with the pointer. Only the marked element itself counts, not what it holds, so a button inside a
 * draggable column still takes its clicks.
 */
export function installDragRegions(target: Document = document): () => void {
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || event.detail > 1) return;
    if (!(event.target instanceof Element) || !event.target.hasAttribute("data-drag-region")) return;
    event.preventDefault();
    invokePlugin("plugin:window|start_dragging").catch((error: unknown) => console.warn("Cannot move the window:", error));
  };
  target.addEventListener("mousedown", onMouseDown);
  return () => target.removeEventListener("mousedown", onMouseDown);
}
