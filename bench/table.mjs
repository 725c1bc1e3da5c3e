// Gathers the figures the benchmarks recorded (one JSON line each, see figures.mjs) into
// one table, prints it, and writes it with the date and the machine to a Markdown file.
//   node bench/table.mjs FIGURES_FILE RESULTS_FILE
// BENCH_NOTE adds a sentence on the conditions (another build running, say) to the file.
import fs from 'node:fs';
import os from 'node:os';
import { quick } from './figures.mjs';

const [figuresFile, resultsFile] = process.argv.slice(2);
if (!figuresFile || !resultsFile) throw new Error('usage: node bench/table.mjs FIGURES_FILE RESULTS_FILE');
const rows = fs.readFileSync(figuresFile, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));

const number = (value, digits) => (value === null || value === undefined ? '—' : value.toFixed(digits));
// "0.35 (0.31–0.42)" for repeated runs, "0.35" for one.
const cell = (s, digits) => {
  if (!s) return '—';
  return s.runs > 1 && s.min !== s.max ? `${number(s.median, digits)} (${number(s.min, digits)}–${number(s.max, digits)})` : number(s.median, digits);
};

function verdict(row, ratio) {
  const { budget, ours } = row;
  if (!budget || !ours || ours.median === null) return '';
  if (budget.below !== undefined) return ours.median < budget.below ? 'met' : 'missed';
  if (budget.max !== undefined) return ours.median <= budget.max ? 'met' : 'missed';
  if (budget.min !== undefined) return ours.median >= budget.min ? 'met' : 'missed';
  if (budget.ratioMax !== undefined) return ratio === null ? 'not measured' : ratio <= budget.ratioMax ? 'met' : 'missed';
  return '';
}

const header = ['Figure', 'Ours', 'Chromium', 'Ratio', 'Budget', 'Met', 'Runs / notes'];
const table = rows.map((row) => {
  const ratio = row.chromium && row.ours && row.chromium.median ? row.ours.median / row.chromium.median : null;
  const runs = row.ours?.runs > 1 ? `median of ${row.ours.runs}, range in brackets` : '';
  return [`${row.figure} (${row.unit})`, cell(row.ours, row.digits), cell(row.chromium, row.digits), number(ratio, 2),
    row.budget?.text ?? '—', verdict(row, ratio), [runs, row.note].filter(Boolean).join('; ')];
});

// A "|" inside a cell (a command's name) would end the cell in Markdown.
const escaped = table.map((r) => r.map((c) => c.replaceAll('|', '\\|')));
const widths = header.map((h, i) => Math.max(h.length, ...escaped.map((r) => r[i].length)));
const line = (cells) => `| ${cells.map((c, i) => c.padEnd(widths[i])).join(' | ')} |`;
const markdown = [line(header), `|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`, ...escaped.map(line)].join('\n');

console.log(`\n${markdown}`);

const cores = os.availableParallelism?.() ?? os.cpus().length;
const cpu = os.cpus()[0]?.model?.trim() ?? 'unknown CPU';
const [load1] = os.loadavg();
const facts = [
  `Measured ${new Date().toISOString().replace(/\.\d+Z$/, ' UTC').replace('T', ' ')} by \`bash bench/run.sh${quick ? ' --quick' : ''}\` ` +
    `on ${cores} cores (\`nproc\`), ${cpu}; load average ${load1.toFixed(1)} when the table was written.`,
  quick ? 'Quick setting: the slow figures (idle CPU, PSS, paused track) were measured over shorter windows, given in the notes; the full run uses 60 s, 20 s and 30 s.' : '',
  process.env.BENCH_NOTE ?? '',
].filter(Boolean);
fs.writeFileSync(resultsFile, `# Benchmark results\n\n${facts.join('\n')}\n\n` +
  'Ratio is ours ÷ Chromium\'s, both shown the same pages in the same run. A range in brackets is the smallest and largest of the runs (or PSS samples).\n\n' +
  `${markdown}\n`);
console.log(`\nwritten to ${resultsFile}`);
