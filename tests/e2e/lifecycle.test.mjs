// How the real build/vellumbar starts and ends around its session: a runtime folder it cannot
// write, the signals of a logout or Ctrl+C, the session bus and the X server ending under it,
// and a second start while one runs. Every end removes the tray icon's folder and says what
// was lost; a second start leaves the first one in charge.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { Session, freePort, waitFor, tmpfsMountSkipReason } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
const SETTINGS_PAGE = 'vellumbar://localhost/settings';
const IDENTIFIER = 'com.vellumbar.dev';

const sessions = [];
after(async () => {
  for (const session of sessions.reverse()) {
    // Detached at once; the folder is removed with the session's others.
    if (session.mounted) execFileSync('umount', ['-l', session.mounted]);
    await session.stop();
  }
});

function newSession(options = {}) {
  const session = new Session(options);
  session.fake('sysctl', 'echo "hw.model: Mac15,3"');
  sessions.push(session);
  return session;
}

// A second session of the program on `first`'s display, and on its bus unless `env` names another.
function sessionBeside(first, options = {}) {
  const second = newSession(options);
  second.xvfb = first.xvfb;
  second.options.display = first.options.display;
  second.startBus = async function startBus() {
    this.busAddress = first.busAddress;  // not this session's to end: no busPid
  };
  return second;
}

// The tray icon's folder of the running program in `parent`.
const iconFolder = (session, parent = session.runtimeDir) => path.join(parent, `${IDENTIFIER}-${session.program.pid}`);

const output = (session) => session.stdout + session.stderr;
const linesMatching = (text, pattern) => text.split('\n').filter((line) => pattern.test(line));

async function startedWithTray(session, parent) {
  await session.start();
  await session.target(PAGE, 60000);
  const folder = iconFolder(session, parent);
  await waitFor(() => fs.existsSync(path.join(folder, 'tray-icon.png')), { what: `the tray icon in ${folder}` });
  return folder;
}

// The ends from outside: what is done to the running program, its status, and the one line it
// writes on standard error (null: none).
const ends = [
  { name: 'SIGTERM, as at logout', act: (s) => s.program.kill('SIGTERM'), code: 0, line: null },
  { name: 'SIGINT, as Ctrl+C', act: (s) => s.program.kill('SIGINT'), code: 0, line: null },
  {
    name: 'the session bus ends', act: (s) => process.kill(s.busPid, 'SIGKILL'), code: 1,
    line: /^Lost the session bus \(its connection closed: .+\); ending$/,
  },
  {
    name: 'the X server ends', act: (s) => s.xvfb.kill('SIGKILL'), code: 1,
    line: /^Lost the display \(the X server :\d+ closed the connection\); ending$/,
  },
];

for (const end of ends) {
  test(`${end.name}: the program ends with status ${end.code} and removes its tray folder`, async () => {
    const session = newSession();
    const folder = await startedWithTray(session);
    end.act(session);
    const exit = await session.waitForExit(10000);
    assert.deepEqual(exit, { code: end.code, signal: null }, output(session));
    assert.equal(fs.existsSync(folder), false, `${folder} is left`);
    const lost = linesMatching(session.stderr, /^Lost /);
    assert.equal(lost.length, end.line ? 1 : 0, session.stderr);
    if (end.line) assert.match(lost[0], end.line);
  });
}

// A runtime folder that cannot hold the icon's folder: the program falls back to the cache
// folder, as for an unset XDG_RUNTIME_DIR, says so once, and removes it at its end.
const cannotMount = tmpfsMountSkipReason('ro');

const runtimeFolders = [
  {
    name: 'a read-only file system', skip: cannotMount, reason: 'Read-only file system',
    arrange: (s) => {
      execFileSync('mount', ['-t', 'tmpfs', '-o', 'ro,size=16k,mode=0700', 'tmpfs', s.runtimeDir]);
      s.mounted = s.runtimeDir;
    },
  },
  {
    name: 'a plain file', reason: 'Not a directory',
    arrange: (s) => {
      fs.rmdirSync(s.runtimeDir);
      fs.writeFileSync(s.runtimeDir, 'not a folder');
    },
  },
];

for (const folder of runtimeFolders) {
  test(`XDG_RUNTIME_DIR on ${folder.name}: the tray icon goes to the cache folder, said once`, { skip: folder.skip || false }, async () => {
    const session = newSession();
    folder.arrange(session);
    const cache = path.join(session.home, '.cache');
    const icons = await startedWithTray(session, cache);
    const refused = `cannot create ${iconFolder(session)}: ${folder.reason}`;
    // The program's own lines that name the folder. The libraries' complaints (dconf's, in this
    // process and the web process) come through GLib's log, prefixed "(PROGRAM:PID): ".
    const library = /^\([^\s():]+:\d+\): /;
    const said = session.stderr.split('\n').filter((line) => line.includes(session.runtimeDir) && !library.test(line));
    assert.deepEqual(said, [`The runtime folder cannot hold the tray icon (${refused}); using ${icons} instead`], session.stderr);
    assert.equal(fs.statSync(icons).mode & 0o777, 0o700);
    session.program.kill('SIGTERM');
    assert.deepEqual(await session.waitForExit(10000), { code: 0, signal: null }, output(session));
    assert.equal(fs.existsSync(icons), false, `${icons} is left`);
  });
}

test('a second start opens the running one\'s settings window and ends with status 0', async () => {
  const first = newSession();
  await first.start();
  await first.target(PAGE, 60000);
  assert.equal((await first.targets()).some((t) => t.url === SETTINGS_PAGE), false, 'no settings window before');
  // Twice: the second time the settings window is already open and stays the only one.
  for (const round of [1, 2]) {
    const second = sessionBeside(first, { inspectorPort: await freePort() });
    await second.start();
    const exit = await second.waitForExit(30000);
    assert.deepEqual(exit, { code: 0, signal: null }, `round ${round}: ${output(second)}`);
    assert.deepEqual(linesMatching(output(second), /already running/),
      [`vellumbar is already running (${IDENTIFIER} on the session bus); asked it to come forward`], output(second));
    await first.target(SETTINGS_PAGE, 30000);
    assert.equal((await first.targets()).filter((t) => t.url === SETTINGS_PAGE).length, 1, `round ${round}`);
    assert.equal(fs.readdirSync(second.runtimeDir).length, 0, 'the second start made no tray folder');
  }
  assert.equal(first.exit, null, `the first one ended: ${output(first)}`);
});

// A holder of the name that is not the program: it serves nothing there, or it is stopped and
// never answers. The second start says why it cannot ask it and ends with status 1, making no window.
const holders = [
  { name: 'refuses Activate', stop: false, reason: /: Object does not exist at path .\/com\/vellumbar\/dev.$/ },
  { name: 'never answers', stop: true, reason: new RegExp(`: ${IDENTIFIER.replace(/\./g, '\\.')} did not answer Activate within 5 s$`) },
];

for (const holder of holders) {
  test(`a second start against a holder of the name that ${holder.name} ends with status 1 and says why`, async () => {
    const session = newSession();
    session.options.beforeProgram = async (s) => {
      const owner = s.helper('/usr/bin/python3', ['-c', `
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
              GLib.Variant('(su)', ('${IDENTIFIER}', 4)), GLib.VariantType('(u)'), 0, -1, None)
print('owned', flush=True)
GLib.MainLoop().run()
`], { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
      await waitFor(() => owner.output().includes('owned'), { what: `the name's holder (${owner.output()})` });
      if (holder.stop) owner.kill('SIGSTOP');
      s.owner = owner;
    };
    await session.start();
    const exit = await session.waitForExit(30000);
    if (holder.stop) session.owner.kill('SIGCONT');
    assert.deepEqual(exit, { code: 1, signal: null }, output(session));
    const said = linesMatching(session.stderr, /already running/);
    assert.equal(said.length, 1, session.stderr);
    assert.match(said[0], new RegExp(`^error while running vellumbar application: vellumbar is already running \\(${IDENTIFIER.replace(/\./g, '\\.')} on the session bus\\) and cannot be asked to come forward`));
    assert.match(said[0], holder.reason);
    assert.deepEqual(fs.readdirSync(session.runtimeDir), [], 'the start made no tray folder');
  });
}

test('without a session bus two starts both run, each saying it cannot check', async () => {
  const noBus = { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' };
  const first = newSession({ env: noBus });
  await first.start();
  await first.target(PAGE, 60000);
  const second = sessionBeside(first, { env: noBus, inspectorPort: await freePort() });
  await second.start();
  await second.target(PAGE, 60000);
  for (const session of [first, second]) {
    assert.equal(session.exit, null, output(session));
    assert.deepEqual(linesMatching(session.stderr, /only one/),
      ['Cannot make sure that only one vellumbar runs (No session bus: Could not connect: No such file or directory); starting anyway'],
      session.stderr);
  }
});
