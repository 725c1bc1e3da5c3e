import { useEffect, useRef } from "preact/hooks";
import { valueAfterKey } from "./inputKeys";

// Listened to by their standard names: the views' `on…` properties reach an event only where the
// engine also has the matching handler property, which not every engine has for these.
const textEntries = ["beforeinput", "paste", "drop"] as const;

/**
 * One two-digit box of the pomodoro form. It is never typed into as text: digits and Backspace
 * change its value by the box's key rules, and every way text could get in (typing, paste, drop,
 * input-method composition) is stopped before it reaches the field.
 */
export function Input({
  label,
  max,
  value,
  onChange,
}: {
  label: string;
  max: number;
  value: number;
  onChange: (value: number) => void;
}) {
  const shown = String(value);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const element = field.current!;
    const block = (event: Event) => event.preventDefault();
    for (const type of textEntries) element.addEventListener(type, block);
    return () => textEntries.forEach((type) => element.removeEventListener(type, block));
  }, []);
  return (
    <div class="relative w-[56px] rounded-[4px] bg-black/10 px-[1px] dark:bg-white/10">
      <span class="absolute bottom-full left-0 w-full text-center text-[12px] leading-[16px] font-semibold text-black/80 dark:text-white/80">
        {label}
      </span>
      <input
        ref={field}
        type="text"
        inputMode="numeric"
        aria-label={label}
        value={shown}
        onKeyDown={(event) => {
          if (event.ctrlKey || event.metaKey || event.altKey) return;
          const next = valueAfterKey(value, event.key, max);
          if (next === undefined) return;
          event.preventDefault();
          if (next !== value) onChange(next);
        }}
        // Composition text cannot be cancelled in every engine: whatever got in is put back.
        onInput={(event) => {
          if (event.currentTarget.value !== shown) event.currentTarget.value = shown;
        }}
        class="w-full rounded-[2px] border border-transparent pt-[2px] text-center text-[14px] text-inherit caret-transparent outline-none selection:bg-transparent focus:border-[#3b82f6] focus:bg-[#3b82f6]/20 dark:focus:border-white/50 dark:focus:bg-[#fb923c]/25"
      />
    </div>
  );
}
