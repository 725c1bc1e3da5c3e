import { createLucideIcon } from "lucide-preact";

/** Two toggle switches, one on and one off, drawn on lucide's grid so it matches the rest of the set. */
export const Toggles = createLucideIcon("toggles", [
  ["rect", { x: "2", y: "2", width: "20", height: "9", rx: "4.5", key: "upper" }],
  ["circle", { cx: "17.5", cy: "6.5", r: "2", key: "upper-knob" }],
  ["rect", { x: "2", y: "13", width: "20", height: "9", rx: "4.5", key: "lower" }],
  ["circle", { cx: "6.5", cy: "17.5", r: "2", key: "lower-knob" }],
]);

/** A monitor with the marks of a capture frame in its corners. */
export const MonitorCorners = createLucideIcon("monitor-corners", [
  ["rect", { x: "2", y: "3", width: "20", height: "14", rx: "2", key: "screen" }],
  ["path", { d: "M8 21h8", key: "foot" }],
  ["path", { d: "M12 17v4", key: "stand" }],
  ["path", { d: "M6 9V7h2", key: "top-left" }],
  ["path", { d: "M16 7h2v2", key: "top-right" }],
  ["path", { d: "M6 11v2h2", key: "bottom-left" }],
  ["path", { d: "M16 13h2v-2", key: "bottom-right" }],
]);

/** A tomato: a round fruit with its stem and four sepals, on lucide's grid. */
export const Tomato = createLucideIcon("tomato", [
  ["path", { d: "M8 7.9C5 8.9 3 11.2 3 14c0 3.9 4 7 9 7s9-3.1 9-7c0-2.8-2-5.1-5-6.1", key: "fruit" }],
  ["path", { d: "M12 8V3.5", key: "stem" }],
  ["path", { d: "M12 8 8.5 5.5M12 8l3.5-2.5M12 8l-3.5 2M12 8l3.5 2", key: "sepals" }],
]);
