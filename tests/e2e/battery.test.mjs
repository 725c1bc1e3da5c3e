// The battery's live activity end to end: a fake UPower (fake_upower.py) on a private bus that
// the program takes for the system bus (DBUS_SYSTEM_BUS_ADDRESS). The notch page's activity
// row shows charging, full and the falls to 20 % and 10 %, once each; nothing for a wobble,
// for no battery, or with no UPower at all (said once on standard error).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, waitFor } from './harness.mjs';
import { idleWakeups, peeksSoFar, recordPeeks } from './activity_peeks.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fakeUPower = path.join(here, 'fake_upower.py');
const PAGE = 'vellumbar://localhost/';
const CHARGING = 1;
const DISCHARGING = 2;
const FULL = 4;

const buses = [];
const sessions = [];

function startSystemBus() {
  const [address, pid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], { encoding: 'utf8' })
    .trim().split('\n');
  buses.push(Number(pid));
  return address;
}

after(async () => {
  for (const session of sessions) await session.stop();
  for (const pid of buses) {
    try {
      process.kill(pid);
    } catch {
      // already gone
    }
  }
});

async function startSession(systemBus, beforeProgram) {
  const session = new Session({ env: { DBUS_SYSTEM_BUS_ADDRESS: systemBus }, beforeProgram });
  sessions.push(session);
  await session.start();
  await session.target(PAGE);
  await recordPeeks(session, PAGE);
  return session;
}

function set(systemBus, present, percentage, state) {
  execFileSync('gdbus', ['call', '--address', systemBus, '--dest', 'org.freedesktop.UPower', '--object-path',
    '/org/freedesktop/UPower/devices/DisplayDevice', '--method', 'com.vellumbar.test.FakeUPower.Set',
    present ? 'true' : 'false', String(percentage), String(state)], { stdio: 'ignore' });
}

async function peeksReach(session, expected) {
  return waitFor(async () => {
    const peeks = await peeksSoFar(session, PAGE);
    return peeks.length >= expected.length && peeks;
  }, { timeout: 15000, what: `the peeks ${expected.join(', ')}` });
}

test('charging, full and each low threshold peek once; a wobble and no battery do not', async () => {
  const systemBus = startSystemBus();
  let upower;
  const session = await startSession(systemBus, async (starting) => {
    upower = starting.helper('/usr/bin/python3', [fakeUPower, '1', '50', String(DISCHARGING)], { DBUS_SYSTEM_BUS_ADDRESS: systemBus });
    await waitFor(() => upower.output().includes('ready'), { timeout: 10000, what: 'the fake UPower' });
  });
  // The program has read the device: its baseline, which shows nothing.
  await waitFor(() => upower.output().includes('GetAll'), { timeout: 20000, what: 'the program to read the battery' });

  const expected = [];
  const step = async (present, percentage, state, peek) => {
    set(systemBus, present, percentage, state);
    if (!peek) return;
    expected.push(peek);
    assert.deepEqual(await peeksReach(session, expected), expected);
  };
  await step(true, 50, CHARGING, 'battery:CHARGING:50');
  await step(true, 100, FULL, 'battery:FULL:100');
  await step(true, 100, DISCHARGING, 'battery:DISCHARGING:100');
  await step(true, 25, DISCHARGING);
  await step(true, 19.6, DISCHARGING, 'battery:DISCHARGING:20');
  // A wobble around 20 %: nothing until the fall to 10 %.
  await step(true, 21, DISCHARGING);
  await step(true, 19, DISCHARGING);
  await step(true, 18, DISCHARGING);
  await step(true, 10, DISCHARGING, 'battery:DISCHARGING:10');
  // The battery taken out, changing while it is out, put back (a baseline): nothing; then charging.
  await step(false, 10, DISCHARGING);
  await step(false, 40, CHARGING);
  await step(true, 40, DISCHARGING);
  await step(true, 40, CHARGING, 'battery:CHARGING:40');
  assert.deepEqual(await peeksSoFar(session, PAGE), expected);
  assert.ok(!session.stderr.includes('UPower'), session.stderr);
  // At rest with UPower there and nothing changing, the battery's thread does not wake.
  const { threads, wakeups } = await idleWakeups(session.program.pid, 'vb-battery', 3000);
  assert.equal(threads, 1);
  assert.equal(wakeups, 0, `vb-battery woke ${wakeups} times in 3 s`);
});

test('with no UPower nothing shows, and that is said once however often the switch turns', async () => {
  const session = await startSession(startSystemBus());
  await waitFor(() => session.stderr.includes('UPower is not on the system bus'), { timeout: 20000, what: 'the absence to be said' });
  for (const battery of [false, true, false, true]) {
    const value = JSON.stringify({ volume: true, battery });
    await session.evaluate(PAGE, `(window.dispatchEvent(new StorageEvent('storage', { key: 'liveActivities', newValue: '${value}' })), true)`);
  }
  // The last switch-on has looked for UPower again (its watch ran), still silently.
  await session.evaluate(PAGE, `new Promise((resolve) => setTimeout(() => resolve(true), 1000))`);
  assert.equal(session.stderr.split('UPower is not on the system bus').length - 1, 1, session.stderr);
  assert.deepEqual(await peeksSoFar(session, PAGE), []);
  assert.equal(session.exit, null);
});
