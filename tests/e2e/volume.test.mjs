// The volume's live activity end to end: a real PulseAudio daemon (run as an unprivileged user,
// as it refuses root) with two null outputs, driven by pactl while the real program runs. The
// notch page's activity row shows each change the program saw, and none for what it did not:
// its first reading, a new default output, the server killed and started again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { Session, waitFor } from './harness.mjs';
import { idleWakeups, peeksSoFar, recordPeeks } from './activity_peeks.mjs';

const PAGE = 'vellumbar://localhost/';

function which(program) {
  try {
    execFileSync('sh', ['-c', `command -v ${program}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

const skip = !which('pulseaudio') || !which('pactl') ? 'pulseaudio and pactl are not installed (scripts/install-deps.sh)' : false;

let session;
let daemon;
let soundDir;
let socket;
let owner;

// PulseAudio refuses to run as root: as root the daemon runs as nobody in folders it owns.
function daemonOwner() {
  if (process.getuid() !== 0) return { uid: process.getuid(), gid: process.getgid(), prefix: [] };
  const uid = Number(execFileSync('id', ['-u', 'nobody'], { encoding: 'utf8' }).trim());
  const gid = Number(execFileSync('id', ['-g', 'nobody'], { encoding: 'utf8' }).trim());
  return { uid, gid, prefix: ['setpriv', `--reuid=${uid}`, `--regid=${gid}`, '--clear-groups'] };
}

function pactl(...args) {
  return execFileSync('pactl', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, PULSE_SERVER: `unix:${socket}` } });
}

async function startDaemon() {
  const script = path.join(soundDir, 'default.pa');
  fs.writeFileSync(script, [
    `load-module module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    'load-module module-null-sink sink_name=one',
    'load-module module-null-sink sink_name=two',
    'set-default-sink one',
    '',
  ].join('\n'));
  const [command, ...args] = [...owner.prefix, 'pulseaudio', '--daemonize=no', '--system=false', '-n', '-F', script,
    '--exit-idle-time=-1', '--use-pid-file=no', '--realtime=no', '--high-priority=no', '--disable-shm=yes',
    '--log-target=stderr'];
  const env = { ...process.env, HOME: path.join(soundDir, 'home'), XDG_RUNTIME_DIR: path.join(soundDir, 'runtime'),
    XDG_CONFIG_HOME: path.join(soundDir, 'home', '.config'), DBUS_SESSION_BUS_ADDRESS: 'disabled:' };
  daemon = spawn(command, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  daemon.stderr.on('data', (d) => (log += d));
  daemon.log = () => log;
  await waitFor(() => {
    if (daemon.exitCode !== null) throw new Error(`pulseaudio ended: ${log}`);
    try {
      pactl('info');
      return true;
    } catch {
      return false;
    }
  }, { timeout: 20000, what: 'pulseaudio to answer' });
}

async function killDaemon() {
  const ended = new Promise((resolve) => daemon.once('exit', resolve));
  daemon.kill('SIGKILL');
  await ended;
}

// The program is the daemon's client (its connection, and so its baseline, is made).
const programConnected = () =>
  waitFor(() => pactl('list', 'clients').includes('VellumBar'), { timeout: 20000, what: 'the program to connect to pulseaudio' });

async function peeksReach(expected) {
  return waitFor(async () => {
    const peeks = await peeksSoFar(session, PAGE);
    return peeks.length >= expected.length && peeks;
  }, { timeout: 15000, what: `the peeks ${expected.join(', ')}` });
}

before(async () => {
  if (skip) return;
  owner = daemonOwner();
  soundDir = fs.mkdtempSync('/tmp/vellumbar-pulse-');
  for (const dir of ['home', 'home/.config', 'runtime']) fs.mkdirSync(path.join(soundDir, dir), { mode: 0o700 });
  for (const dir of ['', 'home', 'home/.config', 'runtime']) fs.chownSync(path.join(soundDir, dir), owner.uid, owner.gid);
  socket = path.join(soundDir, 'native');
  await startDaemon();
  pactl('set-sink-volume', 'one', '40%');
  // No system bus at all: the battery's watch has nothing to follow (and the machine's own is not used).
  session = new Session({ env: { PULSE_SERVER: `unix:${socket}`, DBUS_SYSTEM_BUS_ADDRESS: `unix:path=${soundDir}/no-system-bus` } });
  await session.start();
  await session.target(PAGE);
  await recordPeeks(session, PAGE);
  await programConnected();
});

after(async () => {
  await session?.stop();
  if (daemon && daemon.exitCode === null) await killDaemon();
  if (soundDir) fs.rmSync(soundDir, { recursive: true, force: true });
});

test('volume and mute changes peek with their icon and level; a new default output and a restarted server do not', { skip }, async () => {
  // The level the program found at its start showed nothing.
  assert.deepEqual(await peeksSoFar(session, PAGE), []);

  pactl('set-sink-volume', 'one', '65%');
  assert.deepEqual(await peeksReach(['volume:high:65']), ['volume:high:65']);
  pactl('set-sink-volume', 'one', '20%');
  pactl('set-sink-mute', 'one', '1');
  const muted = ['volume:high:65', 'volume:low:20', 'volume:muted:0'];
  assert.deepEqual(await peeksReach(muted), muted);

  // Another default output, at its own level: a baseline. Its next change is the next peek.
  pactl('set-default-sink', 'two');
  pactl('set-sink-volume', 'two', '30%');
  const onTwo = [...muted, 'volume:low:30'];
  assert.deepEqual(await peeksReach(onTwo), onTwo);

  // The server killed: said once; started again (its outputs at their own levels): no peek,
  // and changes peek again once the program has reconnected.
  await killDaemon();
  await waitFor(() => session.stderr.includes('Lost the sound server'), { timeout: 10000, what: 'the loss to be said' });
  await startDaemon();
  await programConnected();
  pactl('set-sink-volume', 'one', '80%');
  const resumed = [...onTwo, 'volume:high:80'];
  assert.deepEqual(await peeksReach(resumed), resumed);
  assert.equal(session.stderr.split('Lost the sound server').length - 1, 1, session.stderr);
  assert.equal(session.exit, null, 'the program still runs');
});

test('the volume switch turned off in the settings ends the watch, and on again starts from a baseline', { skip }, async () => {
  const before = (await peeksSoFar(session, PAGE)).length;
  await session.evaluate(PAGE, `(localStorage.setItem('liveActivities', '{"volume":false,"battery":true}'), true)`);
  // The storage change reaches the notch page only from another window: tell the page as the shell would.
  await session.evaluate(PAGE, `(window.dispatchEvent(new StorageEvent('storage', { key: 'liveActivities', newValue: '{"volume":false,"battery":true}' })), true)`);
  await waitFor(() => !pactl('list', 'clients').includes('VellumBar'), { timeout: 10000, what: 'the program to leave pulseaudio' });
  await session.evaluate(PAGE, `(window.dispatchEvent(new StorageEvent('storage', { key: 'liveActivities', newValue: '{"volume":true,"battery":true}' })), true)`);
  await programConnected();
  pactl('set-sink-volume', 'one', '10%');
  const peeks = await peeksReach(new Array(before + 1).fill(''));
  assert.deepEqual(peeks.slice(before), ['volume:low:10']);
});

test('at rest, with both activities on and nothing changing, their threads do not wake', { skip }, async () => {
  for (const name of ['vb-volume', 'vb-battery']) {
    const { threads, wakeups } = await idleWakeups(session.program.pid, name, 3000);
    assert.equal(threads, 1, `one ${name} thread`);
    assert.equal(wakeups, 0, `${name} woke ${wakeups} times in 3 s`);
  }
});
