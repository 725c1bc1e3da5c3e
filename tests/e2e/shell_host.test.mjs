// The real shell with the real stored page, in a small host program whose commands
// let the test trigger what the program itself does not yet: events from a core
// thread, a second window at a route, close handlers and late replies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, sleep, waitFor } from './harness.mjs';

const MAIN = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
const session = new Session({ display: 12, inspectorPort: 9412, program: process.env.SHELL_HOST_BINARY });

// Subscribes the page at `match` to `event` and collects what arrives in window.__got.
async function listen(match, event) {
  await session.evaluate(match, `(() => {
    window.__got = window.__got || {};
    window.__got[${JSON.stringify(event)}] = [];
    document.addEventListener('vellumbar:event', (e) => {
      const m = JSON.parse(e.detail);
      if (m.event === ${JSON.stringify(event)}) window.__got[m.event].push(m.payload);
    });
    return true;
  })()`);
  assert.equal((await session.call(match, 'plugin:event|listen', { event })).ok, true);
}
const got = (match, event) => session.evaluateJson(match, `window.__got[${JSON.stringify(event)}]`);

before(async () => {
  await session.start();
  await session.target(MAIN);
});
after(() => session.stop());

test('events emitted by the core from a background thread arrive in order', async () => {
  await listen(MAIN, 'burst');
  const reply = await session.call(MAIN, 'emit_burst', { event: 'burst', count: 200 });
  assert.equal(reply.ok, true);
  const received = await waitFor(async () => { const list = await got(MAIN, 'burst'); return list.length === 200 && list; },
    { what: 'all 200 events' });
  assert.deepEqual(received, [...Array(200).keys()]);
});

test('a window opened at "/settings" gets the page document at that route', async () => {
  assert.equal((await session.call(MAIN, 'open_window', { label: 'settings', route: '/settings' })).ok, true);
  assert.equal(await session.evaluate(SETTINGS, 'location.pathname'), '/settings');
  assert.equal(await session.evaluate(SETTINGS, 'document.getElementById("root") !== null'), true);
  const again = await session.call(MAIN, 'open_window', { label: 'settings', route: '/settings' });
  assert.deepEqual({ ok: again.ok, error: again.error }, { ok: false, error: 'a window labelled "settings" already exists' });
  // Grants follow the label of the calling window.
  const refused = await session.call(SETTINGS, 'plugin:window|set_title', { title: 'x' });
  assert.equal(refused.error, 'plugin:window|set_title not allowed on window "settings"');
  const title = await session.call(SETTINGS, 'plugin:window|title');
  assert.equal(title.value, 'settings');
});

test('emit_to reaches only the target window', async () => {
  await listen(MAIN, 'only');
  await listen(SETTINGS, 'only');
  await session.call(MAIN, 'plugin:event|emit_to', { target: 'settings', event: 'only', payload: 'for settings' });
  await waitFor(async () => (await got(SETTINGS, 'only')).length === 1, { what: 'the targeted event' });
  await sleep(300);
  assert.deepEqual(await got(SETTINGS, 'only'), ['for settings']);
  assert.deepEqual(await got(MAIN, 'only'), []);
});

test('a close request runs the window\'s handler, and a late reply to a closed window is dropped', async () => {
  await listen(MAIN, 'window-close-requested');
  assert.equal((await session.call(MAIN, 'watch_close', { label: 'settings' })).ok, true);
  // Not awaited: the settings window closes before the reply is ready.
  await session.callWithoutReply(SETTINGS, 'slow_reply');
  // The page closes its own window: its reply may never arrive, so none is awaited.
  await session.callWithoutReply(SETTINGS, 'plugin:window|close');
  await waitFor(async () => (await got(MAIN, 'window-close-requested')).length === 1, { what: 'the close handler' });
  assert.deepEqual(await got(MAIN, 'window-close-requested'), ['settings']);
  await waitFor(async () => !(await session.targets()).some((t) => t.url === SETTINGS), { what: 'the settings page to go' });
  await sleep(2000);  // the slow reply is due meanwhile
  assert.equal(session.exit, null, `the host is still running: ${session.stderr}`);
  assert.equal((await session.call(MAIN, 'plugin:app|name')).value, 'shell-host');
});

test('closing the last window ends the event loop and the process', async () => {
  await session.callWithoutReply(MAIN, 'close_window', { label: 'main' });
  const { code } = await session.waitForExit(10000);
  assert.equal(code, 0);
});
