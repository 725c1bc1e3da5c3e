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
//
// Run through tests/soak/run.sh, which builds first. Not part of scripts/test.sh.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { NotchSession, MAIN_PAGE, sleep, waitFor } from '../e2e/notch/notch_session.mjs';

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
if (!['away', 'on', undefined].includes(process.env.SOAK_POINTER)) throw new Error(`SOAK_POINTER is "away" or "on", not ${process.env.SOAK_POINTER}`);
if (categories && detachInspector) throw new Error('SOAK_CATEGORIES keeps an inspector attached: not with SOAK_INSPECTOR=detached');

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

// Now playing: track `n` of the run, its cover one of the few drawn.
const track = (n) => ({ title: `Track ${n}`, album: `Album ${n % 7}`, artist: `Artist ${n % 5}`, cover: covers[n % COVERS] });

let player;
async function startPlayer(s) {
  player = s.helper('/usr/bin/python3', [path.join(here, '..', 'e2e', 'fake_mpris_player.py'), 'vlc', JSON.stringify(mprisState(0))],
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

function changeTrack(n) {
  if (backend === 'script') {
    const t = track(n);
    fs.writeFileSync(`${nowPlaying}.new`, `${t.title}|${t.album}|${t.artist}| playing |${n}|file://${t.cover}\n`);
    fs.renameSync(`${nowPlaying}.new`, nowPlaying);
    return;
  }
  session.gdbus('call', '--dest', 'org.mpris.MediaPlayer2.vlc', '--object-path', '/org/mpris/MediaPlayer2',
    '--method', 'com.vellumbar.test.FakePlayer.SetState', JSON.stringify(mprisState(n)));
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
  return {
    corePssMiB: pssMiB(core),
    webPssMiB: web.reduce((sum, p) => sum + pssMiB(p.pid), 0),
    coreMiB: dirtyMiB(core),
    webMiB: web.reduce((sum, p) => sum + dirtyMiB(p.pid), 0),
    networkMiB: network.reduce((sum, p) => sum + pssMiB(p.pid), 0),
    webProcesses: web.length,
    fds: fds(core) + web.reduce((sum, p) => sum + fds(p.pid), 0),
    threads: status(core).threads + web.reduce((sum, p) => sum + p.threads, 0),
    children: others.length,
    childNames: others.map((p) => p.name),
    zombies: below.filter((p) => p.state === 'Z').map((p) => `${p.pid} ${p.name}`),
  };
}

// Collects the garbage of every page first, so a sample measures what is kept, not what waits.
async function settledSample() {
  for (const target of await session.targets()) {
    const connection = await session.connect(target.socket);
    await session.send(connection, 'Heap.gc', {}).catch(() => {});
  }
  // An attached inspector keeps records of its own in the page; detached, it measures the page alone.
  if (detachInspector) session.disconnect();
  await sleep(SETTLE_MS);
  return sample();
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
  + `network ${s.networkMiB.toFixed(1)} MiB, fds ${s.fds}, threads ${s.threads}, children ${s.children}${s.children ? ` (${s.childNames.join(', ')})` : ''}, `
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
  const trackTimer = fixedTrack ? undefined : setInterval(() => changeTrack(++n), TRACK_EVERY_MS);
  if (pointerOn) session.movePointer(...ON_NOTCH);
  const pointerTimer = setInterval(() => {
    if (pointerAway || pointerOn) return;
    onNotch = !onNotch;
    session.movePointer(...(onNotch ? ON_NOTCH : AWAY));
  }, POINTER_EVERY_MS);

  await sleep(WARM_UP_MS);
  const first = await settledSample();
  console.log(`soak: ${minutes} min on the ${backend} backend, ${fixedTrack ? 'one track throughout' : `a track change every ${TRACK_EVERY_MS} ms`}, ${pointerAway ? 'the pointer away from the notch' : pointerOn ? 'the pointer on the notch' : `the pointer on or off the notch every ${POINTER_EVERY_MS} ms`}`
    + `${detachInspector ? ', the inspector detached between the figures' : ''}`);
  console.log(`start: ${show(first)}`);
  const firstHeap = heapSnapshots ? await heapSummary() : undefined;
  const startedAt = Date.now();
  const endAt = startedAt + minutes * 60000 - WARM_UP_MS;
  while (Date.now() < endAt) {
    await sleep(Math.min(60000, endAt - Date.now()));
    if (session.exit) throw new Error(`the program ended: ${JSON.stringify(session.exit)}\n${session.stderr}`);
    const s = sample();
    console.log(`${((Date.now() - startedAt) / 60000).toFixed(1)} min: ${show(s)}`);
  }
  clearInterval(trackTimer);
  clearInterval(pointerTimer);
  const last = await settledSample();
  console.log(`end:   ${show(last)}`);
  if (firstHeap) showHeapGrowth(firstHeap, await heapSummary());
  const heard = await session.evaluate(MAIN_PAGE, `document.body.innerText`);
  console.log(`${n} track changes sent; the page shows ${JSON.stringify(heard.split('\n').find((line) => line.startsWith('Track')) ?? '')}`);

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
