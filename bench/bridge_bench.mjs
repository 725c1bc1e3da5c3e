// Benchmarks of the real build/vellumbar under Xvfb (on a free display and inspector port):
//  - the round trip of a command call, page → core → page, timed inside the page: the
//    median per call of sequential calls, their 99th percentile, and the throughput with
//    many calls in flight at once;
//  - the time from process start to the main window's page: navigation start, load
//    event end, and first contentful paint (when the page has painted content yet).
// Each figure is measured in every run (one program start each) and printed as the median
// of the runs with their range. Prints figures; asserts nothing.
//   node --experimental-websocket bench/bridge_bench.mjs [runs] [calls]   (defaults 5 and 500)
import { Session, waitFor } from '../tests/e2e/harness.mjs';
import { count, describe, median, percentile, record, summary } from './figures.mjs';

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

const startup = { navigation: [], load: [], paint: [] };
const trips = Object.fromEntries(COMMANDS.map((cmd) => [cmd, { median: [], p99: [], perSecond: [] }]));
for (let run = 0; run < runs; run++) {
  const session = new Session();
  try {
    session.fake('sysctl', 'echo "hw.model: Mac15,3"');
    await session.start();
    await session.target(PAGE, 60000);
    // The timeline is read once the page has painted content, or after 10 s without
    // (a page that shows nothing while collapsed has no first contentful paint).
    const painted = `performance.getEntriesByType('paint').some((e) => e.name === 'first-contentful-paint')`;
    await waitFor(async () => await session.evaluate(PAGE, painted), { timeout: 10000, interval: 200, what: 'the first contentful paint' })
      .catch(() => false);  // no paint: printed as n/a below
    const timeline = await session.evaluateJson(PAGE, `({
      origin: performance.timeOrigin,
      load: performance.getEntriesByType('navigation')[0]?.loadEventEnd ?? null,
      paint: performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')?.startTime ?? null,
    })`);
    const navigation = timeline.origin - session.startedAt;
    startup.navigation.push(navigation);
    if (timeline.load !== null) startup.load.push(navigation + timeline.load);
    if (timeline.paint !== null) startup.paint.push(navigation + timeline.paint);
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
const navigation = summary(startup.navigation);
const load = summary(startup.load);
const paint = summary(startup.paint);
console.log(`start → navigation start of the main page: ${describe(navigation, 'ms')}`);
console.log(`start → main page loaded (load event end): ${describe(load, 'ms')}`);
console.log(`start → first contentful paint of the main page: ${paint.runs ? describe(paint, 'ms') : 'n/a (the page painted no content)'}`);
record({ figure: 'Start → first contentful paint', unit: 'ms', ours: paint.runs ? paint : null, digits: 0, budget: { below: 300, text: '< 300 ms' } });
