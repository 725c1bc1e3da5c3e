import type { ComponentChildren } from "preact";

/**
 * The wizard's button, in the form every page uses: blue in both appearances, 40 px tall with fully
 * rounded ends, its words capitalised on screen ("Already done" reads Already Done), text in the
 * page colour. Page 1 gives it 24 px of padding at the sides, the other pages 48 px.
 */
export function Button({
  children,
  onClick,
  padding,
  class: className = "",
}: {
  children: ComponentChildren;
  onClick: () => void;
  padding: "narrow" | "wide";
  class?: string;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      class={`flex h-[40px] items-center justify-center rounded-full border-t-[0.5px] border-black/20 bg-[#3b82f6] text-[12px] font-semibold text-inherit capitalize shadow-md dark:border-white/25 ${padding === "narrow" ? "px-[24px]" : "px-[48px]"} ${className}`}
    >
      {children}
    </button>
  );
}
