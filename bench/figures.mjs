// What every benchmark shares: the quick setting, the statistics of repeated runs, and
// the hand-over of each figure to the summary table (bench/table.mjs).
//
// BENCH_QUICK=1 (bash bench/run.sh --quick) shortens the slow measurements (idle CPU,
// settling before PSS) so that a developer gets every figure in a few minutes; the cheap
// figures keep at least five runs either way.
// BENCH_FIGURES=FILE: each figure is appended to FILE as one JSON line; run.sh reads them
// back for the table. Without it the scripts only print.
import fs from 'node:fs';

export const quick = ['1', 'true', 'yes'].includes((process.env.BENCH_QUICK ?? '').toLowerCase());

// A duration in seconds: the environment's value if given, else the quick or the proper one.
export function seconds(name, proper, short) {
  const given = process.env[name];
  if (given !== undefined && given !== '') {
    const value = Number(given);
    if (!(value > 0)) throw new Error(`${name} must be a positive number of seconds, not "${given}"`);
    return value;
  }
  return quick ? short : proper;
}

// A count of runs or trials from the environment, never fewer than `least`.
export function count(name, fallback, least = 1) {
  const given = process.env[name];
  const value = given === undefined || given === '' ? fallback : Number(given);
  if (!Number.isInteger(value) || value < least) throw new Error(`${name} must be a whole number of at least ${least}, not "${given}"`);
  return value;
}

const sorted = (values) => [...values].sort((a, b) => a - b);

// The p-th percentile by the nearest rank: a value that was measured, never one between two.
export function percentile(values, p) {
  if (!values.length) return null;
  const s = sorted(values);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
}

export function median(values) {
  if (!values.length) return null;
  const s = sorted(values);
  const middle = Math.floor(s.length / 2);
  return s.length % 2 ? s[middle] : (s[middle - 1] + s[middle]) / 2;
}

// {median, min, max, runs} of repeated measurements of one figure.
export function summary(values) {
  return { median: median(values), min: values.length ? Math.min(...values) : null, max: values.length ? Math.max(...values) : null, runs: values.length };
}

// "0.35 ms (0.31–0.42, 5 runs)": a summary as text, `digits` after the point.
export function describe({ median: m, min, max, runs }, unit, digits = 1) {
  if (m === null) return 'n/a';
  const f = (v) => v.toFixed(digits);
  return runs > 1 ? `${f(m)} ${unit} (${f(min)}–${f(max)}, ${runs} runs)` : `${f(m)} ${unit} (1 run)`;
}

// Hands one figure to the table. `ours` and `chromium` are numbers or summaries; `budget`
// is {below}, {max} or {min} (a limit on our figure: <, ≤, ≥) or {ratioMax} (a limit on ours ÷ Chromium's),
// with the words in `text`.
export function record({ figure, unit, ours, chromium = null, budget = null, digits = 1, note = '' }) {
  const asSummary = (v) => (v === null || typeof v === 'object' ? v : { median: v, min: v, max: v, runs: 1 });
  const line = { figure, unit, ours: asSummary(ours), chromium: asSummary(chromium), budget, digits, note };
  if (process.env.BENCH_FIGURES) fs.appendFileSync(process.env.BENCH_FIGURES, `${JSON.stringify(line)}\n`);
}
