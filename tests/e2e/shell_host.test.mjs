// The real shell with the real stored page, in a small host program whose commands
// let the test trigger what the program itself does not yet: events from a core
// thread, a second window at a route, close handlers and late replies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { Session, freePort, sleep, waitFor } from './harness.mjs';

const MAIN = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
// A release-manifest server on this machine for the updater's check, on a port picked free
// before the program starts (the program is given its address).
const UPDATE_PORT = await freePort();
const manifests = [];
const updates = http.createServer((request, response) => {
  response.setHeader('content-type', 'application/json');
  response.end(JSON.stringify(manifests.shift() ?? {}));
});
const pubkey = Buffer.from('untrusted comment: minisign public key 0123456789ABCDEF\nRWQBI0VniavN7wAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n').toString('base64');
const session = new Session({
  program: process.env.SHELL_HOST_BINARY,
  trayWatcher: true,
  env: { SHELL_HOST_UPDATE_ENDPOINT: `http://127.0.0.1:${UPDATE_PORT}/latest.json`, SHELL_HOST_UPDATE_PUBKEY: pubkey },
});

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
  await new Promise((resolve) => updates.listen(UPDATE_PORT, '127.0.0.1', resolve));
  await session.start();
  await session.target(MAIN);
});
after(async () => {
  await session.stop();
  updates.close();
});

test('events emitted by the core from a background thread arrive in order', async () => {
  await listen(MAIN, 'burst');
  const reply = await session.call(MAIN, 'emit_burst', { event: 'burst', count: 200 });
  assert.equal(reply.ok, true);
  const received = await waitFor(async () => { const list = await got(MAIN, 'burst'); return list.length === 200 && list; },
    { what: 'all 200 events' });
  assert.deepEqual(received, [...Array(200).keys()]);
});

test('a page that listens after a kept event is handed its last payload once; plain events are not kept', async () => {
  for (const payload of ['one', 'two']) assert.equal((await session.call(MAIN, 'emit_kept', { event: 'kept', payload })).ok, true);
  assert.equal((await session.call(MAIN, 'emit_burst', { event: 'plain', count: 1 })).ok, true);
  await listen(MAIN, 'kept');
  await listen(MAIN, 'plain');
  await waitFor(async () => (await got(MAIN, 'kept')).length === 1, { what: 'the kept payload' });
  // Later changes follow as usual; listening again on the same page hands nothing twice.
  assert.equal((await session.call(MAIN, 'emit_kept', { event: 'kept', payload: 'three' })).ok, true);
  assert.equal((await session.call(MAIN, 'plugin:event|listen', { event: 'kept' })).ok, true);
  await waitFor(async () => (await got(MAIN, 'kept')).length === 2, { what: 'the later event' });
  await sleep(300);
  assert.deepEqual(await got(MAIN, 'kept'), ['two', 'three']);
  assert.deepEqual(await got(MAIN, 'plain'), []);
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
  // A page loaded after the last kept event hears it as soon as it listens.
  await listen(SETTINGS, 'kept');
  await waitFor(async () => (await got(SETTINGS, 'kept')).length === 1, { what: 'the kept payload in the new window' });
  assert.deepEqual(await got(SETTINGS, 'kept'), ['three']);
});

// Processes whose parent is `pid`, by their short name (/proc/<pid>/comm).
function childrenOf(pid) {
  return fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).flatMap((entry) => {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      return ppid === pid ? [fs.readFileSync(`/proc/${entry}/comm`, 'utf8').trim()] : [];
    } catch {
      return [];
    }
  });
}

test('all windows share one web process and one network process', async () => {
  const children = childrenOf(session.program.pid).sort();
  assert.deepEqual(children, ['WebKitNetworkPr', 'WebKitWebProces']);
});

test('a window that cannot be resized by the user still takes the core\'s size and position', async () => {
  assert.equal((await session.call(MAIN, 'plugin:window|is_resizable')).value, false);
  assert.equal((await session.call(MAIN, 'plugin:window|set_size', { width: 520, height: 146 })).ok, true);
  assert.equal((await session.call(MAIN, 'plugin:window|set_position', { x: 380, y: 0 })).ok, true);
  await waitFor(async () => {
    const size = (await session.call(MAIN, 'plugin:window|inner_size')).value;
    return size.width === 520 && size.height === 146;
  }, { what: 'the window at 520 x 146' });
  await waitFor(async () => (await session.call(MAIN, 'plugin:window|outer_position')).value.x === 380, { what: 'the window at x 380' });
  const bad = await session.call(MAIN, 'plugin:window|set_size', { width: 'wide', height: 1 });
  assert.equal(bad.error, 'plugin:window|set_size: `width` must be a number');
});

test('windows share local storage and hear each other\'s changes', async () => {
  await session.evaluate(SETTINGS, `(window.__storage = [], addEventListener('storage', (e) => window.__storage.push([e.key, e.newValue])), true)`);
  await session.evaluate(MAIN, `(localStorage.setItem('cat', JSON.stringify({ size: 2 })), true)`);
  const heard = await waitFor(async () => { const list = await session.evaluateJson(SETTINGS, 'window.__storage'); return list.length === 1 && list; },
    { what: 'the storage event in the settings window' });
  assert.deepEqual(heard, [['cat', '{"size":2}']]);
  assert.equal(await session.evaluate(SETTINGS, `localStorage.getItem('cat')`), '{"size":2}');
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

test('the tray shows its icon and menu, and a chosen item reaches the handler', async () => {
  await listen(MAIN, 'tray-menu');
  assert.equal((await session.call(MAIN, 'add_tray')).ok, true);
  const [item] = await waitFor(() => session.trayItems().length === 1 && session.trayItems(), { what: 'the tray item' });
  const properties = session.gdbus('call', '--dest', item.name, '--object-path', item.path, '--method',
    'org.freedesktop.DBus.Properties.GetAll', 'org.kde.StatusNotifierItem');
  assert.match(properties, /'IconName': <'tray-icon'>/);
  const iconDir = properties.match(/'IconThemePath': <'([^']+)'>/)[1];
  assert.ok(iconDir.startsWith(session.runtimeDir), 'the icon lives in the user\'s runtime folder');
  assert.equal(fs.statSync(iconDir).mode & 0o777, 0o700);
  const png = fs.readFileSync(path.join(iconDir, 'tray-icon.png'));
  assert.deepEqual([...png.subarray(1, 4)], [...Buffer.from('PNG')]);

  const menuPath = properties.match(/'Menu': <objectpath '([^']+)'>/)[1];
  const layout = session.gdbus('call', '--dest', item.name, '--object-path', menuPath, '--method',
    'com.canonical.dbusmenu.GetLayout', '0', 'int32 -1', '[]');
  const entries = [...layout.matchAll(/\((\d+), \{[^}]*'label': <'([^']+)'>/g)].map(([, id, label]) => ({ id: Number(id), label }));
  assert.deepEqual(entries.map((e) => e.label), ['Settings', 'Quit']);
  const settings = entries.find((e) => e.label === 'Settings');
  session.gdbus('call', '--dest', item.name, '--object-path', menuPath, '--method',
    'com.canonical.dbusmenu.Event', String(settings.id), 'clicked', '<int32 0>', '0');
  await waitFor(async () => (await got(MAIN, 'tray-menu')).length === 1, { what: 'the menu event' });
  assert.deepEqual(await got(MAIN, 'tray-menu'), ['settings']);
});

test('the updater checks the configured manifest and never installs', async () => {
  manifests.push({ version: '9.9.9', notes: 'Faster notch', pub_date: '2026-12-01T00:00:00Z', platforms: {} });
  const newer = await session.call(MAIN, 'plugin:updater|check');
  assert.deepEqual(newer.value, { available: true, currentVersion: '0.0.1', version: '9.9.9', date: '2026-12-01T00:00:00Z', body: 'Faster notch' });
  // The configuration leaves the updater's own dialog on: the user is told too.
  await waitFor(() => session.xdotool('search', '--name', '^shell-host update$'), { what: 'the update dialog' });
  manifests.push({ version: '0.0.1' });
  assert.deepEqual(await session.call(MAIN, 'plugin:updater|check').then((r) => [r.ok, r.value]), [true, null]);
  manifests.push({ notes: 'no version' });
  assert.equal((await session.call(MAIN, 'plugin:updater|check')).error, 'update check failed: the release manifest has no version');
  const install = await session.call(MAIN, 'plugin:updater|download_and_install');
  assert.equal(install.error, 'installing updates is not supported by this build; download the new version by hand');
});

test('closing the last window ends the event loop and the process', async () => {
  await session.callWithoutReply(MAIN, 'close_window', { label: 'main' });
  const { code } = await session.waitForExit(10000);
  assert.equal(code, 0);
});
