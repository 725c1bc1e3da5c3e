import { subscribe } from "valtio/vanilla";
import { music, notch, notchState } from "../stores/stores";

/** How long a change of the now-playing record shows the peek. */
export const PEEK_MS = 5000;

let watching = false;

/**
 * From now on for the life of the page: each burst of changes to `music` while it plays and the panel
 * is closed shows the peek for 5 s. Scheduled clears are never cancelled, so a second change within
 * those 5 s does not lengthen it.
 */
export function watchNowPlaying(): void {
  if (watching) return;
  watching = true;
  subscribe(music, () => {
    if (notch.isFocused || !music.isPlaying) return;
    notchState.isShowingNotif = true;
    setTimeout(() => {
      notchState.isShowingNotif = false;
    }, PEEK_MS);
  });
}
