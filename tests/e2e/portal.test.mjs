// The desktop portal in the real build/vellumbar: the actions tab's screenshot commands
// and the colour scheme, against a fake portal (fake_portal.py) on the private bus.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, waitFor } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fakePortal = path.join(here, 'fake_portal.py');
const PAGE = 'vellumbar://localhost/';
const SETUP = 'vellumbar://localhost/setup';
const SETTINGS = 'vellumbar://localhost/settings';
const DARK_TEXT = 'rgb(255, 255, 255)';
const LIGHT_TEXT = 'rgb(51, 51, 51)';

async function startPortal(session, args = []) {
  const child = session.helper('/usr/bin/python3', [fakePortal, ...args], { DBUS_SESSION_BUS_ADDRESS: session.busAddress });
  await waitFor(() => {
    if (child.exitCode !== null) throw new Error(`the fake portal ended: ${child.output()}`);
    return child.output().includes('ready');
  }, { timeout: 10000, what: 'the fake portal' });
  return child;
}

function portalCall(session, method, ...args) {
  return session.gdbus('call', '--dest', 'org.freedesktop.portal.Desktop', '--object-path', '/org/freedesktop/portal/desktop',
    '--method', `com.vellumbar.test.FakePortal.${method}`, ...args);
}

function portalCalls(session) {
  const text = portalCall(session, 'Calls');
  return JSON.parse(text.slice(text.indexOf("'") + 1, text.lastIndexOf("'")));
}

const textColour = (session, page) => session.evaluate(page, 'getComputedStyle(document.documentElement).color');

async function allPagesShow(session, pages, colour) {
  for (const page of pages) {
    await waitFor(async () => (await textColour(session, page)) === colour, { timeout: 10000, what: `${colour} text in ${page}` });
  }
}

test('with a portal: screenshots through it, and the colour scheme followed live in all three windows', async () => {
  // The first start: the setup window is open beside the notch.
  const session = new Session({ beforeProgram: (s) => startPortal(s, ['--scheme', '1']) });
  try {
    await session.start();
    await session.target(PAGE);
    await session.target(SETUP);
    assert.equal((await session.call(PAGE, 'open_settings_window')).ok, true);
    await session.target(SETTINGS);
    const pages = [PAGE, SETUP, SETTINGS];

    await allPagesShow(session, pages, DARK_TEXT);
    portalCall(session, 'SetColorScheme', '2');
    await allPagesShow(session, pages, LIGHT_TEXT);
    portalCall(session, 'SetColorScheme', '1');
    await allPagesShow(session, pages, DARK_TEXT);
    // No preference: the GTK theme decides (Adwaita, light).
    portalCall(session, 'SetColorScheme', '0');
    await allPagesShow(session, pages, LIGHT_TEXT);

    for (const cmd of ['screenshot', 'display_tools']) {
      const reply = await session.call(PAGE, cmd);
      assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: true }, cmd);
    }
    const shots = portalCalls(session).filter((c) => c.method === 'Screenshot');
    assert.equal(shots.length, 2);
    assert.deepEqual(shots.map((c) => c.options.interactive), [false, true]);
    for (const shot of shots) {
      assert.equal(shot.parent, '');
      assert.match(shot.options.handle_token, /^vellumbar\d+$/);
    }
    assert.notEqual(shots[0].options.handle_token, shots[1].options.handle_token);
    assert.doesNotMatch(session.stderr, /pressing Print|colour-scheme preference/);
  } finally {
    await session.stop();
  }
});

test('a portal that never answers, then none at all: Print instead, said on standard error', async () => {
  let portal;
  const session = new Session({ beforeProgram: async (s) => { portal = await startPortal(s, ['--silent']); } });
  try {
    await session.start();
    await session.target(PAGE);
    const started = Date.now();
    const reply = await session.call(PAGE, 'screenshot');
    assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: true });
    assert.ok(Date.now() - started >= 4500, 'the call waited for its bound');
    assert.match(session.stderr,
      /^No screenshot portal answered \(org\.freedesktop\.portal\.Desktop did not answer Screenshot within 5 s\); pressing Print instead$/m);
    // The appearance read timed out too: one line, and the GTK theme's light text.
    await waitFor(() => /No colour-scheme preference from the desktop portal/.test(session.stderr), { what: 'the appearance line' });
    assert.equal(await textColour(session, PAGE), LIGHT_TEXT);

    portal.kill('SIGTERM');
    await waitFor(() => portal.exitCode !== null || portal.signalCode !== null, { what: 'the portal to end' });
    const quick = Date.now();
    const again = await session.call(PAGE, 'display_tools');
    assert.deepEqual({ ok: again.ok, value: again.value }, { ok: true, value: true });
    assert.ok(Date.now() - quick < 3000, 'no portal is known at once');
    const lines = session.stderr.split('\n').filter((l) => l.startsWith('No screenshot portal answered'));
    assert.equal(lines.length, 2);
    assert.match(lines[1], /org\.freedesktop\.portal\.Desktop/);
    assert.equal(session.exit, null);
  } finally {
    await session.stop();
  }
});
