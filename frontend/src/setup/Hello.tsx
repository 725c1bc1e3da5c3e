import { useEffect, useRef } from "preact/hooks";
import { dragRegion } from "../bridge/dragRegions";

/** The greeting plays for 6 s (frames 0 to 720 at 120 fps). */
export const greetingLength = 6000;
/**
 * When the greeting is taken away even if it never reached its last frame (the player failed to
 * load, or frames stopped coming): page 1 must not stay blocked, since closing the window then
 * would quit the program.
 */
export const greetingDeadline = 6500;

/**
 * The greeting over the whole window: the hand-lettered "hello" writing and erasing itself, under a
 * clear layer that takes every click until it is done. Inverted in the dark appearance, so the
 * stroke is white.
 */
export function Hello({ onDone }: { onDone: () => void }) {
  const canvas = useRef<HTMLDivElement>(null);
  const done = useRef(onDone);
  done.current = onDone;

  useEffect(() => {
    let finished = false;
    const finish = () => {
      if (finished) return;
      finished = true;
      done.current();
    };
    const deadline = setTimeout(finish, greetingDeadline);
    let stopPlaying: (() => void) | undefined;
    let left = false;
    import("./greetingPlayer")
      .then(({ playGreeting }) => {
        if (!left && canvas.current) stopPlaying = playGreeting(canvas.current, finish);
      })
      .catch((error: unknown) => console.error("The greeting cannot play:", error));
    return () => {
      left = true;
      clearTimeout(deadline);
      stopPlaying?.();
    };
  }, []);

  return (
    <div data-testid="greeting" class="fixed inset-0 z-10 flex items-center justify-center dark:invert">
      <div ref={canvas} class="size-[240px]" />
      <div {...dragRegion} data-testid="greeting-shield" class="absolute inset-0" />
    </div>
  );
}
