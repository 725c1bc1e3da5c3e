// Benchmark: what the running program costs while the notch is collapsed and idle,
// and how soon a page hears "notch_hovered" after the pointer enters the notch zone.
//
//   node --experimental-websocket bench/notch_idle_and_hover.mjs
//   IDLE_SECONDS=60 HOVER_TRIALS=20 (defaults) change the measuring window and trials.
//
// Runs build/vellumbar (or VELLUMBAR_BINARY) under Xvfb at scale 2 on a 3024-pixel-wide
// screen with openbox and the permission recorded, on display :33 / inspector port 9433
// (or E2E_DISPLAY and E2E_PORT).
import { execFileSync } from 'node:child_process';
import { NotchSession, MAIN_PAGE, sleep } from '../tests/e2e/notch/notch_session.mjs';
import { processTree } from './process_tree.mjs';

const idleSeconds = Number(process.env.IDLE_SECONDS ?? 60);
const hoverTrials = Number(process.env.HOVER_TRIALS ?? 20);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

const session = new NotchSession({ screen: '3024x1964x24', gdkScale: 2, permission: true });
try {
  await session.start();
  await session.window('vellumbar');
  await session.target(MAIN_PAGE);
  await session.recordNotchHovered();
  session.movePointer(100, 1500);
  await sleep(5000);  // start-up work settles

  // Idle: the notch collapsed, the pointer still, no music.
  const before = processTree(session.program.pid);
  await sleep(idleSeconds * 1000);
  const after = processTree(session.program.pid);
  const perMinute = (ticks) => ((ticks / ticksPerSecond) * 1000 * 60) / idleSeconds;
  const byName = new Map();
  let total = 0;
  for (const [pid, info] of after) {
    const ticks = info.cpuTicks - (before.get(pid)?.cpuTicks ?? 0);
    total += ticks;
    byName.set(info.name, (byName.get(info.name) ?? 0) + ticks);
  }
  console.log(`idle, collapsed, ${idleSeconds} s measured: ${perMinute(total).toFixed(0)} ms CPU per minute for ${after.size} processes`);
  for (const [name, ticks] of [...byName].sort((a, b) => b[1] - a[1])) {
    console.log(`  ${name.padEnd(24)} ${perMinute(ticks).toFixed(0).padStart(6)} ms per minute`);
  }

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
  delays.sort((a, b) => a - b);
  console.log(`hover to "notch_hovered" in the page, ${hoverTrials} trials: median ${percentile(delays, 50).toFixed(0)} ms, ` +
    `90th percentile ${percentile(delays, 90).toFixed(0)} ms, max ${delays.at(-1).toFixed(0)} ms ` +
    '(from just before xdotool moves the pointer)');
} finally {
  await session.stop();
}
