// The soak: the real build/vellumbar under Xvfb and openbox for a long stretch, with the hover
// tracker and the now-playing watcher running, a player whose track changes every second (with
// its own cover each time, which the core hands to the pages as a data: address) and the pointer
// moved onto the notch and away every few seconds. Prints the memory (PSS) of the core and its
// web processes, their descriptors and threads and the core's child processes at the start and
// the end, and fails when they grew beyond the margins below or a zombie is left.
//
//   node --experimental-websocket tests/soak/soak.mjs [minutes]     (default 10; fractions allowed)
//   SOAK_BACKEND=script  drives a fake osascript instead of a fake MPRIS player
//   SOAK_PAGE_SCRIPT=…   an expression evaluated in the notch page before the soak starts (for
//                        trying out where memory goes, e.g. with local storage writes stubbed)
//   SOAK_HEAP=1          after the first and the last figure, takes a snapshot of the notch page's
//                        JavaScript heap and prints its size and the kinds of object that grew most
//   SOAK_POINTER=away    leaves the pointer away from the notch (the panel never opens);
//                        SOAK_POINTER=on keeps it on the notch (the panel stays open)
//   SOAK_TRACK=fixed     keeps the first track playing (no track or cover changes)
//   SOAK_CATEGORIES=1    keeps an inspector attached to the notch page and prints, with each figure,
//                        WebKit's own account of the page's memory by kind (JavaScript, images,
//                        layers, page, other)
//   SOAK_INSPECTOR=detached  closes the test's inspector connections while the soak runs, and
//                        opens them only to collect the pages' garbage before the first and last figure
//   SOAK_COVERS=flood    the player also sends a burst of track changes with large local covers (1 MiB
//                        PNGs in turn) every few seconds, and now and then a cover whose small file
//                        declares 20,000 × 20,000 pixels (a "cover bomb"), which the core must refuse
//   SOAK_PLAYER=slow     the player answers Play, Pause, Next and Previous only after a delay, while
//                        the soak presses the panel's buttons and calls play and next through the
//                        page's bridge; get_preferences must still answer promptly meanwhile
//   SOAK_PAGE_CRASH=1    kills the pages' web process now and then (as a crash or an out-of-memory
//                        kill would), and waits for the program to load the notch page again
//
// Run through tests/soak/run.sh, which builds first. Not part of scripts/test.sh.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { NotchSession, MAIN_PAGE, sleep, waitFor } from '../e2e/notch/notch_session.mjs';
import { png } from '../e2e/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const minutes = Number(process.argv[2] ?? process.env.SOAK_MINUTES ?? 10);
if (!(minutes > 0)) throw new Error(`not a number of minutes: ${process.argv[2]}`);
const backend = process.env.SOAK_BACKEND ?? 'mpris';
const detachInspector = process.env.SOAK_INSPECTOR === 'detached';
const heapSnapshots = process.env.SOAK_HEAP === '1';
const pointerAway = process.env.SOAK_POINTER === 'away';
const pointerOn = process.env.SOAK_POINTER === 'on';
const fixedTrack = process.env.SOAK_TRACK === 'fixed';
const categories = process.env.SOAK_CATEGORIES === '1';
const coverFlood = process.env.SOAK_COVERS === 'flood';
const slowPlayer = process.env.SOAK_PLAYER === 'slow';
const pageCrashes = process.env.SOAK_PAGE_CRASH === '1';
if (!['away', 'on', undefined].includes(process.env.SOAK_POINTER)) throw new Error(`SOAK_POINTER is "away" or "on", not ${process.env.SOAK_POINTER}`);
if (!['flood', undefined].includes(process.env.SOAK_COVERS)) throw new Error(`SOAK_COVERS is "flood", not ${process.env.SOAK_COVERS}`);
if (!['slow', undefined].includes(process.env.SOAK_PLAYER)) throw new Error(`SOAK_PLAYER is "slow", not ${process.env.SOAK_PLAYER}`);
if (categories && detachInspector) throw new Error('SOAK_CATEGORIES keeps an inspector attached: not with SOAK_INSPECTOR=detached');
if ((coverFlood || slowPlayer) && backend !== 'mpris') throw new Error('SOAK_COVERS and SOAK_PLAYER drive the fake MPRIS player: not with SOAK_BACKEND=script');
if (slowPlayer && detachInspector) throw new Error('SOAK_PLAYER=slow calls through the page all along: not with SOAK_INSPECTOR=detached');
if (pageCrashes && categories) throw new Error('SOAK_PAGE_CRASH ends the page SOAK_CATEGORIES watches');

// Growth allowed between the first and the last sample. Memory gets a fixed allowance for what
// settles late (caches filling, the allocator's pools) and a little per minute; a leak of the
// size this soak exists to catch (megabytes a minute) passes both within a few minutes.
const MARGIN = {
  coreMiB: 12 + 0.5 * minutes,
  webMiB: 16 + 0.5 * minutes,
  fds: 8,
  threads: 4,
  children: 0,
};
// The web process's heap grows to its working size in the first minute or so.
const WARM_UP_MS = Math.min(60000, minutes * 60000 / 4);
// After a collection the allocator hands freed pages back to the system a little later.
const SETTLE_MS = 5000;
const TRACK_EVERY_MS = 1000;
const POINTER_EVERY_MS = 3000;
const ON_NOTCH = [1512, 40];
const AWAY = [1512, 900];
const COVERS = 4;
// SOAK_COVERS=flood: a burst of changes, one every few milliseconds, each with the next of a few
// 1 MiB covers; a bomb after every few bursts.
const BURST = { changes: 100, everyMs: 10 };
const BURST_EVERY_MS = 15000;
const FLOOD_COVERS = 3;
const BOMB_EVERY_BURSTS = 4;
// SOAK_PLAYER=slow: how long the player takes to answer a control, how often the soak presses
// (through the bridge; the panel's buttons are clicked each time the pointer opens the panel), and
// how long get_preferences, a command of another queue, may take meanwhile.
const PLAYER_DELAY_S = 2;
const PRESS_EVERY_MS = 6000;
const PROMPT_MS = 1000;
// SOAK_PAGE_CRASH=1: two ends a minute, fewer than the program bears before it gives a page up.
const CRASH_EVERY_MS = 30000;

const session = new NotchSession({
  screen: '3024x1964x24', gdkScale: 2, permission: true, compositor: true,
  env: { VELLUMBAR_MEDIA_BACKEND: backend },
  beforeProgram: backend === 'mpris' ? startPlayer : undefined,
});

// Covers of about 100 KiB each, drawn once: noise does not compress.
const covers = Array.from({ length: COVERS }, (_, n) => path.join(session.tmp, `cover-${n}.png`));
for (const [n, file] of covers.entries()) {
  execFileSync('convert', ['-size', '180x180', `plasma:fractal`, '-seed', String(n + 1), '+noise', 'Random', file]);
}
// The flood's covers: 512 × 512 stored, 1 MiB each; the bomb: a file of a few KiB whose header
// declares 20,000 × 20,000 pixels (1.6 GB once decoded).
const floodCovers = Array.from({ length: coverFlood ? FLOOD_COVERS : 0 }, (_, n) => {
  const file = path.join(session.tmp, `flood-${n}.png`);
  fs.writeFileSync(file, png(512, 512, { colour: [n * 80, 128, 192, 255] }));
  return `file://${file}`;
});
const bomb = path.join(session.tmp, 'bomb.png');
if (coverFlood) fs.writeFileSync(bomb, png(20000, 20000, { rows: 64, level: 9 }));

// Now playing: track `n` of the run, its cover one of the few drawn.
const track = (n) => ({ title: `Track ${n}`, album: `Album ${n % 7}`, artist: `Artist ${n % 5}`, cover: covers[n % COVERS] });

let player;
async function startPlayer(s) {
  const slow = slowPlayer ? { delay: Object.fromEntries(['Play', 'Pause', 'Next', 'Previous'].map((method) => [method, PLAYER_DELAY_S])) } : {};
  player = s.helper('/usr/bin/python3', [path.join(here, '..', 'e2e', 'fake_mpris_player.py'), 'vlc', JSON.stringify({ ...mprisState(0), ...slow })],
    { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
  await waitFor(() => player.output().includes('ready'), { what: 'the fake player' });
}

function mprisState(n) {
  const t = track(n);
  return {
    status: 'Playing',
    metadata: { 'xesam:title': t.title, 'xesam:album': t.album, 'xesam:artist': [t.artist], 'mpris:artUrl': `file://${t.cover}` },
  };
}

// The script backend: the fake osascript reads the current track from a file; a process named
// Music stands for the running player.
const nowPlaying = path.join(session.tmp, 'now-playing');
if (backend === 'script') {
  session.fake('osascript', `if [ "$1" = -l ]; then cat '${nowPlaying}'; fi; exit 0`);
  const music = path.join(session.tmp, 'Music');
  fs.copyFileSync('/bin/sleep', music);
  fs.chmodSync(music, 0o755);
  session.helper(music, ['100000']);
}

const playerCall = (method, ...args) => session.gdbus('call', '--dest', 'org.mpris.MediaPlayer2.vlc', '--object-path', '/org/mpris/MediaPlayer2',
  '--method', `com.vellumbar.test.FakePlayer.${method}`, ...args);
const setPlayerState = (state) => playerCall('SetState', JSON.stringify(state));

function changeTrack(n) {
  if (backend === 'script') {
    const t = track(n);
    fs.writeFileSync(`${nowPlaying}.new`, `${t.title}|${t.album}|${t.artist}| playing |${n}|file://${t.cover}\n`);
    fs.renameSync(`${nowPlaying}.new`, nowPlaying);
    return;
  }
  setPlayerState(mprisState(n));
}

// Something the soak does now and then in a loop of its own (a burst of covers, presses on a slow
// player, a page crash). It is held back, once what it is doing has ended, while a settled figure
// is taken, so that the first and the last figure measure what stays rather than what passes. A
// failure stops the loop and fails the soak at the next figure.
class Disturbance {
  constructor(name, everyMs, act) {
    Object.assign(this, { name, everyMs, act, count: 0, held: false, stopped: false, current: undefined, error: undefined });
  }

  start() {
    this.loop = (async () => {
      while (!this.stopped) {
        for (let waited = 0; waited < this.everyMs && !this.stopped; waited += 250) await sleep(250);
        if (this.stopped || this.held) continue;
        this.count++;
        this.current = this.act(this.count);
        try {
          await this.current;
        } catch (error) {
          this.error = error;
          return;
        }
      }
    })();
  }

  async hold() {
    this.held = true;
    await this.current?.catch(() => {});
  }

  release() {
    this.held = false;
  }

  async stop() {
    this.stopped = true;
    await this.loop;
  }

  check() {
    if (this.error) throw new Error(`${this.name}: ${this.error.stack ?? this.error}`);
  }
}
const disturbances = [];

// SOAK_COVERS=flood. Each burst ends before the next, and every few a bomb follows it (the next
// change of the track timer replaces it a second later).
const flood = { bombs: 0 };
async function coverBurst(k) {
  const done = player.output().split('flood done').length;
  setPlayerState({ flood: { changes: BURST.changes, every_ms: BURST.everyMs, covers: floodCovers } });
  await waitFor(() => player.output().split('flood done').length > done, { timeout: 60000, what: `burst ${k} of track changes to end` });
  if (k % BOMB_EVERY_BURSTS === 0) {
    flood.bombs++;
    setPlayerState({ metadata: { 'xesam:title': `Bomb ${flood.bombs}`, 'mpris:artUrl': `file://${bomb}` } });
  }
}
const refusedBombs = () => (session.stdout + session.stderr).match(/^Not showing the artwork .*bomb\.png: it is 20000 × 20000 pixels/gm)?.length ?? 0;
const refusedFloodCovers = () => (session.stdout + session.stderr).match(/^Not showing the artwork .*flood-.*$/gm) ?? [];

// SOAK_PLAYER=slow. Each press: play and two nexts through the bridge, as a user's impatient
// clicks would send them, then get_preferences while they wait on the player.
const slow = { presses: 0, answered: 0, slowestMs: 0, errors: [], preferencesMs: [], clicks: 0, missedClicks: 0 };
async function preferencesAnswerMs() {
  const sent = Date.now();
  const reply = await session.call(MAIN_PAGE, 'get_preferences', {}, { timeout: 60000 });
  if (!reply.ok) throw new Error(`get_preferences answered ${JSON.stringify(reply)}`);
  return Date.now() - sent;
}
async function pressSlowPlayer() {
  const sent = Date.now();
  const answers = ['play', 'next_track', 'next_track'].map((cmd) => {
    slow.presses++;
    return session.call(MAIN_PAGE, cmd, {}, { timeout: 120000 }).then((reply) => {
      slow.answered++;
      slow.slowestMs = Math.max(slow.slowestMs, Date.now() - sent);
      if (!reply.ok) slow.errors.push(`${cmd}: ${reply.error}`);
    }, (error) => slow.errors.push(`${cmd}: ${error.message}`));
  });
  const waited = await preferencesAnswerMs();
  slow.preferencesMs.push(waited);
  if (waited > PROMPT_MS) throw new Error(`get_preferences took ${waited} ms while play and next waited on the player (at most ${PROMPT_MS})`);
  await Promise.all(answers);
}
// A click with the pointer on the open panel's Play/Pause or Next button, as a user presses it.
// The panel is always in the page (transparent while closed): the click waits for it to be shown.
async function clickPanelButton(k) {
  const labels = k % 2 ? ['Next track'] : ['Pause', 'Play'];
  const selector = labels.map((label) => `[data-testid=music-player] button[aria-label="${label}"]`).join(', ');
  try {
    await waitFor(() => session.evaluate(MAIN_PAGE, `getComputedStyle(document.querySelector('[data-testid=panel-body]')).opacity === '1'`),
      { timeout: 2000, what: 'the panel to open' });
    const [x, y] = await session.pointOf(selector);
    session.click(x, y);
    slow.clicks++;
  } catch {
    slow.missedClicks++;  // the panel had not opened in time
  }
}
const playerCalls = () => JSON.parse(playerCall('Calls').match(/^\('(.*)',\)$/s)[1]);

// SOAK_PAGE_CRASH=1. The notch page's web process is killed; the program loads the page again in
// a new one, which shows the track again.
const crashes = { slowestRecoveryMs: 0 };
function webProcessesOfCore() {
  return descendants(session.program.pid).filter((p) => 'WebKitWebProcess'.startsWith(p.name) && p.name.length >= 15).map((p) => p.pid);
}
async function crashPage() {
  const [pid] = webProcessesOfCore();
  if (!pid) throw new Error('no web process to end');
  const killed = Date.now();
  process.kill(pid, 'SIGKILL');
  session.disconnect();
  await waitFor(async () => {
    const live = webProcessesOfCore();
    if (!live.length || live.includes(pid)) return false;
    return (await session.evaluate(MAIN_PAGE, `document.body.innerText.includes('Track') || document.body.innerText.includes('Flood')`, { timeout: 2000 }).catch(() => false));
  }, { timeout: 30000, what: 'the notch page to show the track again in a new web process' });
  crashes.slowestRecoveryMs = Math.max(crashes.slowestRecoveryMs, Date.now() - killed);
  if (detachInspector) session.disconnect();
}

// What the modes add to a figure, checking get_preferences's promptness as it goes.
async function modeFigures() {
  for (const d of disturbances) d.check();
  const parts = [];
  if (coverFlood) parts.push(`${disturbances.find((d) => d.name === 'cover bursts').count} bursts, ${flood.bombs} bombs (${refusedBombs()} refused)`);
  if (slowPlayer) {
    const waited = await preferencesAnswerMs();
    if (waited > PROMPT_MS) throw new Error(`get_preferences took ${waited} ms (at most ${PROMPT_MS})`);
    parts.push(`get_preferences ${waited} ms (at most ${Math.max(0, ...slow.preferencesMs)} ms behind presses), ${slow.answered}/${slow.presses} presses answered, slowest ${(slow.slowestMs / 1000).toFixed(1)} s, ${slow.clicks} clicks`);
  }
  if (pageCrashes) parts.push(`${disturbances.find((d) => d.name === 'page crashes').count} page crashes, slowest recovery ${(crashes.slowestRecoveryMs / 1000).toFixed(1)} s`);
  return parts.length ? ` [${parts.join('; ')}]` : '';
}

// What the kernel says of a process.
function status(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const field = (name) => text.match(new RegExp(`^${name}:\\s+(.*)$`, 'm'))?.[1];
    return { pid, name: field('Name'), state: field('State')?.[0], ppid: Number(field('PPid')), threads: Number(field('Threads')) };
  } catch {
    return undefined;
  }
}

// A field of the process's memory summary, in MiB.
function memoryMiB(pid, field) {
  try {
    const kib = Number(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'))[1]);
    return kib / 1024;
  } catch {
    return 0;
  }
}
const pssMiB = (pid) => memoryMiB(pid, 'Pss');
// What only this process holds and has written: a leak grows it, while PSS also moves with how
// many other processes (other programs' web processes on a shared machine) map the same libraries.
const dirtyMiB = (pid) => memoryMiB(pid, 'Private_Dirty');

function fds(pid) {
  try {
    return fs.readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return 0;
  }
}

// What a process's descriptors are, by kind ({kind: count}): files by path, pipes, event and timer
// descriptors, and sockets, the TCP ones to the test's inspector told apart from the others.
function fdKinds(pid) {
  const inspectorSockets = new Set();
  for (const table of ['tcp', 'tcp6']) {
    try {
      for (const line of fs.readFileSync(`/proc/${pid}/net/${table}`, 'utf8').split('\n').slice(1)) {
        const fields = line.trim().split(/\s+/);
        if (fields.length < 10) continue;
        const port = parseInt(fields[1].split(':').pop(), 16);
        if (port === session.options.inspectorPort) inspectorSockets.add(fields[9]);
      }
    } catch {
      // no such table
    }
  }
  const kinds = {};
  let names = [];
  try {
    names = fs.readdirSync(`/proc/${pid}/fd`);
  } catch {
    return kinds;
  }
  for (const fd of names) {
    let target;
    try {
      target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      continue;
    }
    const socket = target.match(/^socket:\[(\d+)\]$/);
    const kind = socket ? (inspectorSockets.has(socket[1]) ? 'socket (inspector)' : 'socket')
      : target.startsWith('pipe:') ? 'pipe' : target.replace(/^anon_inode:/, '').replace(/\[\d+\]$/, '');
    kinds[kind] = (kinds[kind] ?? 0) + 1;
  }
  return kinds;
}
const kindsGrowth = (first, last) => Object.keys({ ...first, ...last })
  .map((kind) => [kind, (last[kind] ?? 0) - (first[kind] ?? 0)]).filter(([, d]) => d !== 0)
  .map(([kind, d]) => `${kind} ${d > 0 ? '+' : ''}${d}`).join(', ') || 'none';

// Every process below `root`, found through the process list.
function descendants(root) {
  const all = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map((pid) => status(Number(pid))).filter(Boolean);
  const found = [];
  const queue = [root];
  while (queue.length) {
    const parent = queue.shift();
    for (const p of all) if (p.ppid === parent) { found.push(p); queue.push(p.pid); }
  }
  return found;
}

function sample() {
  const core = session.program.pid;
  const below = descendants(core);
  // The kernel keeps the first 15 bytes of a process's name.
  const web = below.filter((p) => 'WebKitWebProcess'.startsWith(p.name) && p.name.length >= 15);
  const network = below.filter((p) => 'WebKitNetworkProcess'.startsWith(p.name) && p.name.length >= 15);
  const others = below.filter((p) => p.ppid === core && !web.includes(p) && !network.includes(p));
  const coreFdKinds = fdKinds(core);
  // The test's own connections to the inspector end in the core; they are the harness's, not the
  // program's, so they are shown apart and left out of the descriptors' margin.
  const inspectorSockets = coreFdKinds['socket (inspector)'] ?? 0;
  return {
    coreFdKinds,
    inspectorSockets,
    webFdKinds: web.map((p) => fdKinds(p.pid)).reduce((all, kinds) => {
      for (const [kind, count] of Object.entries(kinds)) all[kind] = (all[kind] ?? 0) + count;
      return all;
    }, {}),
    coreFds: fds(core),
    corePssMiB: pssMiB(core),
    webPssMiB: web.reduce((sum, p) => sum + pssMiB(p.pid), 0),
    coreMiB: dirtyMiB(core),
    webMiB: web.reduce((sum, p) => sum + dirtyMiB(p.pid), 0),
    networkMiB: network.reduce((sum, p) => sum + pssMiB(p.pid), 0),
    webProcesses: web.length,
    fds: fds(core) - inspectorSockets + web.reduce((sum, p) => sum + fds(p.pid), 0),
    threads: status(core).threads + web.reduce((sum, p) => sum + p.threads, 0),
    children: others.length,
    childNames: others.map((p) => p.name),
    zombies: below.filter((p) => p.state === 'Z').map((p) => `${p.pid} ${p.name}`),
  };
}

// Collects the garbage of every page first, so a sample measures what is kept, not what waits.
async function settledSample() {
  for (const d of disturbances) await d.hold();
  for (const target of await session.targets()) {
    const connection = await session.connect(target.socket);
    await session.send(connection, 'Heap.gc', {}).catch(() => {});
  }
  // An attached inspector keeps records of its own in the page; detached, it measures the page alone.
  if (detachInspector) session.disconnect();
  await sleep(SETTLE_MS);
  const taken = sample();
  for (const d of disturbances) d.release();
  return taken;
}

// The notch page's JavaScript heap, from the inspector's snapshot: its size and the objects of each
// kind ({total MiB, count, kinds: {name: {count, bytes}}}). Taken after a figure, as it allocates.
async function heapSummary() {
  const target = await session.target(MAIN_PAGE);
  const connection = await session.connect(target.socket);
  const { snapshotData } = await session.send(connection, 'Heap.snapshot', {}, 120000);
  if (detachInspector) session.disconnect();
  const data = JSON.parse(snapshotData);
  // Version 2 nodes: id, size, class name index, flags.
  const kinds = {};
  let bytes = 0;
  for (let i = 0; i < data.nodes.length; i += 4) {
    const name = data.nodeClassNames[data.nodes[i + 2]];
    const kind = (kinds[name] ??= { count: 0, bytes: 0 });
    kind.count++;
    kind.bytes += data.nodes[i + 1];
    bytes += data.nodes[i + 1];
  }
  return { totalMiB: bytes / 1048576, count: data.nodes.length / 4, kinds };
}

function showHeapGrowth(first, last) {
  console.log(`JavaScript heap: ${first.totalMiB.toFixed(2)} MiB in ${first.count} objects, then ${last.totalMiB.toFixed(2)} MiB in ${last.count}`);
  const rows = Object.entries(last.kinds).map(([name, kind]) => {
    const before = first.kinds[name] ?? { count: 0, bytes: 0 };
    return { name, count: kind.count - before.count, bytes: kind.bytes - before.bytes };
  }).sort((a, b) => b.bytes - a.bytes).slice(0, 12);
  for (const row of rows) console.log(`  ${row.name}: ${row.count >= 0 ? '+' : ''}${row.count} objects, ${(row.bytes / 1024).toFixed(1)} KiB`);
}

// WebKit's latest account of the notch page's memory by kind, in MiB, while SOAK_CATEGORIES is on.
let latestCategories;
async function trackCategories() {
  const target = await session.target(MAIN_PAGE);
  const connection = await session.connect(target.socket);
  connection.onEvent = (event) => {
    if (event.method !== 'Memory.trackingUpdate') return;
    latestCategories = Object.fromEntries(event.params.event.categories.map((c) => [c.type, c.size / 1048576]));
  };
  await session.send(connection, 'Memory.startTracking', {});
}
const showCategories = () => (latestCategories
  ? `; page by kind (MiB): ${Object.entries(latestCategories).map(([kind, mib]) => `${kind} ${mib.toFixed(1)}`).join(', ')}`
  : '');

const show = (s) => `PSS core ${s.corePssMiB.toFixed(1)} MiB, web ${s.webPssMiB.toFixed(1)} MiB (${s.webProcesses} process${s.webProcesses === 1 ? '' : 'es'}); `
  + `private dirty core ${s.coreMiB.toFixed(1)} MiB, web ${s.webMiB.toFixed(1)} MiB; `
  + `network ${s.networkMiB.toFixed(1)} MiB, fds ${s.fds} (core ${s.coreFds - s.inspectorSockets}; the test's inspector sockets ${s.inspectorSockets} besides), threads ${s.threads}, children ${s.children}${s.children ? ` (${s.childNames.join(', ')})` : ''}, `
  + `zombies ${s.zombies.length}${showCategories()}`;

let failed = false;
try {
  await session.startOverlay();
  if (backend === 'script') changeTrack(0);
  // The panel shows the track: the page has heard it.
  await waitFor(() => session.evaluate(MAIN_PAGE, `document.body.innerText.includes('Track')`), { what: 'the first track in the page' });
  // A script to run in the notch page before the soak, for trying out where memory goes (after the
  // first track, so that it may hide what shows the track).
  if (process.env.SOAK_PAGE_SCRIPT) await session.evaluate(MAIN_PAGE, process.env.SOAK_PAGE_SCRIPT);
  if (categories) await trackCategories();
  if (detachInspector) session.disconnect();

  let n = 0;
  let onNotch = false;
  let clicks = 0;
  const trackTimer = fixedTrack ? undefined : setInterval(() => changeTrack(++n), TRACK_EVERY_MS);
  if (pointerOn) session.movePointer(...ON_NOTCH);
  const pointerTimer = setInterval(() => {
    if (pointerOn && slowPlayer) void clickPanelButton(++clicks);
    if (pointerAway || pointerOn) return;
    onNotch = !onNotch;
    session.movePointer(...(onNotch ? ON_NOTCH : AWAY));
    if (onNotch && slowPlayer) void clickPanelButton(++clicks);
  }, POINTER_EVERY_MS);
  if (coverFlood) disturbances.push(new Disturbance('cover bursts', BURST_EVERY_MS, coverBurst));
  if (slowPlayer) disturbances.push(new Disturbance('presses on the slow player', PRESS_EVERY_MS, pressSlowPlayer));
  if (pageCrashes) disturbances.push(new Disturbance('page crashes', CRASH_EVERY_MS, crashPage));
  for (const d of disturbances) d.start();

  await sleep(WARM_UP_MS);
  const first = await settledSample();
  console.log(`soak: ${minutes} min on the ${backend} backend, ${fixedTrack ? 'one track throughout' : `a track change every ${TRACK_EVERY_MS} ms`}, ${pointerAway ? 'the pointer away from the notch' : pointerOn ? 'the pointer on the notch' : `the pointer on or off the notch every ${POINTER_EVERY_MS} ms`}`
    + `${detachInspector ? ', the inspector detached between the figures' : ''}`
    + `${coverFlood ? `, a burst of ${BURST.changes} changes ${BURST.everyMs} ms apart with 1 MiB covers every ${BURST_EVERY_MS / 1000} s and a cover bomb after every ${BOMB_EVERY_BURSTS}th` : ''}`
    + `${slowPlayer ? `, a player answering its controls after ${PLAYER_DELAY_S} s, pressed every ${PRESS_EVERY_MS / 1000} s` : ''}`
    + `${pageCrashes ? `, the pages' web process killed every ${CRASH_EVERY_MS / 1000} s` : ''}`);
  console.log(`start: ${show(first)}${await modeFigures()}`);
  const firstHeap = heapSnapshots ? await heapSummary() : undefined;
  const startedAt = Date.now();
  const endAt = startedAt + minutes * 60000 - WARM_UP_MS;
  while (Date.now() < endAt) {
    await sleep(Math.min(60000, endAt - Date.now()));
    if (session.exit) throw new Error(`the program ended: ${JSON.stringify(session.exit)}\n${session.stderr}`);
    const s = sample();
    console.log(`${((Date.now() - startedAt) / 60000).toFixed(1)} min: ${show(s)}${await modeFigures()}`);
  }
  clearInterval(trackTimer);
  clearInterval(pointerTimer);
  for (const d of disturbances) await d.stop();
  const last = await settledSample();
  console.log(`end:   ${show(last)}${await modeFigures()}`);
  if (firstHeap) showHeapGrowth(firstHeap, await heapSummary());
  const heard = await session.evaluate(MAIN_PAGE, `document.body.innerText`);
  console.log(`${n} track changes sent; the page shows ${JSON.stringify(heard.split('\n').find((line) => /^(Track|Flood|Bomb) /.test(line)) ?? '')}`);
  if (coverFlood) {
    const bursts = disturbances.find((d) => d.name === 'cover bursts').count;
    console.log(`cover flood: ${bursts} bursts of ${BURST.changes} changes, ${flood.bombs} bombs sent, ${refusedBombs()} refused by the core`);
    // Every bomb sent was a change of cover that stayed a second: the core reads and refuses each.
    if (refusedBombs() < flood.bombs) {
      console.log(`FAIL: ${flood.bombs} bombs sent, only ${refusedBombs()} refused`);
      failed = true;
    }
    if (refusedFloodCovers().length) {
      console.log(`FAIL: flood covers refused: ${refusedFloodCovers().slice(0, 3).join(' | ')}`);
      failed = true;
    }
  }
  if (slowPlayer) {
    const calls = playerCalls();
    const counts = Object.entries(calls.reduce((all, name) => ({ ...all, [name]: (all[name] ?? 0) + 1 }), {})).map(([name, count]) => `${name} ${count}`).join(', ');
    console.log(`slow player: ${slow.presses} presses through the bridge (${slow.answered} answered, the slowest in ${(slow.slowestMs / 1000).toFixed(1)} s, ${slow.errors.length} with an error${slow.errors.length ? `: ${slow.errors.slice(0, 3).join('; ')}` : ''}), `
      + `${slow.clicks} clicks on the panel's buttons (${slow.missedClicks} missed: the panel not open in time); the player was called ${calls.length} times (${counts}); `
      + `get_preferences behind the presses: at most ${Math.max(0, ...slow.preferencesMs)} ms`);
    if (slow.answered < slow.presses) {
      console.log(`FAIL: ${slow.presses - slow.answered} presses never answered`);
      failed = true;
    }
  }
  if (pageCrashes) {
    console.log(`page crashes: ${disturbances.find((d) => d.name === 'page crashes').count}, the slowest recovery ${(crashes.slowestRecoveryMs / 1000).toFixed(1)} s; `
      + `${(session.stderr.match(/^web process of window "main" ended/gm) ?? []).length} ends logged`);
  }

  const minutesRun = (Date.now() - startedAt) / 60000;
  const growth = {
    coreMiB: last.coreMiB - first.coreMiB,
    webMiB: last.webMiB - first.webMiB,
    fds: last.fds - first.fds,
    threads: last.threads - first.threads,
    children: last.children - first.children,
  };
  console.log(`PSS growth: core ${(last.corePssMiB - first.corePssMiB).toFixed(1)} MiB, web ${(last.webPssMiB - first.webPssMiB).toFixed(1)} MiB`);
  console.log(`growth over ${minutesRun.toFixed(1)} min (private dirty): core ${growth.coreMiB.toFixed(1)} MiB (${(growth.coreMiB / minutesRun).toFixed(2)} MiB/min), `
    + `web ${growth.webMiB.toFixed(1)} MiB (${(growth.webMiB / minutesRun).toFixed(2)} MiB/min), fds ${growth.fds}, threads ${growth.threads}, children ${growth.children}`);
  if (growth.fds || last.inspectorSockets !== first.inspectorSockets) {
    console.log(`descriptors by kind, growth: core ${kindsGrowth(first.coreFdKinds, last.coreFdKinds)}; web ${kindsGrowth(first.webFdKinds, last.webFdKinds)}`);
  }
  for (const [name, allowed] of Object.entries(MARGIN)) {
    if (growth[name] > allowed) {
      console.log(`FAIL: ${name} grew by ${growth[name].toFixed(1)}, more than the ${allowed} allowed`);
      failed = true;
    }
  }
  if (last.zombies.length) {
    console.log(`FAIL: zombies left: ${last.zombies.join(', ')}`);
    failed = true;
  }
} catch (error) {
  console.log(`FAIL: ${error.stack ?? error}`);
  failed = true;
} finally {
  await session.stop();
}
console.log(failed ? 'soak failed' : 'soak passed');
process.exit(failed ? 1 : 0);
