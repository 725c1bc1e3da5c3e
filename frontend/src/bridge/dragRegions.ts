import { invokePlugin } from "./client";

/** Marks an element whose own area moves the window when pressed and dragged. */
export const dragRegion = { "data-drag-region": "" } as const;

/**
 * Hands a drag that starts on a drag region to the window manager, which then moves the window
 * with the pointer. Only the marked element itself counts, not what it holds, so a button inside a
 * draggable column still takes its clicks. The move is asked for at the first motion with the
 * primary button held, not at the press: a plain click never starts one, so the window manager is
 * never left moving a window after the button is already up.
 */
export function installDragRegions(target: Document = document): () => void {
  let pressed = false;
  const onMouseDown = (event: MouseEvent) => {
    pressed = false;
    if (event.button !== 0 || event.detail > 1) return;
    if (!(event.target instanceof Element) || !event.target.hasAttribute("data-drag-region")) return;
    // No text selection from a press on the window's background.
    event.preventDefault();
    pressed = true;
  };
  const onMouseMove = (event: MouseEvent) => {
    if (!pressed) return;
    pressed = false;
    if ((event.buttons & 1) === 0) return;
    invokePlugin("plugin:window|start_dragging").catch((error: unknown) => console.warn("Cannot move the window:", error));
  };
  const onMouseUp = () => {
    pressed = false;
  };
  target.addEventListener("mousedown", onMouseDown);
  target.addEventListener("mousemove", onMouseMove);
  target.addEventListener("mouseup", onMouseUp);
  return () => {
    target.removeEventListener("mousedown", onMouseDown);
    target.removeEventListener("mousemove", onMouseMove);
    target.removeEventListener("mouseup", onMouseUp);
  };
}
