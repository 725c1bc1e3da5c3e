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
