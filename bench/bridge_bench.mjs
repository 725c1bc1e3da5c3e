// Benchmarks of the real build/vellumbar under Xvfb (on a free display and inspector port):
//  - the round trip of a command call, page → core → page, timed inside the page;
//  - the time from process start to the main window's page: navigation start, load
//    event end, and first contentful paint (when the page has painted content yet).
// Prints figures; asserts nothing. Usage: node --experimental-websocket bench/bridge_bench.mjs [starts] [calls]
import { Session } from '../tests/e2e/harness.mjs';

const PAGE = 'vellumbar://localhost/';
const starts = Number(process.argv[2] ?? 5);
const calls = Number(process.argv[3] ?? 500);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => (value === null ? 'n/a' : `${value.toFixed(1)} ms`);

// Page-side loop: `count` sequential calls of `cmd`. The page's clock has a 1 ms grain,
// so calls are timed in groups of ten and each group gives its per-call mean.
const roundTrips = (cmd, count) => `(async () => {
  const call = (id) => new Promise((resolve) => {
    const onReply = (e) => { if (JSON.parse(e.detail).id === id) { document.removeEventListener('vellumbar:reply', onReply); resolve(); } };
    document.addEventListener('vellumbar:reply', onReply);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: ${JSON.stringify(cmd)}, args: {} }) }));
  });
  const times = [];
  for (let group = 0; group < Math.ceil(${count} / 10); group++) {
    const start = performance.now();
    for (let i = 0; i < 10; i++) await call('bench-' + group + '-' + i);
    times.push((performance.now() - start) / 10);
  }
  return times;
})()`;

const startup = { navigation: [], load: [], paint: [] };
let trips = {};
for (let run = 0; run < starts; run++) {
  const session = new Session();
  try {
    session.fake('sysctl', 'echo "hw.model: Mac15,3"');
    await session.start();
    // Give the page time to settle before reading its timeline.
    await session.target(PAGE, 60000);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const timeline = await session.evaluateJson(PAGE, `({
      origin: performance.timeOrigin,
      load: performance.getEntriesByType('navigation')[0]?.loadEventEnd ?? null,
      paint: performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')?.startTime ?? null,
    })`);
    const navigation = timeline.origin - session.startedAt;
    startup.navigation.push(navigation);
    if (timeline.load !== null) startup.load.push(navigation + timeline.load);
    if (timeline.paint !== null) startup.paint.push(navigation + timeline.paint);
    if (run === 0) {
      for (const cmd of ['get_preferences', 'plugin:app|version']) trips[cmd] = await session.evaluate(PAGE, roundTrips(cmd, calls));
    }
  } finally {
    await session.stop();
  }
}

console.log(`vellumbar bench (${starts} starts, ${calls} calls per command)`);
for (const [cmd, times] of Object.entries(trips))
  console.log(`command round trip ${cmd}: median ${median(times).toFixed(2)} ms per call (groups of 10), slowest group ${Math.max(...times).toFixed(2)} ms`);
console.log(`start → navigation start of the main page: median ${ms(median(startup.navigation))}`);
console.log(`start → main page loaded (load event end): median ${startup.load.length ? ms(median(startup.load)) : 'n/a'}`);
console.log(`start → first contentful paint of the main page: ${startup.paint.length ? `median ${ms(median(startup.paint))}` : 'n/a (the page painted no content)'}`);
