import { createLucideIcon } from "lucide-preact";

/** Two toggle switches, one on and one off, drawn on lucide's grid so it matches the rest of the set. */
export const Toggles = createLucideIcon("toggles", [
  ["rect", { x: "2", y: "2", width: "20", height: "9", rx: "4.5", key: "upper" }],
  ["circle", { cx: "17.5", cy: "6.5", r: "2", key: "upper-knob" }],
  ["rect", { x: "2", y: "13", width: "20", height: "9", rx: "4.5", key: "lower" }],
  ["circle", { cx: "6.5", cy: "17.5", r: "2", key: "lower-knob" }],
]);
