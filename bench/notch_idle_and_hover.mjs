// Benchmark: what the running program costs while the notch is collapsed and idle,
// and how soon a page hears "notch_hovered" after the pointer enters the notch zone.
//
//   node --experimental-websocket bench/notch_idle_and_hover.mjs
//   IDLE_SECONDS=60 (20 with BENCH_QUICK=1) and HOVER_TRIALS=20 change the measuring
//   window and the trials (at least five); IDLE_SETTLE_SECONDS=30 (5) the wait before it.
//
// The idle window starts once the start's own work is over: the web process compiles and
// collects for about half a minute after the page has loaded. The page's inspector is
// closed for the window, so its connection is not counted as the program's.
//
// Runs build/vellumbar (or VELLUMBAR_BINARY) under Xvfb at scale 2 on a 3024-pixel-wide
// screen with openbox and the permission recorded, on a free display and inspector port.
import { execFileSync } from 'node:child_process';
import { NotchSession, MAIN_PAGE, sleep } from '../tests/e2e/notch/notch_session.mjs';
import { processTree } from './process_tree.mjs';
import { threads, threadDelta } from './threads.mjs';
import { count, percentile, record, seconds, summary } from './figures.mjs';

const idleSeconds = seconds('IDLE_SECONDS', 60, 20);
const settleSeconds = seconds('IDLE_SETTLE_SECONDS', 30, 5);
const hoverTrials = count('HOVER_TRIALS', 20, 5);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

const session = new NotchSession({ screen: '3024x1964x24', gdkScale: 2, permission: true });
try {
  await session.start();
  await session.window('vellumbar');
  await session.target(MAIN_PAGE);
  await session.recordNotchHovered();
  session.movePointer(100, 1500);
  session.disconnect();
  await sleep(settleSeconds * 1000);

  // Idle: the notch collapsed, the pointer still, no music.
  const before = processTree(session.program.pid);
  const threadsBefore = new Map([...before.keys()].map((pid) => [pid, threads(pid)]));
  await sleep(idleSeconds * 1000);
  const after = processTree(session.program.pid);
  // Wake-ups (voluntary context switches) per minute of each process, and its busiest threads.
  const wakeups = new Map();
  for (const [pid, info] of after) {
    const perThread = threadDelta(threadsBefore.get(pid) ?? new Map(), threads(pid));
    const sum = perThread.reduce((total, t) => total + t.wakeups, 0) * 60 / idleSeconds;
    wakeups.set(pid, sum);
    console.log(`  ${info.name}: ${sum.toFixed(0)} wake-ups per minute (${perThread.slice(0, 4).map((t) => `${t.name} ${(t.wakeups * 60 / idleSeconds).toFixed(0)}`).join(', ')})`);
  }
  const perMinute = (ticks) => ((ticks / ticksPerSecond) * 1000 * 60) / idleSeconds;
  const byName = new Map();
  let total = 0;
  let core = 0;
  let web = 0;
  for (const [pid, info] of after) {
    const ticks = info.cpuTicks - (before.get(pid)?.cpuTicks ?? 0);
    total += ticks;
    if (pid === session.program.pid) core += ticks;
    // The kernel keeps 15 characters of a name: "WebKitWebProces".
    else if (info.name.startsWith('WebKitWebProc')) web += ticks;
    byName.set(info.name, (byName.get(info.name) ?? 0) + ticks);
  }
  console.log(`idle, collapsed, ${idleSeconds} s measured: ${perMinute(total).toFixed(0)} ms CPU per minute for ${after.size} processes`);
  for (const [name, ticks] of [...byName].sort((a, b) => b[1] - a[1])) {
    console.log(`  ${name.padEnd(24)} ${perMinute(ticks).toFixed(0).padStart(6)} ms per minute`);
  }
  const window = `one window of ${idleSeconds} s after ${settleSeconds} s settling, inspector closed; clock tick ${(1000 / ticksPerSecond).toFixed(0)} ms`;
  record({ figure: 'Idle CPU, all processes', unit: 'ms/min', ours: perMinute(total), digits: 0, budget: { max: 120, text: '≤ 120 ms/min' }, note: window });
  record({ figure: 'Idle CPU, core', unit: 'ms/min', ours: perMinute(core), digits: 0, budget: { max: 60, text: '≤ 60 ms/min' } });
  record({ figure: 'Idle CPU, web process', unit: 'ms/min', ours: perMinute(web), digits: 0, budget: { max: 30, text: '≤ 30 ms/min' } });
  const wakeupsOf = (match) => [...after].filter(([pid, info]) => match(pid, info)).reduce((total, [pid]) => total + wakeups.get(pid), 0);
  record({ figure: 'Idle wake-ups, core', unit: 'per min', ours: wakeupsOf((pid) => pid === session.program.pid), digits: 0 });
  record({ figure: 'Idle wake-ups, web process', unit: 'per min', ours: wakeupsOf((pid, info) => info.name.startsWith('WebKitWebProc')), digits: 0 });

  // Hover: from the pointer move to the page's event.
  const delays = [];
  for (let trial = 0; trial < hoverTrials; trial++) {
    session.movePointer(1512, 600);
    let seen = (await session.notchHovered()).length;
    await sleep(300 + Math.random() * 100);  // any phase of the 100 ms poll
    seen = (await session.notchHovered()).length;
    const movedAt = Date.now();
    session.movePointer(1512, 40);
    const events = await session.notchHoveredCount(seen + 1);
    delays.push(events[seen].at - movedAt);
    session.movePointer(1512, 600);
    await session.notchHoveredCount(seen + 2);
  }
  const spread = summary(delays);
  console.log(`hover to "notch_hovered" in the page, ${hoverTrials} trials: median ${spread.median.toFixed(0)} ms ` +
    `(${spread.min.toFixed(0)}–${spread.max.toFixed(0)}, interquartile ${percentile(delays, 25).toFixed(0)}–${percentile(delays, 75).toFixed(0)}), ` +
    `90th percentile ${percentile(delays, 90).toFixed(0)} ms, 95th ${percentile(delays, 95).toFixed(0)} ms ` +
    '(from just before xdotool moves the pointer)');
  record({ figure: 'Hover → "notch_hovered", median', unit: 'ms', ours: spread, digits: 0, budget: { max: 55, text: '≤ 55 ms' }, note: `${hoverTrials} trials` });
  record({ figure: 'Hover → "notch_hovered", p95', unit: 'ms', ours: percentile(delays, 95), digits: 0, budget: { max: 105, text: '≤ 105 ms' }, note: `${hoverTrials} trials` });
} finally {
  await session.stop();
}
