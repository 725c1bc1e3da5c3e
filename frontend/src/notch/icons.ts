import { createLucideIcon } from "lucide-preact";

/** Two toggle switches, one on and one off, drawn on lucide's grid so it matches the rest of the set. */
export const Toggles = createLucideIcon("toggles", [
  ["rect", { x: "2", y: "2", width: "20", height: "9", rx: "4.5", key: "upper" }],
  ["circle", { cx: "17.5", cy: "6.5", r: "2", key: "upper-knob" }],
  ["rect", { x: "2", y: "13", width: "20", height: "9", rx: "4.5", key: "lower" }],
  ["circle", { cx: "6.5", cy: "17.5", r: "2", key: "lower-knob" }],
]);

/** A tomato: a round fruit under a leafy calyx and its stem, on lucide's grid. */
export const Tomato = createLucideIcon("tomato", [
  ["path", { d: "M8.5 6.6C5.3 7.6 3 10.4 3 13.7 3 18 7 21 12 21s9-3 9-7.3c0-3.3-2.3-6.1-5.5-7.1", key: "fruit" }],
  ["path", { d: "M12 3v4", key: "stem" }],
  ["path", { d: "M7.5 5.5 12 7l4.5-1.5L14 9l-2-1-2 1z", key: "calyx" }],
]);
