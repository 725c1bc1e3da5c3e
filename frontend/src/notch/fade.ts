import { useLayoutEffect, useState } from "preact/hooks";

/**
 * Whether an element that fades out while `shown` is false has finished fading: false while shown,
 * true once its running transitions have ended (at once when there is no fade to wait for). What it
 * holds can stop animating from then on, since nothing of it can be seen.
 */
export function useFadedOut(element: { current: Element | null }, shown: boolean): boolean {
  const [fadedOut, setFadedOut] = useState(!shown);

  useLayoutEffect(() => {
    if (shown) {
      setFadedOut(false);
      return;
    }
    let current = true;
    // Asking for the element's animations brings its style up to date, so the fade this change
    // starts is among them; a cancelled fade settles the wait as well as a finished one.
    const fades = (element.current?.getAnimations?.() ?? []).filter((animation) => animation instanceof CSSTransition);
    Promise.allSettled(fades.map((fade) => fade.finished)).then(() => {
      if (current) setFadedOut(true);
    });
    return () => {
      current = false;
    };
  }, [shown]);

  return !shown && fadedOut;
}
