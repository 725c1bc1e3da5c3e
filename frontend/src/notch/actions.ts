// What the actions tab's buttons do: collapse the notch first, so that the system tool
// neither captures it nor opens under it, then have the core press the tool's shortcut.
import { invoke } from "../bridge/client";

/** The time the notch is given to disappear from the screen before the tool starts. */
export const COLLAPSE_WAIT_MS = 500;

/** Completes after `ms` milliseconds. */
export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export type Tool = "screenshot" | "display_tools";

/** Collapses the notch, waits, then starts `tool`. A failed `hide_notch` ends it: the tool never starts. */
export async function runTool(tool: Tool): Promise<void> {
  await invoke("hide_notch");
  await delay(COLLAPSE_WAIT_MS);
  await invoke(tool);
}
