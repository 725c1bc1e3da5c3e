// Benchmark: the memory of the whole program with the notch window alone, with its three
// windows open ("main" at "/", the settings window at "/settings", "setup" at "/setup"), and
// once settings and setup are closed again, against Debian's Chromium showing the same pages
// (the notch's alone, then all three) as --app windows of one browser. The budget: the
// program at most half of Chromium's figure.
//
//   node --experimental-websocket bench/memory.mjs
//   SETTLE_SECONDS=20 (5 with BENCH_QUICK=1): the wait after the last window opened; five
//   samples a second apart follow, and the median is printed with their range.
//
// Memory is the PSS (/proc/<pid>/smaps_rollup) summed over the whole process tree: the
// program with its WebKit web and network processes; Chromium's browser with its zygotes,
// renderers, GPU and utility processes. Both run in turn on the same 1920 × 1080 Xvfb
// screen at scale 1 with openbox, each window at the program's size for it, on a free
// display, with free ports for the program's inspector and the server of dist/ for
// Chromium. Prints figures; asserts nothing.
// Run it alone: another program that maps the same libraries (a second WebKit program, a
// second Chromium) takes its share of their pages and lowers the figures.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { builtPage, waitFor } from '../tests/e2e/harness.mjs';
import { NotchSession, MAIN_PAGE, SETUP_PAGE, sleep } from '../tests/e2e/notch/notch_session.mjs';
import { processTable, processTree, pss } from './process_tree.mjs';
import { record, seconds } from './figures.mjs';
import { servePage } from './page_server.mjs';
import { CHROMIUM_FLAGS } from './chromium.mjs';

let httpPort;  // picked free when the server of dist/ starts
const settleSeconds = seconds('SETTLE_SECONDS', 20, 5);
const samples = 5;
const screen = '1920x1080x24';
const dist = builtPage;

// The program's windows, with the sizes the program gives them (logical = device pixels at scale 1).
const windows = [
  { route: '/', width: 520, height: 146 },
  { route: '/settings', width: 500, height: 330 },
  { route: '/setup', width: 270, height: 300 },
];


const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mibSummary = (memory) => ({ median: memory.total / 1024, min: memory.min / 1024, max: memory.max / 1024, runs: samples });

function commandLine(pid) {
  try {
    // Chromium rewrites its children's command lines into one space-separated text.
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  } catch {
    return [];  // ended meanwhile
  }
}

// What a process is: its program's name, and for Chromium's children the --type they run as.
function role(pid, name) {
  const args = commandLine(pid);
  const program = path.basename(args[0] ?? '') || name;
  const type = args.find((a) => a.startsWith('--type='))?.slice(7);
  const subType = args.find((a) => a.startsWith('--utility-sub-type='))?.slice(19);
  return type ? `${program} ${type}${subType ? ` (${subType})` : ''}` : program;
}

// The tree below `root`, plus the processes that left it but name `marker` in their
// command line (Chromium's crash handlers are started so that their parent exits at once).
function members(root, marker) {
  const tree = processTree(root);
  if (marker) {
    for (const [pid, info] of processTable()) {
      if (!tree.has(pid) && commandLine(pid).some((arg) => arg.includes(marker))) tree.set(pid, info);
    }
  }
  return tree;
}

// Waits, then samples the PSS of the tree (see members()): {total, anon, file, processes,
// byRole, min, max} of the median sample, with the smallest and largest sample's total, in KiB.
async function settledMemory(root, marker) {
  await sleep(settleSeconds * 1000);
  const taken = [];
  for (let i = 0; i < samples; i++) {
    const byRole = new Map();
    const sum = { total: 0, anon: 0, file: 0 };
    const tree = members(root, marker);
    for (const [pid, { name }] of tree) {
      const { total, anon, file } = pss(pid);
      sum.total += total;
      sum.anon += anon;
      sum.file += file;
      const key = role(pid, name);
      const entry = byRole.get(key) ?? { count: 0, kib: 0 };
      byRole.set(key, { count: entry.count + 1, kib: entry.kib + total });
    }
    taken.push({ ...sum, processes: tree.size, byRole });
    if (i < samples - 1) await sleep(1000);
  }
  const totals = taken.map((t) => t.total);
  const middle = median(totals);
  return { ...taken.find((t) => t.total === middle), min: Math.min(...totals), max: Math.max(...totals) };
}

function report(title, memory) {
  console.log(`${title}: ${mib(memory.total)} (samples ${mib(memory.min)}–${mib(memory.max)}) in ${memory.processes} processes ` +
    `(anonymous ${mib(memory.anon)}, file-backed ${mib(memory.file)})`);
  for (const [key, { count, kib }] of [...memory.byRole].sort((a, b) => b[1].kib - a[1].kib)) {
    console.log(`  ${`${key}${count > 1 ? ` ×${count}` : ''}`.padEnd(52)} ${mib(kib).padStart(10)}`);
  }
}

// The program with the notch window alone (the permission recorded: no setup window).
async function measureNotchAlone() {
  const session = new NotchSession({ screen, permission: true });
  try {
    await session.start();
    await session.target(MAIN_PAGE, 60000);
    session.disconnect();  // the inspector's connections are the benchmark's, not the program's
    return await settledMemory(session.program.pid);
  } finally {
    await session.stop();
  }
}

// The program on a first run, which opens "setup"; the page opens the settings window. Then
// both are closed from their own pages (the permission recorded first, as the wizard does),
// and what is left is measured again.
async function measureProgram() {
  const session = new NotchSession({ screen });
  try {
    await session.start();
    await session.target(MAIN_PAGE, 60000);
    await session.target(SETUP_PAGE);
    const opened = await session.call(MAIN_PAGE, 'open_settings_window');
    if (!opened.ok) throw new Error(`open_settings_window failed: ${opened.error}`);
    const SETTINGS_PAGE = 'vellumbar://localhost/settings';
    await session.target(SETTINGS_PAGE);
    session.disconnect();
    const three = await settledMemory(session.program.pid);
    // As the wizard does before it closes: closing setup without the permission ends the program.
    const granted = await session.call(SETUP_PAGE, 'ask_accessibility_permission');
    if (!granted.ok) throw new Error(`ask_accessibility_permission failed: ${granted.error}`);
    for (const page of [SETTINGS_PAGE, SETUP_PAGE]) {
      session.call(page, 'plugin:window|close', {}).catch(() => {});  // the page goes before it could answer
      await waitFor(async () => !(await session.targets()).some((t) => t.url === page), { what: `${page} closed` });
    }
    session.disconnect();
    const closed = await settledMemory(session.program.pid);
    return { three, closed };
  } finally {
    await session.stop();
  }
}

// One browser with a fresh profile; each further --app window is handed to it by a
// second start that ends at once.
async function measureChromium(shownWindows) {
  const desktop = new NotchSession({ screen });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-bench-chromium-'));
  const server = await servePage(dist);
  httpPort = server.address().port;
  try {
    await desktop.startDisplay();
    await desktop.startBus();
    let browser;
    // The browser's visible windows (Chromium sets _NET_WM_PID).
    const shown = () => (browser ? desktop.x('xdotool', 'search', '--onlyvisible', '--pid', String(browser.pid)).split('\n').filter(Boolean) : []);
    for (const { route, width, height } of shownWindows) {
      const before = shown();
      const args = [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`, `--app=http://127.0.0.1:${httpPort}${route}`];
      const started = desktop.helper('/usr/bin/chromium', args, desktop.desktopEnv());
      if (!browser) browser = started;
      else await waitFor(() => started.exitCode !== null, { timeout: 20000, what: `the start for ${route} to hand over to the browser` });
      const id = await waitFor(() => shown().find((w) => !before.includes(w)), { timeout: 30000, what: `Chromium's window for ${route}` });
      desktop.x('xdotool', 'windowsize', id, String(width), String(height));
    }
    return await settledMemory(browser.pid, desktop.home);
  } finally {
    await desktop.stop();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

if (!fs.existsSync(path.join(dist, 'index.html'))) throw new Error(`no built page in ${dist}: build the program first`);
const notch = await measureNotchAlone();
const { three: program, closed } = await measureProgram();
const chromiumNotch = await measureChromium(windows.slice(0, 1));
const chromium = await measureChromium(windows);
console.log(`memory, PSS of the whole process tree, median of ${samples} samples after ${settleSeconds} s settling`);
report('vellumbar, the notch window alone', notch);
report('chromium, the notch page alone (one --app window)', chromiumNotch);
console.log(`vellumbar ÷ chromium, notch alone: ${(notch.total / chromiumNotch.total).toFixed(2)} (budget: at most 0.50)`);
report(`vellumbar with three windows (${windows.map((w) => `"${w.route}"`).join(', ')})`, program);
report('chromium (one browser, three --app windows)', chromium);
console.log(`vellumbar ÷ chromium, three windows: ${(program.total / chromium.total).toFixed(2)} (budget: at most 0.50)`);
report('vellumbar after closing the settings and setup windows', closed);
record({ figure: 'PSS, all processes, notch alone', unit: 'MiB', ours: mibSummary(notch), chromium: mibSummary(chromiumNotch),
  budget: { ratioMax: 0.5, text: '≤ 0.50 × Chromium' }, note: `${samples} samples after ${settleSeconds} s` });
record({ figure: 'PSS, all processes, three windows', unit: 'MiB', ours: mibSummary(program), chromium: mibSummary(chromium),
  budget: { ratioMax: 0.5, text: '≤ 0.50 × Chromium' }, note: `${samples} samples after ${settleSeconds} s` });
record({ figure: 'PSS, all processes, settings and setup closed again', unit: 'MiB', ours: mibSummary(closed),
  note: `notch alone: ${(notch.total / 1024).toFixed(1)} MiB` });
