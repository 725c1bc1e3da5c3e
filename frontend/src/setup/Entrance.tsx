import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { dragRegion } from "../bridge/dragRegions";
import { entrySpring, useSpringStyles } from "../notch/springs";

const entryStyles = {
  opacity: (value: number) => ["opacity", String(value)] as [string, string],
  y: (value: number) => ["transform", `translateY(${value}px)`] as [string, string],
};

/**
 * A page's content: one centred column that rises 20 px into place and fades in on a spring once
 * `play` is true; until then it waits, transparent and low.
 */
export function Entrance({ play = true, children }: { play?: boolean; children: ComponentChildren }) {
  const box = useRef<HTMLDivElement>(null);
  const [entered, setEntered] = useState(false);
  useLayoutEffect(() => {
    if (play) setEntered(true);
  }, [play]);
  useSpringStyles(box, entered ? { opacity: 1, y: 0 } : { opacity: 0, y: 20 }, entryStyles, entrySpring);
  return (
    <div ref={box} {...dragRegion} data-testid="page-content" class="flex flex-col items-center text-center">
      {children}
    </div>
  );
}

/** A page's text. */
export function PageText({ children, class: className = "" }: { children: ComponentChildren; class?: string }) {
  return (
    <p {...dragRegion} class={`px-[8px] text-[13px] font-medium text-black/90 dark:text-white/90 ${className}`}>
      {children}
    </p>
  );
}
