// Benchmarks of the real build/vellumbar under Xvfb (on a free display and inspector port),
// with openbox and the permission recorded, as a user's ordinary start:
//  - the start as a timeline, from the moment the benchmark starts the process to the first
//    paint of the notch's shape: the core's steps (VELLUMBAR_TRACE_START, platform/start_trace.hpp)
//    and the page's (its performance marks, frontend/src/startMarks.ts) on the one wall clock.
//    The page's inspector is not touched until the page has loaded, so the benchmark's own
//    connection takes no part in the start;
//  - the round trip of a command call, page → core → page, timed inside the page: the
//    median per call of sequential calls, their 99th percentile, and the throughput with
//    many calls in flight at once.
//  - for scale, Debian's Chromium starting on the same built page (served over HTTP from a
//    free port), from the moment the benchmark starts the browser to the page's first
//    contentful paint and its shape painted, on a profile an unmeasured first launch made
//    (an ordinary start, as ours). Its DevTools port is not touched before the page asks for
//    its first image, the same sign of a rendered page as ours.
// Each figure is measured in every run (one program start each) and printed as the median
// of the runs with their range. Prints figures; asserts nothing.
//   node --experimental-websocket bench/bridge_bench.mjs [runs] [calls]   (defaults 5 and 500)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { builtPage, freePort, waitFor } from '../tests/e2e/harness.mjs';
import { NotchSession } from '../tests/e2e/notch/notch_session.mjs';
import { devtools, startChromiumApp } from './chromium.mjs';
import { count, describe, median, percentile, record, summary } from './figures.mjs';
import { servePage } from './page_server.mjs';

const PAGE = 'vellumbar://localhost/';
const runs = count('BRIDGE_RUNS', Number(process.argv[2] ?? 5), 5);
const calls = count('BRIDGE_CALLS', Number(process.argv[3] ?? 500), 100);
const inFlight = 32;
const COMMANDS = ['get_preferences', 'plugin:app|version'];

// Page-side loop over `count` calls of `cmd`, `parallel` at a time, one reply listener for
// all. Returns each call's time (the page's clock has a grain of about 1 ms, so single
// times are whole milliseconds), the per-call mean of each group of ten sequential calls
// (finer than the grain), and the whole time.
const roundTrips = (cmd, count, parallel) => `(async () => {
  const pending = new Map();
  const onReply = (e) => { const id = JSON.parse(e.detail).id; const done = pending.get(id); if (done) { pending.delete(id); done(); } };
  document.addEventListener('vellumbar:reply', onReply);
  let next = 0;
  const call = () => new Promise((resolve) => {
    const id = 'bench-' + (next++);
    pending.set(id, resolve);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: ${JSON.stringify(cmd)}, args: {} }) }));
  });
  const single = [];
  const groups = [];
  const begin = performance.now();
  try {
    if (${parallel} === 1) {
      let groupStart = begin;
      for (let i = 1; i <= ${count}; i++) {
        const start = performance.now();
        await call();
        const end = performance.now();
        single.push(end - start);
        if (i % 10 === 0) { groups.push((end - groupStart) / 10); groupStart = end; }
      }
    } else {
      let issued = 0;
      const lane = async () => { while (issued < ${count}) { issued++; await call(); } };
      await Promise.all(Array.from({ length: ${parallel} }, lane));
    }
  } finally {
    document.removeEventListener('vellumbar:reply', onReply);
  }
  return { single, groups, total: performance.now() - begin };
})()`;

// The start's steps in order: [label, where it comes from]. `core` steps are the first line
// "vellumbar-start <step> <ms>" the program printed; `page` steps are read in the page.
const STEPS = [
  ['main() entered', { core: 'main' }],
  ['GTK ready', { core: 'gtk-ready' }],
  ['web context ready', { core: 'web-context-ready' }],
  ['main page requested', { core: 'page-requested:main' }],
  ['set-up hook started', { core: 'setup-hook-start' }],
  ['set-up hook done', { core: 'setup-hook-end' }],
  ['main window mapped', { core: 'window-mapped:main' }],
  ['page document served', { core: 'page-file-served:/index.html' }],
  ['navigation start (page)', { page: 'origin' }],
  ['page script served', { core: /^page-file-served:\/assets\/.*\.js$/ }],
  ['load finished (WebKit, core)', { core: 'page-loaded:main' }],
  ['script run (page)', { page: 'vellumbar:script-run' }],
  ['view rendered (page)', { page: 'vellumbar:rendered' }],
  ['shape painted (page)', { page: 'vellumbar:shape-painted' }],
  ['first contentful paint (page)', { page: 'first-contentful-paint' }],
  ['load event done (page)', { page: 'load-event-end' }],
];

// {step → wall-clock ms} of the core's trace lines, first occurrence of each.
function coreSteps(stderr) {
  const steps = new Map();
  for (const [, step, time] of stderr.matchAll(/^vellumbar-start (\S+) (\d+(?:\.\d+)?)$/gm)) {
    if (!steps.has(step)) steps.set(step, Number(time));
  }
  return steps;
}

// The page's clock origin, its start marks and first contentful paint, as wall-clock ms.
const pageSteps = `(() => {
  const origin = performance.timeOrigin;
  const steps = { origin };
  for (const mark of performance.getEntriesByType('mark')) if (!(mark.name in steps)) steps[mark.name] = origin + mark.startTime;
  const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  if (fcp) steps['first-contentful-paint'] = origin + fcp.startTime;
  const navigation = performance.getEntriesByType('navigation')[0];
  if (navigation?.loadEventEnd) steps['load-event-end'] = origin + navigation.loadEventEnd;
  return steps;
})()`;

// A request for a file of the rendered page: anything but its document, script and style sheets.
const RENDERED_REQUEST = /\.(?!html$|js$|css$)[^./]+$/;

// Chromium's start on the same page, `launches` measured launches after one that makes the
// profile: {fcp, shape} lists of ms from starting the browser.
async function chromiumStarts(launches) {
  const desktop = new NotchSession({});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-bench-chromium-'));
  const server = await servePage(builtPage);
  let requested = [];
  server.on('request', (request) => requested.push(new URL(request.url, 'http://localhost').pathname));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const starts = { fcp: [], shape: [] };
  try {
    await desktop.startDisplay();
    await desktop.startBus();
    for (let launch = 0; launch <= launches; launch++) {
      requested = [];
      const port = await freePort();
      const startedAt = Date.now();
      const { browser, target } = await startChromiumApp(desktop, { profile, address, port });
      let page = null;
      try {
        await waitFor(() => requested.some((file) => RENDERED_REQUEST.test(file)), { timeout: 30000, interval: 20, what: "Chromium's page rendered" });
        page = devtools(target.webSocketDebuggerUrl);
        const steps = await waitFor(async () => {
          const at = await page.evaluate(pageSteps);
          return at['vellumbar:shape-painted'] && at['first-contentful-paint'] ? at : null;
        }, { timeout: 10000, interval: 50, what: "the shape painted in Chromium" });
        if (launch > 0) {
          starts.fcp.push(steps['first-contentful-paint'] - startedAt);
          starts.shape.push(steps['vellumbar:shape-painted'] - startedAt);
        }
      } finally {
        page?.close();
        // The next launch must find the profile free, not hand its window to this browser.
        browser.kill('SIGTERM');
        await waitFor(() => browser.exitCode !== null || browser.signalCode !== null, { timeout: 20000, what: 'Chromium to end' });
      }
    }
  } finally {
    await desktop.stop();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
  return starts;
}

const timelines = STEPS.map(() => []);
const trips = Object.fromEntries(COMMANDS.map((cmd) => [cmd, { median: [], p99: [], perSecond: [] }]));
for (let run = 0; run < runs; run++) {
  const session = new NotchSession({ permission: true, env: { VELLUMBAR_TRACE_START: '1' } });
  try {
    await session.start();
    // Only the program's standard error is watched until the page has rendered its view: the
    // first file it asks for after its document, script and style sheets is an image of the
    // rendered notch. (WebKit reports the load finished before the page's script has run.)
    await waitFor(() => {
      if (session.exit) throw new Error(`the program ended: ${session.stderr}`);
      return /^vellumbar-start page-file-served:\/\S+\.(?!html |js |css )\S+ /m.test(session.stderr);
    }, { timeout: 60000, interval: 20, what: 'the main page rendered' });
    await waitFor(async () => await session.evaluate(PAGE, `performance.getEntriesByName('vellumbar:shape-painted').length > 0`),
      { timeout: 10000, interval: 50, what: 'the shape painted' });
    const core = coreSteps(session.stderr);
    const page = await session.evaluateJson(PAGE, pageSteps);
    STEPS.forEach(([, from], i) => {
      let at;
      if (from.page) at = page[from.page];
      else if (from.core instanceof RegExp) at = [...core].find(([step]) => from.core.test(step))?.[1];
      else at = core.get(from.core);
      if (at !== undefined) timelines[i].push(at - session.startedAt);
    });
    for (const cmd of COMMANDS) {
      const sequential = await session.evaluate(PAGE, roundTrips(cmd, calls, 1));
      trips[cmd].median.push(median(sequential.groups));
      trips[cmd].p99.push(percentile(sequential.single, 99));
      const parallel = await session.evaluate(PAGE, roundTrips(cmd, calls * 4, inFlight));
      trips[cmd].perSecond.push((calls * 4 * 1000) / parallel.total);
    }
  } finally {
    await session.stop();
  }
}

console.log(`vellumbar bridge and start (${runs} runs, each one program start; median of the runs, their range in brackets)`);
for (const [cmd, figures] of Object.entries(trips)) {
  const m = summary(figures.median);
  const p99 = summary(figures.p99);
  const perSecond = summary(figures.perSecond);
  console.log(`command round trip ${cmd}: median ${describe(m, 'ms', 3)} per call (${calls} sequential calls, groups of 10)`);
  console.log(`  99th percentile of single calls: ${describe(p99, 'ms', 0)} (the page's clock has a 1 ms grain)`);
  console.log(`  throughput with ${inFlight} calls in flight: ${describe(perSecond, 'calls/s', 0)} (${calls * 4} calls)`);
  record({ figure: `Round trip ${cmd}, median`, unit: 'ms', ours: m, digits: 3, budget: { below: 0.5, text: '< 0.5 ms' } });
  record({ figure: `Round trip ${cmd}, p99`, unit: 'ms', ours: p99, digits: 0, budget: { below: 2, text: '< 2 ms' },
    note: 'single calls on a 1 ms clock' });
  record({ figure: `Round trip ${cmd}, throughput`, unit: 'calls/s', ours: perSecond, digits: 0, budget: { min: 10000, text: '≥ 10,000 calls/s' },
    note: `${inFlight} in flight` });
}
console.log(`start timeline, ms from the benchmark starting the process (median of ${runs} runs, range; the step before it → this step)`);
let previous = 0;
STEPS.forEach(([label], i) => {
  const step = summary(timelines[i]);
  if (!step.runs) return console.log(`  ${label.padEnd(32)} n/a`);
  console.log(`  ${label.padEnd(32)} ${describe(step, 'ms', 0).padEnd(30)} +${(step.median - previous).toFixed(0)}`);
  previous = step.median;
});
const stepFigure = (label) => summary(timelines[STEPS.findIndex(([l]) => l === label)]);
for (const label of ['main() entered', 'GTK ready', 'main page requested', 'page document served', 'script run (page)']) {
  const step = stepFigure(label);
  record({ figure: `Start → ${label}`, unit: 'ms', ours: step.runs ? step : null, digits: 0, note: 'step of the start timeline' });
}
const shape = stepFigure('shape painted (page)');
const paint = stepFigure('first contentful paint (page)');
const chromium = await chromiumStarts(runs);
const [chromiumShape, chromiumPaint] = [summary(chromium.shape), summary(chromium.fcp)];
console.log(`Chromium on the same page, ms from starting the browser (median of ${runs} launches, range):`);
console.log(`  first contentful paint ${describe(chromiumPaint, 'ms', 0)}; shape painted ${describe(chromiumShape, 'ms', 0)}`);
record({ figure: 'Start → notch shape painted', unit: 'ms', ours: shape.runs ? shape : null, chromium: chromiumShape, digits: 0,
  budget: { below: 300, text: '< 300 ms' } });
record({ figure: 'Start → first contentful paint', unit: 'ms', ours: paint.runs ? paint : null, chromium: chromiumPaint, digits: 0,
  budget: { below: 300, text: '< 300 ms' } });
