import { invoke } from "../bridge/client";

/** What a press of the first page's button leads to. */
export type PermissionPress = "asked" | "granted" | "unchanged";

/**
 * One press of the permission button. The first press only asks (the system prompt comes up when
 * the permission is missing) and relabels the button, whatever the answer; a later press moves on
 * once the answer is true. A failed call changes nothing, so the user may press again.
 *
 * The core offers no command that opens the accessibility settings themselves, so none is called.
 */
export async function pressPermission(askedOnce: boolean): Promise<PermissionPress> {
  let trusted: boolean;
  try {
    trusted = await invoke("ask_accessibility_permission");
  } catch (error) {
    console.warn("ask_accessibility_permission failed:", error);
    return "unchanged";
  }
  if (!askedOnce) return "asked";
  return trusted === true ? "granted" : "unchanged";
}
