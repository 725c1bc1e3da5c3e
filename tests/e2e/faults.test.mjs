// The outside world's faults, as one table run against the real build/vellumbar under Xvfb:
// a player tool (osascript) that hangs, dies by a signal, floods its output or writes
// invalid UTF-8; no sysctl and no open; an xdg-open that never ends; no home at all; a
// preferences folder the program may not write; a full disk; a player's cover that declares
// gigapixels, and a flood of track changes with large covers; and on the desktop's players: a
// player slow to answer, the pages' web process killed, a burst of track changes with both
// windows open. In every case the program
// keeps running, answers the case's call as the table says, logs a clear line, and then
// still answers every command.
//
// Cases that share a world (the same fakes, user and folders) share one program, started
// for the first of them.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, sleep, waitFor, tmpfsMountSkipReason } from './harness.mjs';
import { png } from './png.mjs';

const PAGE = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
const fakePlayer = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fake_mpris_player.py');
const VLC = 'org.mpris.MediaPlayer2.vlc';
const FOLDER = 'com.vellumbar.Amber-Lagoon';
const NO_FOLDER = 'there is no folder for them (XDG_CONFIG_HOME and HOME are unset, and the user database has no home for this user)';
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Every command once, with valid arguments.
const EVERY_COMMAND = [
  ['get_model_id'], ['get_preferences'], ['set_music_app', { app: 'MUSIC' }], ['get_music_data', { app: 'Music' }],
  ['play'], ['pause'], ['next_track'], ['previous_track'], ['open_music_app'], ['is_preferred_music_app_open'],
  ['open_settings_window'], ['ask_accessibility_permission'], ['open_accessibility_automation'], ['hide_notch'],
  ['screenshot'], ['display_tools'], ['get_launch_at_login'], ['set_launch_at_login', { enabled: false }],
];

const sh = (body) => body.trim();

// The worlds: how the program is started.
const worlds = {
  // The scripting backend with nothing on PATH but the fakes: no sysctl, no open. The fake
  // osascript does what the file `osascript-mode` says; xdg-open never ends.
  tools: () => {
    const session = new Session({ env: { VELLUMBAR_MEDIA_BACKEND: 'script' } });
    const mode = path.join(session.tmp, 'osascript-mode');
    session.options.env.PATH = session.fakeDir;
    session.options.env.OSASCRIPT_MODE = mode;
    session.fake('osascript', sh(`
case "$(/usr/bin/cat "$OSASCRIPT_MODE" 2>/dev/null)" in
  hang) case "$2" in *"to play") exec /usr/bin/sleep 600;; esac ;;
  signal) kill -SEGV $$ ;;
  flood) exec /usr/bin/head -c 10000000 /dev/zero ;;
  invalid)
    if [ "$1" = -l ]; then printf 'Song\\377|Album|Artist| playing |1|\\n'; exit 0; fi
    printf 'execution error: \\377\\376 broken (-1)\\n' >&2; exit 1 ;;
esac
exit 0`));
    session.fake('xdg-open', 'exec /usr/bin/sleep 600');
    session.setMode = (value) => fs.writeFileSync(mode, value);
    return session;
  },
  // A user the system has no account for, and no HOME nor XDG_CONFIG_HOME: nowhere to keep
  // files. Without an account no bus can be started for it either.
  nohome: () => {
    const session = asOtherUser(new Session(), '54321', { HOME: null, DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' });
    session.fake('sysctl', 'echo "hw.model: Mac15,3"');
    return session;
  },
  // The preferences folder exists with a record in it, but the user may not write there.
  readonly: () => {
    const session = asOtherUser(new Session(), 'nobody', {});
    session.fake('sysctl', 'echo "hw.model: Mac15,3"');
    const folder = path.join(session.home, '.config', FOLDER);
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'preferences.json'), '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": false\n}');
    fs.chmodSync(folder, 0o555);
    session.checkedFile = path.join(folder, 'preferences.json');
    return session;
  },
  // A music player on the session's bus (withPlayer).
  player: () => withPlayer(new Session()),
  // The preferences live on a file system with no space left (a small tmpfs).
  fulldisk: () => {
    const session = new Session();
    session.fake('sysctl', 'echo "hw.model: Mac15,3"');
    const config = path.join(session.tmp, 'full');
    fs.mkdirSync(config);
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=64k,mode=0755', 'tmpfs', config]);
    session.mounted = config;
    fs.mkdirSync(path.join(config, FOLDER));
    fs.writeFileSync(path.join(config, FOLDER, 'preferences.json'), '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": true\n}');
    // Fill what is left; the last write fails once the disk is full.
    try {
      fs.writeFileSync(path.join(config, 'filler'), Buffer.alloc(1024 * 1024));
    } catch (error) {
      if (error.code !== 'ENOSPC') throw error;
    }
    session.options.env = { XDG_CONFIG_HOME: config };
    session.checkedFile = path.join(config, FOLDER, 'preferences.json');
    return session;
  },
};

// The music player of the cover cases: a fake MPRIS player on the session's bus, the
// desktop's music player chosen and the permission given.
function withPlayer(session) {
  const folder = path.join(session.home, '.config', FOLDER);
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'preferences.json'), '{"music_app":"MUSIC","accessibility_permission":true}');
  session.options.beforeProgram = async (s) => {
    s.player = s.helper('/usr/bin/python3', [fakePlayer, 'vlc',
      JSON.stringify({ status: 'Playing', metadata: { 'xesam:title': 'First' } })], { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
    await waitFor(() => s.player.output().includes('ready'), { timeout: 10000, what: 'the fake player' });
  };
  session.setPlayer = (state) => session.gdbus('call', '--dest', 'org.mpris.MediaPlayer2.vlc', '--object-path',
    '/org/mpris/MediaPlayer2', '--method', 'com.vellumbar.test.FakePlayer.SetState', JSON.stringify(state));
  return session;
}

// The core's private dirty memory in MiB: what it alone holds and has written.
const dirtyMiB = (pid) => Number(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Private_Dirty:\s+(\d+) kB/m)[1]) / 1024;

// The flood: changes of track as fast as the player can send them, each with a cover of
// 1 MiB (512 × 512, stored), three covers in turn.
const FLOOD_CHANGES = 3000;
// What the flood may leave in the core, and what it may take while it lasts: the scaled
// covers and the records are tens of KiB, so this is the allocator's slack, not a queue.
const FLOOD_MARGIN_MIB = 48;
const FLOOD_PEAK_MIB = 128;

// The web processes below `pid` (WebKit may start them through a sandbox helper).
function webProcesses(pid) {
  const parents = new Map();
  const names = new Map();
  for (const entry of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      names.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      parents.set(Number(entry), Number(stat.slice(close + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const below = (child) => {
    for (let p = parents.get(child); p; p = parents.get(p)) if (p === pid) return true;
    return false;
  };
  return [...names].filter(([child, name]) => name.startsWith('WebKitWebProces') && below(child)).map(([child]) => child);
}

async function flood(session, { pageStopped = false } = {}) {
  const covers = [0, 1, 2].map((n) => {
    const file = path.join(session.tmp, `flood-${n}.png`);
    fs.writeFileSync(file, png(512, 512, { colour: [n * 80, 128, 192, 255] }));
    return `file://${file}`;
  });
  const pid = session.program.pid;
  session.dirtyBefore = dirtyMiB(pid);
  session.dirtyPeak = session.dirtyBefore;
  const sampler = setInterval(() => { session.dirtyPeak = Math.max(session.dirtyPeak, dirtyMiB(pid)); }, 50);
  const done = session.player.output().split('flood done').length;
  // A page that takes nothing: its web process stopped while the flood lasts.
  const stopped = pageStopped ? webProcesses(pid) : [];
  if (pageStopped) assert.ok(stopped.length > 0, 'the notch page has a web process');
  for (const web of stopped) process.kill(web, 'SIGSTOP');
  session.setPlayer({ flood: { changes: FLOOD_CHANGES, every_ms: 0, covers } });
  try {
    await waitFor(() => session.player.output().split('flood done').length > done, { timeout: 60000, what: 'the flood to end' });
    for (const web of stopped) process.kill(web, 'SIGCONT');
    // The core has read the player's signals up to the last.
    await waitFor(async () => (await session.call(PAGE, 'get_music_data', { app: 'Music' })).value?.track_name === `Flood ${FLOOD_CHANGES - 1}`,
      { timeout: 30000, what: 'the core to have the last track' });
  } finally {
    for (const web of stopped) process.kill(web, 'SIGCONT');
    clearInterval(sampler);
    console.log(`cover flood: core private dirty ${session.dirtyBefore.toFixed(1)} MiB before, ${session.dirtyPeak.toFixed(1)} MiB at most during it`);
  }
}

// The desktop's players: a fake VLC on the session's private bus, playing, and the program
// following it. `setStates` gives it states in turn over one bus connection, as fast as it answers.
worlds.players = () => {
  const session = new Session({
    beforeProgram: async (s) => {
      s.player = s.helper('/usr/bin/python3', [fakePlayer, 'vlc', JSON.stringify({ status: 'Playing', metadata: { 'xesam:title': 'Track 0', 'xesam:artist': ['Artist'] } })],
        { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
      await waitFor(() => s.player.output().includes('ready'), { timeout: 10000, what: 'the fake player' });
    },
  });
  const config = path.join(session.home, '.config', FOLDER);
  fs.mkdirSync(config, { recursive: true });
  fs.writeFileSync(path.join(config, 'preferences.json'), '{"music_app":"MUSIC","accessibility_permission":true}');
  session.setStates = (states) => execFileSync('/usr/bin/python3', ['-c', `import dbus, json, sys
player = dbus.Interface(dbus.SessionBus().get_object('${VLC}', '/org/mpris/MediaPlayer2'), 'com.vellumbar.test.FakePlayer')
for state in json.loads(sys.argv[1]):
    player.SetState(json.dumps(state))
`, JSON.stringify(states)], { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: session.busAddress }, stdio: ['ignore', 'ignore', 'inherit'] });
  session.playerCalls = () => {
    const text = session.gdbus('call', '--dest', VLC, '--object-path', '/org/mpris/MediaPlayer2', '--method', 'com.vellumbar.test.FakePlayer.Calls');
    return JSON.parse(text.slice(text.indexOf("'") + 1, text.lastIndexOf("'")));
  };
  return session;
};

// In a page: the "storage" events for "music" counted from now on.
const countMusicStorage = `(() => {
  window.__musicChanges = 0;
  if (!window.__countingMusic) window.addEventListener('storage', (event) => { if (event.key === 'music') window.__musicChanges++; });
  window.__countingMusic = true;
  return true;
})()`;
const shownTitle = `document.querySelector('[data-testid="title"]')?.textContent ?? null`;

// Runs the program as `user` (a name or a number), through setpriv. `env` entries that are
// null are removed from its environment.
function asOtherUser(session, user, env) {
  const wrapper = path.join(session.tmp, 'as-other-user');
  // A copy the user can reach wherever the build folder is.
  const program = path.join(session.tmp, 'vellumbar');
  fs.copyFileSync(session.options.program, program);
  fs.chmodSync(program, 0o755);
  const unset = Object.entries(env).filter(([, value]) => value === null).map(([name]) => `-u ${name}`).join(' ');
  const ids = /^\d+$/.test(user) ? [user, user] : [execFileSync('id', ['-u', user], { encoding: 'utf8' }).trim(), execFileSync('id', ['-g', user], { encoding: 'utf8' }).trim()];
  fs.writeFileSync(wrapper, `#!/bin/sh\nexec /usr/bin/env ${unset} /usr/bin/setpriv --reuid=${ids[0]} --regid=${ids[1]} --clear-groups '${program}'\n`, { mode: 0o755 });
  session.options.program = wrapper;
  session.options.env = Object.fromEntries(Object.entries(env).filter(([, value]) => value !== null));
  // The user reaches the session's files: the fakes, their call logs, its own HOME and runtime folder.
  fs.chmodSync(session.tmp, 0o711);
  fs.chmodSync(session.callDir, 0o777);
  for (const dir of [session.home, session.runtimeDir]) fs.chownSync(dir, Number(ids[0]), Number(ids[1]));
  if (env.DBUS_SESSION_BUS_ADDRESS === undefined) {
    // The session's bus, run as the user, so the user may connect to it.
    session.startBus = async function startBus() {
      const out = execFileSync('setpriv', [`--reuid=${ids[0]}`, `--regid=${ids[1]}`, '--clear-groups', 'dbus-daemon', '--session', '--fork', '--print-address=1', '--print-pid=1'], { encoding: 'utf8', cwd: '/' }).trim().split('\n');
      this.busAddress = out[0];
      this.busPid = Number(out[1]);
    };
  }
  return session;
}

const cannotMount = tmpfsMountSkipReason();
if (cannotMount) console.log(`skipping the full-disk case: ${cannotMount}`);
const deviceTreeHere = fs.existsSync('/sys/firmware/devicetree/base/compatible') && 'this machine has a device tree, which names its board';
const cannotSwitchUser = process.getuid?.() !== 0 && 'running the program as another user needs root';
if (cannotSwitchUser) console.log(`skipping the cases of other users: ${cannotSwitchUser}`);

// The table: the world, what the case changes, the call that meets the fault, what it answers
// (a value, a pattern, or a test of the value), the line the program writes (standard output
// and error together) and what else is checked after it.
const cases = [
  {
    name: 'osascript hangs', world: 'tools', arrange: (s) => s.setMode('hang'),
    call: ['play'], reply: { ok: false, error: /^osascript did not finish within 10 s/ },
    log: /^play failed: osascript did not finish within 10 s/m,
  },
  {
    name: 'osascript dies by a signal', world: 'tools', arrange: (s) => s.setMode('signal'),
    call: ['pause'], reply: { ok: false, error: 'osascript was killed by a signal' },
    log: /^pause failed: osascript was killed by a signal$/m,
  },
  {
    name: 'osascript prints 10 MB', world: 'tools', arrange: (s) => s.setMode('flood'),
    call: ['next_track'], reply: { ok: false, error: 'osascript wrote more than 1 MiB to its standard output and was stopped' },
    log: /^next_track failed: osascript wrote more than 1 MiB to its standard output and was stopped$/m,
  },
  {
    name: 'osascript prints invalid UTF-8', world: 'tools', arrange: (s) => s.setMode('invalid'),
    call: ['previous_track'], reply: { ok: false, error: 'execution error: \uFFFD\uFFFD broken (-1)\n' },
    log: /^previous_track failed: execution error: \uFFFD\uFFFD broken \(-1\)$/m,
    more: [[['get_music_data', { app: 'Music' }], { ok: false, error: 'Failed to convert output to string' }]],
  },
  {
    // Without sysctl the device tree is asked next; a machine that has one answers from it.
    name: 'sysctl is missing', world: 'tools', arrange: (s) => s.setMode('ok'), skip: deviceTreeHere,
    call: ['get_model_id'], reply: { ok: true, value: 'Unknown Mac Device' },
    log: /^Cannot read the machine's model \(sysctl hw\.model\): Failed to execute child process “sysctl” \(No such file or directory\); the device tree names no board \(cannot open \/sys\/firmware\/devicetree\/base\/compatible: No such file or directory\); using "Unknown Mac Device"$/m,
  },
  {
    name: 'open is missing', world: 'tools',
    call: ['open_accessibility_automation'], reply: { ok: true, value: null },
    log: /^Failed to open System Preferences: Failed to execute child process “open” \(No such file or directory\)$/m,
  },
  {
    name: 'xdg-open hangs', world: 'tools',
    call: ['plugin:shell|open', { path: 'https://example.org/' }], reply: { ok: true, value: null },
    log: /^xdg-open still runs after 10 s; taken as the handler running in the foreground, and left to run$/m,
  },
  {
    name: 'HOME is unset and the user has no account', world: 'nohome', skip: cannotSwitchUser,
    call: ['set_music_app', { app: 'spotify' }], reply: { ok: false, error: `Failed to save the preferences: ${NO_FOLDER}` },
    log: new RegExp(`^Cannot read the preferences: ${escape(NO_FOLDER)}; using the defaults, kept in memory only$`, 'm'),
    more: [[['get_preferences'], { ok: true, value: { music_app: 'SPOTIFY', accessibility_permission: false } }]],
  },
  {
    name: 'the preferences folder cannot be written', world: 'readonly', skip: cannotSwitchUser,
    call: ['set_music_app', { app: 'music' }], reply: { ok: false, error: /^Failed to save the preferences to .*preferences\.json: .*Permission denied/ },
    log: /^Failed to save the preferences to .*preferences\.json: .*Permission denied/m,
    more: [[['get_preferences'], { ok: true, value: { music_app: 'MUSIC', accessibility_permission: false } }]],
    file: '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": false\n}',
  },
  {
    name: 'the disk is full', world: 'fulldisk', skip: cannotMount,
    call: ['set_music_app', { app: 'music' }], reply: { ok: false, error: /^Failed to save the preferences to .*preferences\.json: .*No space left on device/ },
    log: /^Failed to save the preferences to .*preferences\.json: .*No space left on device/m,
    more: [[['get_preferences'], { ok: true, value: { music_app: 'MUSIC', accessibility_permission: true } }]],
    file: '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": true\n}',
  },
  {
    // 20,000 × 20,000 declared by a file of a few KiB: refused before a pixel is decoded.
    name: 'cover bomb', world: 'player',
    arrange: (s) => {
      const bomb = path.join(s.tmp, 'bomb.png');
      fs.writeFileSync(bomb, png(20000, 20000, { rows: 64, level: 9 }));
      s.setPlayer({ metadata: { 'xesam:title': 'Bomb', 'mpris:artUrl': `file://${bomb}` } });
    },
    call: ['get_music_data', { app: 'Music' }],
    reply: { ok: true, value: (music) => music.track_name === 'Bomb' && music.artwork_url === '' },
    log: /^Not showing the artwork .*bomb\.png: it is 20000 × 20000 pixels, more than 16777216$/m,
  },
  ...[false, true].map((pageStopped) => ({
    // Thousands of track changes with a local cover of 1 MiB each: each cover file is read
    // once, the page is handed only the newest record, and the core's memory comes back. With
    // the page's web process stopped, nothing gathers for it meanwhile.
    name: pageStopped ? 'cover flood while the page takes nothing' : 'cover flood', world: 'player',
    arrange: (s) => flood(s, { pageStopped }),
    call: ['get_music_data', { app: 'Music' }],
    reply: { ok: true, value: (music) => music.track_name === `Flood ${FLOOD_CHANGES - 1}` && /^data:image\/png;base64,/.test(music.artwork_url) && music.artwork_url.length < 64 * 1024 },
    check: async (s) => {
      assert.doesNotMatch(s.stdout + s.stderr, /Not showing the artwork .*flood-/, 'every flood cover was shown');
      // The page shows the last track: the deliveries it did not take were dropped, not queued.
      await waitFor(async () => (await s.evaluate(PAGE, `JSON.parse(localStorage.getItem('music') ?? '{}').track_name`)) === `Flood ${FLOOD_CHANGES - 1}`,
        { timeout: 20000, what: 'the page to show the last track' });
      const after = await waitFor(() => {
        const now = dirtyMiB(s.program.pid);
        return now - s.dirtyBefore <= FLOOD_MARGIN_MIB ? now : undefined;
      }, { timeout: 10000, what: `the core's private dirty memory to be within ${FLOOD_MARGIN_MIB} MiB of its ${s.dirtyBefore.toFixed(1)} MiB before the flood` }).catch((error) => {
        throw new Error(`${error.message}; it is ${dirtyMiB(s.program.pid).toFixed(1)} MiB, at most ${s.dirtyPeak.toFixed(1)} MiB during it`);
      });
      console.log(`cover flood: core private dirty ${after.toFixed(1)} MiB after it`);
      assert.ok(s.dirtyPeak - s.dirtyBefore <= FLOOD_PEAK_MIB, `the core's private dirty memory rose by ${(s.dirtyPeak - s.dirtyBefore).toFixed(1)} MiB during the flood (at most ${FLOOD_PEAK_MIB})`);
    },
  })),
  // The desktop's players. A play the player answers after 3 s holds only the player's own
  // commands: get_preferences, an in-order command of another queue, answers meanwhile.
  {
    name: 'the player answers slowly', world: 'players',
    arrange: async (s) => {
      s.setStates([{ delay: { Play: 3 } }]);
      const before = s.playerCalls().length;
      s.slowPlay = s.call(PAGE, 'play').then((answer) => { s.slowPlayAnswered = true; return answer; });
      await waitFor(() => s.playerCalls().length > before, { what: 'Play to reach the player' });
    },
    call: ['get_preferences'], reply: { ok: true, value: { music_app: 'MUSIC', accessibility_permission: true } },
    check: async (s) => {
      assert.equal(s.slowPlayAnswered, undefined, 'get_preferences answered only after the slow play');
      assertReply(await s.slowPlay, { ok: true, value: null }, 'the slow play');
      s.setStates([{ delay: {} }]);
    },
  },
  {
    // The notch page and the settings window through a burst of track changes: both end on
    // the current record, and local storage carries no "music" between them once it is over.
    name: 'a burst of track changes with both windows open', world: 'players',
    arrange: async (s) => {
      assert.equal((await s.call(PAGE, 'open_settings_window')).ok, true);
      await s.target(SETTINGS);
      s.setStates(Array.from({ length: 30 }, (_, n) => ({ metadata: { 'xesam:title': `Burst ${n + 1}`, 'xesam:artist': ['Artist'] } })));
    },
    call: ['get_music_data', { app: 'Music' }],
    reply: { ok: true, value: { track_name: 'Burst 30', album_name: '', artist_name: 'Artist', artwork_url: '', track_number: '', player_state: 'playing', can_go_previous: true, can_go_next: true } },
    check: async (s) => {
      for (const page of [PAGE, SETTINGS]) {
        await waitFor(async () => (await s.evaluate(page, shownTitle)) === 'Burst 30', { what: `${page} to show the last track` });
        await s.evaluate(page, countMusicStorage);
      }
      await sleep(2000);  // a quiet spell in which an echo between the windows would show
      assert.deepEqual([await s.evaluate(PAGE, 'window.__musicChanges'), await s.evaluate(SETTINGS, 'window.__musicChanges')], [0, 0],
        '"music" storage events after the burst (notch, settings)');
    },
  },
  {
    // As a crash or an out-of-memory kill would end it: the pages load again in a new process.
    name: 'the pages\' web process is killed', world: 'players',
    arrange: async (s) => {
      const [pid] = await waitFor(() => { const all = webProcesses(s.program.pid); return all.length ? all : undefined; }, { what: 'a web process' });
      process.kill(pid, 'SIGKILL');
      s.disconnect();
      await waitFor(async () => {
        const live = webProcesses(s.program.pid);
        if (!live.length || live.includes(pid)) return false;
        return (await s.evaluate(PAGE, 'document.readyState', { timeout: 2000 }).catch(() => null)) === 'complete';
      }, { timeout: 30000, what: 'the notch page in a new web process' });
    },
    call: ['get_music_data', { app: 'Music' }],
    reply: { ok: true, value: { track_name: 'Burst 30', album_name: '', artist_name: 'Artist', artwork_url: '', track_number: '', player_state: 'playing', can_go_previous: true, can_go_next: true } },
    log: /^web process of window "main" ended \(crashed\)$/m,
    check: async (s) => {
      await waitFor(async () => (await s.evaluate(PAGE, shownTitle)) === 'Burst 30', { what: 'the new page to show the track' });
    },
  },
];

const running = new Map();  // world → started session
async function sessionFor(world) {
  if (!running.has(world)) {
    const session = worlds[world]();
    running.set(world, session);
    await session.start();
    await session.target(PAGE, 30000);
  }
  return running.get(world);
}

after(async () => {
  for (const session of running.values()) {
    // Detached at once; the program keeps what it has open until it ends.
    if (session.mounted) execFileSync('umount', ['-l', session.mounted]);
    await session.stop();
  }
});

function assertReply(reply, expected, what) {
  assert.equal(reply.ok, expected.ok, `${what}: ${JSON.stringify(reply)}`);
  const [field, value] = expected.ok ? ['value', expected.value] : ['error', expected.error];
  if (typeof value === 'function') assert.ok(value(reply[field]), `${what}: ${JSON.stringify(reply[field]).slice(0, 400)}`);
  else if (value instanceof RegExp) assert.match(reply[field], value, what);
  else assert.deepEqual(reply[field], value, what);
}

for (const c of cases) {
  test(c.name, { skip: c.skip || false }, async () => {
    const session = await sessionFor(c.world);
    try {
      await runCase(c, session);
    } catch (error) {
      console.log(`the program's output so far:\n${(session.stdout + session.stderr).slice(-4000)}`);
      throw error;
    }
  });
}

async function runCase(c, session) {
  {
    await c.arrange?.(session);
    const [cmd, args] = c.call;
    assertReply(await session.call(PAGE, cmd, args ?? {}, { timeout: 30000 }), c.reply, cmd);
    for (const [[moreCmd, moreArgs], expected] of c.more ?? []) assertReply(await session.call(PAGE, moreCmd, moreArgs ?? {}), expected, moreCmd);
    if (c.log) await waitFor(() => c.log.test(session.stdout + session.stderr), { timeout: 5000, what: `the line ${c.log}` });
    if (c.file) assert.equal(fs.readFileSync(session.checkedFile, 'utf8'), c.file, 'the file on disk is the old record');
    await c.check?.(session);

    // Still running, and every command is answered: a value or an error with a text.
    assert.equal(session.exit, null, `the program ended: ${session.stderr}`);
    // A call still unanswered after 40 s is named rather than waited for.
    const replies = await session.evaluateJson(PAGE, `Promise.all(${JSON.stringify(EVERY_COMMAND)}.map(([cmd, args], n) => new Promise((resolve) => {
      const id = 'every-' + n + '-' + Math.random();
      const timer = setTimeout(() => resolve({ ok: false, unanswered: true }), 40000);
      const onReply = (e) => {
        const reply = JSON.parse(e.detail);
        if (reply.id !== id) return;
        document.removeEventListener('vellumbar:reply', onReply);
        clearTimeout(timer);
        resolve(reply);
      };
      document.addEventListener('vellumbar:reply', onReply);
      document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd, args: args ?? {} }) }));
    })))`, { timeout: 60000 });
    replies.forEach((reply, n) => {
      assert.ok(reply.ok || (typeof reply.error === 'string' && reply.error.trim() !== ''), `${EVERY_COMMAND[n][0]}: ${JSON.stringify(reply)}`);
    });
    assert.equal(session.exit, null, `the program ended: ${session.stderr}`);
  }
}
