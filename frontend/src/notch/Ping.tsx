import { useSnapshot } from "valtio/react";
import { notch, pomodoroTimer } from "../stores/stores";

/**
 * The break indicator: a white bar pulsing under the notch while a break runs and the panel is
 * closed. It sits behind the notch shape, so only its glow past the shape's edge shows, and fades out
 * while the pointer rests on the notch.
 */
export function Ping() {
  const { isBreakTime } = useSnapshot(pomodoroTimer);
  const { isHovered, isFocused } = useSnapshot(notch);
  if (!isBreakTime || isFocused) return null;
  return (
    <div
      data-testid="ping"
      class="fixed top-[27px] left-1/2 -z-10 flex h-[7px] w-[70px] -translate-x-1/2 items-center justify-center rounded-full transition-opacity duration-300"
      style={{ opacity: isHovered ? 0 : 1 }}
    >
      <div class="h-[5px] w-[96px] shrink-0 animate-ping rounded-full bg-white" />
    </div>
  );
}
