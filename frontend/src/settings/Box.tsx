import type { ComponentChildren } from "preact";

/** A light-to-dark sheen over a tile or a button-link. */
export function Gloss() {
  return <span aria-hidden="true" class="pointer-events-none absolute inset-0 rounded-[inherit] bg-linear-to-b from-white/20 to-black/10" />;
}

/** The icon tile before a sidebar label: 20 × 20, filled with the entry's colour, with a gloss. */
export function Box({ class: className, children }: { class: string; children: ComponentChildren }) {
  return (
    <span class={`relative mr-[4px] flex size-[20px] shrink-0 items-center justify-center rounded-[6px] ${className}`}>
      {children}
      <Gloss />
    </span>
  );
}
