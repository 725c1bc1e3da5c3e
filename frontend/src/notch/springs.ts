import { springValue, type MotionValue } from "motion";
import { useLayoutEffect, useMemo } from "preact/hooks";

/** The notch shape's spring: damping ratio 0.75, so each change overshoots by about 3 %. */
export const shapeSpring = { stiffness: 100, damping: 15, mass: 1 } as const;

/** The tab content's entry: critically damped, no overshoot. */
export const entrySpring = { stiffness: 170, damping: 26, mass: 1 } as const;

type SpringOptions = { stiffness: number; damping: number; mass: number };

type Styles<K extends string> = Record<K, (value: number) => [property: string, value: string]>;

/**
 * Spring-driven numeric styles of one element. Each value starts at its first target without
 * animation; a new target carries on from the current value and velocity. Frames are written to the
 * element directly, so the view does not redraw on each frame.
 * Styles name real properties, never custom ones (`--name`): WebKitGTK keeps every distinct value a
 * custom property is given for the life of the page, so one written on each frame leaks.
 */
export function useSpringStyles<K extends string>(
  element: { current: HTMLElement | null },
  targets: Record<K, number>,
  styles: Styles<K>,
  spring: SpringOptions = shapeSpring,
): Record<K, MotionValue<number>> {
  const keys = Object.keys(styles) as K[];
  const values = useMemo(() => {
    const created = {} as Record<K, MotionValue<number>>;
    for (const key of keys) created[key] = springValue(targets[key], spring);
    return created;
  }, []);

  useLayoutEffect(() => {
    const node = element.current;
    if (!node) return;
    const write = (key: K, value: number) => {
      const [property, text] = styles[key](value);
      node.style.setProperty(property, text);
    };
    const stops = keys.map((key) => {
      write(key, values[key].get());
      return values[key].on("change", (value) => write(key, value));
    });
    return () => stops.forEach((stop) => stop());
  }, []);

  useLayoutEffect(() => {
    for (const key of keys) values[key].set(targets[key]);
  }, keys.map((key) => targets[key]));

  return values;
}
