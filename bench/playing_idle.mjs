// Benchmark: what the notch costs while something on it moves and nobody touches it, against
// Debian's Chromium showing the same page:
//  - music playing: a player on the bus plays a track, so the collapsed notch shows the cat
//    (an animated GIF) beside the shape;
//  - the pomodoro timer running with the panel closed: its countdown goes on in the panel's timer
//    tab, which nobody sees until the panel opens.
// The budget: at most Chromium's cost.
//
//   node --experimental-websocket bench/playing_idle.mjs
//   PLAYING_SECONDS=20 (10 with BENCH_QUICK=1) changes the measuring window;
//   PLAYING_RUNS=3 (1 with BENCH_QUICK=1) how many windows each side gets. The runs alternate
//   ours and Chromium's, so a change in the machine's load falls on both; on this kind of
//   shared machine one window of either moves by half or more from run to run, so the table
//   takes the median of the runs.
//
// Ours: build/vellumbar (or VELLUMBAR_BINARY) under Xvfb with openbox and the permission
// recorded; the music comes from a fake MPRIS player playing a track, the timer is started
// by pressing the panel's Play button from the page. Chromium: one --app window of the notch's
// size on the same kind of display, showing the built page served over HTTP, with a small
// stand-in for the shell's side of the bridge that answers the page's calls and hands it the
// same "music" record; the timer is started the same way. CPU time (utime + stime, clock
// ticks) of every process of each tree over the window, per minute, after 7 s of settling.
// Prints figures; asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { builtPage, freePort, waitFor } from '../tests/e2e/harness.mjs';
import { NotchSession, MAIN_PAGE, sleep } from '../tests/e2e/notch/notch_session.mjs';
import { processTable, processTree } from './process_tree.mjs';
import { count, quick, record, seconds, summary } from './figures.mjs';
import { servePage } from './page_server.mjs';
import { devtools, startChromiumApp } from './chromium.mjs';

const measureSeconds = seconds('PLAYING_SECONDS', 20, 10);
const runs = count('PLAYING_RUNS', quick ? 1 : 3);
// The track's arrival also shows the now-playing peek (its equaliser animating) for 5 s; the
// window starts after it.
const SETTLE_MS = 7000;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
const fakePlayer = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../tests/e2e/fake_mpris_player.py');
const TRACK = { track_name: 'Idle', album_name: 'Album', artist_name: 'Artist', artwork_url: '', track_number: '1', player_state: 'playing' };
const SCENARIOS = [
  { name: 'music', label: 'Music playing, collapsed' },
  { name: 'timer', label: 'Pomodoro timer running, panel closed' },
];

// Presses the timer's Play button (the tab's view is there while the panel is closed) and
// answers whether the timer now shows its Pause button.
const START_TIMER = `(() => {
  document.querySelector('[data-testid="pomodoro"] button[aria-label="Play"]')?.click();
  return new Promise((resolve) => setTimeout(() => resolve(!!document.querySelector('[data-testid="pomodoro"] button[aria-label="Pause"]')), 200));
})()`;
const CAT_SHOWN = `getComputedStyle(document.querySelector('[data-testid="cat"]')).visibility === 'visible'`;

// CPU ms per minute of each process (by role) over the window; `members` lists the processes.
async function cpuOver(members) {
  const before = members();
  await sleep(measureSeconds * 1000);
  const after = members();
  const byRole = new Map();
  let total = 0;
  for (const [pid, info] of after) {
    const ticks = info.cpuTicks - (before.get(pid)?.cpuTicks ?? 0);
    const ms = ((ticks / ticksPerSecond) * 1000 * 60) / measureSeconds;
    total += ms;
    byRole.set(info.role, (byRole.get(info.role) ?? 0) + ms);
  }
  return { total, byRole };
}

// Our processes by role: the core, its web processes, its network process, others.
function ourRoles(root) {
  const tree = processTree(root);
  for (const [pid, info] of tree) {
    info.role = pid === root ? 'core' : info.name.startsWith('WebKitWebProc') ? 'web process'
      : info.name.startsWith('WebKitNetwork') ? 'network process' : info.name;
  }
  return tree;
}

async function measureOurs(scenario) {
  const session = new NotchSession({
    permission: true,
    beforeProgram: async (s) => {
      if (scenario !== 'music') return;
      const player = s.helper('/usr/bin/python3', [fakePlayer, 'vlc', JSON.stringify({
        status: 'Playing', metadata: { 'xesam:title': TRACK.track_name, 'xesam:album': TRACK.album_name, 'xesam:artist': [TRACK.artist_name] },
      })], { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
      await waitFor(() => player.output().includes('ready'), { what: 'the fake player' });
    },
  });
  try {
    await session.start();
    await session.target(MAIN_PAGE, 60000);
    session.movePointer(100, 700);
    if (scenario === 'music') {
      await waitFor(() => session.evaluate(MAIN_PAGE, CAT_SHOWN), { timeout: 20000, what: 'the cat shown for the playing track' });
    } else if (!(await session.evaluate(MAIN_PAGE, START_TIMER))) {
      throw new Error('the timer did not start');
    }
    session.disconnect();  // the inspector's connections are the benchmark's, not the program's
    await sleep(SETTLE_MS);
    return await cpuOver(() => ourRoles(session.program.pid));
  } finally {
    await session.stop();
  }
}

// The shell's side of the bridge for Chromium: answers every call (the model, listens, null for
// the rest) and delivers "music" once the page listens for it, as the program does for a player.
const standInShell = (music) => `(() => {
  const replies = { get_model_id: 'hw.model: Mac15,3', get_preferences: { music_app: 'MUSIC', accessibility_permission: true } };
  const music = ${music ? JSON.stringify(TRACK) : 'null'};
  document.addEventListener('vellumbar:call', (event) => {
    const { id, cmd, args } = JSON.parse(event.detail);
    const answer = (value) => document.dispatchEvent(new CustomEvent('vellumbar:reply', { detail: JSON.stringify({ id, ok: true, value }) }));
    setTimeout(() => {
      answer(cmd in replies ? replies[cmd] : null);
      if (cmd === 'plugin:event|listen' && args.event === 'music' && music) {
        setTimeout(() => document.dispatchEvent(new CustomEvent('vellumbar:event', { detail: JSON.stringify({ event: 'music', payload: music }) })), 0);
      }
    }, 0);
  });
})()`;

async function measureChromium(scenario) {
  const desktop = new NotchSession({});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-bench-chromium-'));
  const server = await servePage(builtPage);
  const port = await freePort();
  let page;
  try {
    await desktop.startDisplay();
    await desktop.startBus();
    const address = `http://127.0.0.1:${server.address().port}/`;
    const { browser, target } = await startChromiumApp(desktop, { profile, address, port });
    page = devtools(target.webSocketDebuggerUrl);
    // The stand-in is in place before the page's own script, from the next load on.
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: standInShell(scenario === 'music') });
    await page.send('Page.reload');
    await waitFor(() => page.evaluate(`document.readyState === 'complete' && !!document.querySelector('[data-testid="notch"]')`),
      { timeout: 20000, what: 'the page in Chromium' });
    if (scenario === 'music') {
      await waitFor(() => page.evaluate(CAT_SHOWN), { timeout: 20000, what: 'the cat shown in Chromium' });
    } else if (!(await page.evaluate(START_TIMER))) {
      throw new Error('the timer did not start in Chromium');
    }
    page.close();
    page = null;
    await sleep(SETTLE_MS);
    const members = () => {
      const tree = processTree(browser.pid);
      // Chromium's crash handlers leave the tree at once; they carry the profile in their command line.
      for (const [pid, info] of processTable()) {
        if (tree.has(pid)) continue;
        try {
          if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) tree.set(pid, info);
        } catch {
          // ended meanwhile
        }
      }
      for (const [pid, info] of tree) {
        let type = null;
        try {
          type = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).find((a) => a.startsWith('--type='))?.slice(7);
        } catch {
          // ended meanwhile
        }
        info.role = pid === browser.pid ? 'browser' : type ?? info.name;
      }
      return tree;
    };
    return await cpuOver(members);
  } finally {
    page?.close();
    await desktop.stop();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

if (!fs.existsSync(path.join(builtPage, 'index.html'))) throw new Error(`no built page in ${builtPage}: build the program first`);
console.log(`while something on the notch moves, ${runs} windows of ${measureSeconds} s each side, measured after ${SETTLE_MS / 1000} s settling (CPU ms per minute)`);
const roleText = (m) => [...m.byRole].sort((a, b) => b[1] - a[1]).map(([role, ms]) => `${role} ${ms.toFixed(0)}`).join(', ');
for (const { name, label } of SCENARIOS) {
  const ours = [];
  const chromium = [];
  for (let run = 1; run <= runs; run++) {
    ours.push(await measureOurs(name));
    chromium.push(await measureChromium(name));
    const [o, c] = [ours.at(-1), chromium.at(-1)];
    console.log(`${label}, run ${run}: vellumbar ${o.total.toFixed(0)} (${roleText(o)}); chromium ${c.total.toFixed(0)} (${roleText(c)}); ` +
      `ratio ${(o.total / c.total).toFixed(2)}`);
  }
  const of = (measured, role) => summary(measured.map((m) => (role ? m.byRole.get(role) ?? 0 : m.total)));
  const [oursTotal, chromiumTotal] = [of(ours), of(chromium)];
  console.log(`${label}: median vellumbar ${oursTotal.median.toFixed(0)}, chromium ${chromiumTotal.median.toFixed(0)}, ratio ${(oursTotal.median / chromiumTotal.median).toFixed(2)}`);
  const window = `median of ${runs} windows of ${measureSeconds} s each, alternating; clock tick ${(1000 / ticksPerSecond).toFixed(0)} ms`;
  record({ figure: `${label}, CPU of all processes`, unit: 'ms/min', ours: oursTotal, chromium: chromiumTotal, digits: 0,
    budget: { ratioMax: 1, text: '≤ Chromium' }, note: window });
  record({ figure: `${label}, CPU of the core`, unit: 'ms/min', ours: of(ours, 'core'), digits: 0,
    note: `Chromium's browser process: ${of(chromium, 'browser').median.toFixed(0)}` });
  record({ figure: `${label}, CPU of the web process`, unit: 'ms/min', ours: of(ours, 'web process'), digits: 0,
    note: `Chromium's renderers: ${of(chromium, 'renderer').median.toFixed(0)}` });
}
