// Benchmark: the notch at rest and the hover delay where the program reads the pointer from
// the overlay's own events: natively on Wayland (headless sway, a virtual pointer) and on X11
// through GNOME's XWayland (headless mutter, XTest inside XWayland). At rest nothing should
// wake the hover tracker: every move over the overlay is an event, so it has no recheck.
//
//   node --experimental-websocket bench/wayland_idle_and_hover.mjs
//   IDLE_SECONDS=60 (20 with BENCH_QUICK=1), IDLE_SETTLE_SECONDS=30 (5) and HOVER_TRIALS=20
//   as in notch_idle_and_hover.mjs, which measures the same on X11 with its global pointer.
import { execFileSync } from 'node:child_process';
import { MAIN_PAGE } from '../tests/e2e/notch/notch_page.mjs';
import { sleep } from '../tests/e2e/harness.mjs';
import { WaylandNotchSession } from '../tests/e2e/wayland/notch_wayland_session.mjs';
import { threads, threadDelta } from './threads.mjs';
import { count, percentile, record, seconds, summary } from './figures.mjs';

const idleSeconds = seconds('IDLE_SECONDS', 60, 20);
const settleSeconds = seconds('IDLE_SETTLE_SECONDS', 30, 5);
const hoverTrials = count('HOVER_TRIALS', 20, 5);

// How the pointer is moved on each desktop, in its own coordinates.
const desktops = [
  {
    name: 'Wayland (sway)',
    options: {},
    async pointer(session) {
      const pointer = await session.pointer();
      const output = session.firstOutput();
      const centre = output.rect.x + output.rect.width / 2;
      return { onNotch: () => pointer.move(centre, 10), away: () => pointer.move(centre, 600) };
    },
  },
  {
    name: 'XWayland (mutter)',
    options: { compositor: 'mutter', xwayland: true },
    async pointer(session) {
      const env = session.compositor.x11Env();
      const width = Number(execFileSync('xdpyinfo', [], { env, encoding: 'utf8' }).match(/dimensions:\s+(\d+)x/)[1]);
      // A warp, then a one-pixel step of device motion that ends on the target.
      const move = (x, y) => execFileSync('xdotool', ['mousemove', String(x - 1), String(y), 'mousemove_relative', '--', '1', '0'], { env });
      return { onNotch: async () => move(width / 2, 10), away: async () => move(width / 2, 600) };
    },
  },
];

for (const desktop of desktops) {
  const session = new WaylandNotchSession({ permission: true, ...desktop.options });
  try {
    await session.startOverlay();
    const pointer = await desktop.pointer(session);
    await pointer.away();
    session.disconnect();
    await sleep(settleSeconds * 1000);

    // At rest: the notch collapsed, the pointer still beside it.
    const pid = session.program.pid;
    const before = threads(pid);
    await sleep(idleSeconds * 1000);
    const perThread = threadDelta(before, threads(pid));
    const perMinute = (n) => (n * 60) / idleSeconds;
    const total = perThread.reduce((sum, t) => sum + t.wakeups, 0);
    const tracker = perThread.find((t) => t.name === 'hover-tracker');
    const cpuMs = perThread.reduce((sum, t) => sum + t.cpuNs, 0) / 1e6;
    console.log(`${desktop.name}, at rest for ${idleSeconds} s: the core woke ${perMinute(total).toFixed(0)} times a minute ` +
      `(${perThread.slice(0, 4).map((t) => `${t.name} ${perMinute(t.wakeups).toFixed(0)}`).join(', ')}), ` +
      `the hover tracker ${tracker ? perMinute(tracker.wakeups).toFixed(0) : 'not running'}; ${perMinute(cpuMs).toFixed(0)} ms of CPU a minute`);
    if (!tracker) throw new Error('no hover-tracker thread in the core');
    const note = `${idleSeconds} s at rest after ${settleSeconds} s settling, inspector closed`;
    record({ figure: `${desktop.name}: idle wake-ups, hover tracker`, unit: 'per min', ours: perMinute(tracker.wakeups), digits: 0, budget: { max: 0, text: '0' }, note });
    record({ figure: `${desktop.name}: idle wake-ups, core`, unit: 'per min', ours: perMinute(total), digits: 0 });
    record({ figure: `${desktop.name}: idle CPU, core`, unit: 'ms/min', ours: perMinute(cpuMs), digits: 0 });

    // Hover: from the pointer's move onto the notch to the page's event.
    const delays = [];
    for (let trial = 0; trial < hoverTrials; trial++) {
      let seen = (await session.notchHovered()).length;
      await sleep(300 + Math.random() * 100);
      seen = (await session.notchHovered()).length;
      const movedAt = Date.now();
      await pointer.onNotch();
      const events = await session.notchHoveredCount(seen + 1);
      delays.push(events[seen].at - movedAt);
      await pointer.away();
      await session.notchHoveredCount(seen + 2);
    }
    const spread = summary(delays);
    console.log(`${desktop.name}, hover to "notch_hovered" in the page, ${hoverTrials} trials: median ${spread.median.toFixed(0)} ms ` +
      `(${spread.min.toFixed(0)}–${spread.max.toFixed(0)}), 95th percentile ${percentile(delays, 95).toFixed(0)} ms`);
    record({ figure: `${desktop.name}: hover → "notch_hovered", median`, unit: 'ms', ours: spread, digits: 0, budget: { max: 55, text: '≤ 55 ms' }, note: `${hoverTrials} trials` });
    record({ figure: `${desktop.name}: hover → "notch_hovered", p95`, unit: 'ms', ours: percentile(delays, 95), digits: 0, budget: { max: 105, text: '≤ 105 ms' } });
    // The page is still there to ask: the figures are the running program's.
    await session.target(MAIN_PAGE);
  } finally {
    await session.stop();
  }
}
