// Nothing draws while nobody can see the screen: the real build/vellumbar under Xvfb and
// openbox, with a fake session screen saver on the private session bus, a fake logind on a
// private bus given as the system bus, and the X server's own screen saver. While any says the
// screen is locked or blanked the overlay's window is off the screen, its page runs no frames,
// and the pointer on the notch opens nothing; afterwards all comes back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { overlaySession, MAIN_PAGE, sleep, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fakeLock = path.join(here, '..', 'fake_screen_lock.py');
const ON_NOTCH = [640, 15];  // a 1280-pixel screen at scale 1: the notch hangs from x 640

let systemBus = null;

async function started(child, what) {
  await waitFor(() => {
    if (child.exitCode !== null) throw new Error(`${what} ended: ${child.output()}`);
    return child.output().includes('ready');
  }, { timeout: 10000, what });
}

const session = overlaySession({
  permission: true,
  beforeProgram: async (s) => {
    // A second private bus, handed to the program as the system bus (where logind lives).
    systemBus = s.helper('dbus-daemon', ['--session', '--nofork', '--print-address=1']);
    const address = await waitFor(() => systemBus.output().match(/^(unix:\S+)$/m)?.[1], { timeout: 10000, what: 'the system bus' });
    s.systemBusAddress = address;
    s.options.env = { ...(s.options.env ?? {}), DBUS_SYSTEM_BUS_ADDRESS: address, XDG_SESSION_ID: 'c7' };
    await started(s.helper('/usr/bin/python3', [fakeLock, 'saver'], { DBUS_SESSION_BUS_ADDRESS: s.busAddress }), 'the screen saver');
    await started(s.helper('/usr/bin/python3', [fakeLock, 'logind'], { DBUS_SYSTEM_BUS_ADDRESS: address }), 'logind');
  },
});

function setLock(kind, on) {
  const [bus, dest, objectPath] = kind === 'saver'
    ? [session.busAddress, 'org.freedesktop.ScreenSaver', '/org/freedesktop/ScreenSaver']
    : [session.systemBusAddress, 'org.freedesktop.login1', '/org/freedesktop/login1/session/c7'];
  session.x('dbus-send', `--bus=${bus}`, '--print-reply', `--dest=${dest}`, objectPath, 'com.vellumbar.test.FakeLock.Set', `boolean:${on}`);
}

const mapState = () => session.x('xwininfo', '-id', String(session.overlay)).match(/Map State: (\w+)/)[1];

// Animation frames the page ran in `ms`.
const framesIn = (ms) => session.evaluate(MAIN_PAGE, `new Promise((resolve) => {
  let frames = 0;
  const count = () => { frames += 1; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  setTimeout(() => resolve(frames), ${ms});
})`);

async function hidden() {
  await waitFor(() => mapState() === 'IsUnMapped', { timeout: 10000, what: 'the overlay taken off the screen' });
  await waitFor(async () => (await session.evaluate(MAIN_PAGE, 'document.visibilityState')) === 'hidden',
    { timeout: 10000, what: 'the page hidden' });
  assert.equal(await framesIn(1000), 0, 'no frame while nobody can see the screen');
}

async function shown() {
  await waitFor(() => mapState() === 'IsViewable', { timeout: 10000, what: 'the overlay back on the screen' });
  await waitFor(async () => (await session.evaluate(MAIN_PAGE, 'document.visibilityState')) === 'visible',
    { timeout: 10000, what: 'the page visible' });
  assert.ok(await framesIn(500) > 0, 'frames again');
}

test('the screen saver, logind\'s lock and the X server\'s blanking each take the overlay off the screen', async () => {
  await shown();

  setLock('saver', true);
  await hidden();
  setLock('saver', false);
  await shown();

  setLock('logind', true);
  await hidden();
  setLock('logind', false);
  await shown();

  session.x('xset', 's', 'activate');
  await hidden();
  session.x('xset', 's', 'reset');
  await shown();
});

test('hidden while any source says so: two overlapping locks end one after the other', async () => {
  setLock('saver', true);
  setLock('logind', true);
  await hidden();
  setLock('saver', false);
  // The screen saver's end alone changes nothing: the session is still locked.
  await sleep(1000);
  assert.equal(mapState(), 'IsUnMapped');
  setLock('logind', false);
  await shown();
});

test('an open panel closes when the screen locks, and the pointer opens nothing until it is unlocked', async () => {
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  const opened = await session.notchHoveredCount(before + 1);
  assert.equal(opened.at(-1).payload, true);

  setLock('saver', true);
  const closed = await session.notchHoveredCount(before + 2);
  assert.equal(closed.at(-1).payload, false);
  await hidden();
  // The pointer moves over the notch while the screen is locked: nothing opens.
  session.movePointer(ON_NOTCH[0] + 20, ON_NOTCH[1]);
  session.movePointer(...ON_NOTCH);
  await sleep(1500);
  assert.equal((await session.notchHovered()).length, before + 2, 'no notch_hovered while hidden');

  setLock('saver', false);
  await shown();
  session.movePointer(ON_NOTCH[0] + 20, ON_NOTCH[1]);
  session.movePointer(...ON_NOTCH);
  const reopened = await session.notchHoveredCount(before + 3);
  assert.equal(reopened.at(-1).payload, true);
});
