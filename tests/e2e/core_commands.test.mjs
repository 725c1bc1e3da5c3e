// Each of the eighteen commands, called from the real page of the real build/vellumbar
// under Xvfb, with fake sysctl/osascript/open first on PATH, a temporary HOME and a
// fake "Music" player process.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Session, waitFor } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
const AUTOMATION = 'x-apple.systempreferences:com.apple.preference.security?Privacy_Automation';
const NOT_AUTHORIZED = '33:37: execution error: Not authorized to send Apple events to Music. (-1743)\n';

// The scripting backend: the player is reached through (fake) osascript.
const session = new Session({ env: { VELLUMBAR_MEDIA_BACKEND: 'script' } });
const folder = path.join(session.home, '.config', 'com.vellumbar.Amber-Lagoon');
const preferencesFile = path.join(folder, 'preferences.json');

async function ok(cmd, args = {}, match = PAGE) {
  const reply = await session.call(match, cmd, args);
  assert.equal(reply.ok, true, `${cmd}: ${reply.error}`);
  return reply.value;
}

before(async () => {
  session.fake('sysctl', 'echo "hw.model: Mac14,2"');
  // The now-playing script gets a track; `play` is refused as by a user who denied control.
  session.fake('osascript', `
if [ "$1" = "-l" ]; then printf 'Song|Album|Artist| playing |4|https://a.example/art.jpg\\n'; exit 0; fi
case "$2" in *"to play") printf '${NOT_AUTHORIZED.trimEnd()}\\n' >&2; exit 1;; esac
exit 0`);
  session.fake('open');
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(preferencesFile, '{"music_app":"MUSIC","accessibility_permission":false}');
  const player = path.join(session.tmp, 'Music');
  fs.copyFileSync('/bin/sleep', player);
  fs.chmodSync(player, 0o755);
  session.helper(player, ['600']);
  await session.start();
  await session.target(PAGE);
});

after(async () => {
  await session.stop();
});

test('get_model_id answers the trimmed sysctl text', async () => {
  assert.equal(await ok('get_model_id'), 'hw.model: Mac14,2');
  assert.deepEqual(session.calls('sysctl').at(-1), ['hw.model']);
});

test('get_preferences and set_music_app read and write preferences.json', async () => {
  assert.deepEqual(await ok('get_preferences'), { music_app: 'MUSIC', accessibility_permission: false });
  assert.equal(await ok('set_music_app', { app: 'Spotify' }), null);
  assert.equal(fs.readFileSync(preferencesFile, 'utf8'),
    '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": false\n}');
  assert.deepEqual(await ok('get_preferences'), { music_app: 'SPOTIFY', accessibility_permission: false });
  assert.equal(await ok('set_music_app', { app: 'Winamp' }), null);
  assert.deepEqual(await ok('get_preferences'), { music_app: 'SPOTIFY', accessibility_permission: false });
  const refused = await session.call(PAGE, 'set_music_app', { app: 7 });
  assert.equal(refused.ok, false);
  assert.match(refused.error, /`app`.*`set_music_app`/);
  assert.equal(await ok('set_music_app', { app: 'MUSIC' }), null);
  assert.deepEqual(await ok('get_preferences'), { music_app: 'MUSIC', accessibility_permission: false });
  assert.deepEqual(fs.readdirSync(folder), ['preferences.json']);
});

test('get_music_data answers the record, and a hostile name stays a string', async () => {
  assert.deepEqual(await ok('get_music_data', { app: 'Music' }), {
    track_name: 'Song', album_name: 'Album', artist_name: 'Artist',
    artwork_url: 'https://a.example/art.jpg\n', track_number: '4', player_state: 'playing',
  });
  let call = session.calls('osascript').at(-1);
  assert.deepEqual(call.slice(0, 3), ['-l', 'JavaScript', '-e']);
  assert.equal(call[3].split('\n').length, 21);
  assert.equal(call[3].split('\n')[1], "  var musicApp = Application('Music');");

  await ok('get_music_data', { app: "Music'); Application.currentApplication().doShellScript('touch /tmp/x'); ('" });
  call = session.calls('osascript').at(-1);
  assert.equal(call[3].split('\n').length, 21);
  assert.equal(call[3].split('\n')[1],
    "  var musicApp = Application('Music\\'); Application.currentApplication().doShellScript(\\'touch /tmp/x\\'); (\\'');");
});

test('the five player commands tell Music, and play passes the refusal through', async () => {
  const refused = await session.call(PAGE, 'play');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: NOT_AUTHORIZED });
  for (const cmd of ['pause', 'next_track', 'previous_track', 'open_music_app']) assert.equal(await ok(cmd), null, cmd);
  const lines = session.calls('osascript').filter((c) => c[0] === '-e').map((c) => c[1]);
  assert.deepEqual(lines.slice(-5), [
    'tell application "Music" to play', 'tell application "Music" to pause', 'tell application "Music" to next track',
    'tell application "Music" to previous track', 'tell application "Music" to activate',
  ]);
});

test('is_preferred_music_app_open sees the running Music process', async () => {
  assert.equal(await ok('is_preferred_music_app_open'), true);
  await ok('set_music_app', { app: 'spotify' });
  assert.equal(await ok('is_preferred_music_app_open'), false);
  await ok('set_music_app', { app: 'music' });
});

test('open_settings_window opens one settings window of 500 × 330, then only focuses it', async () => {
  assert.equal(await ok('open_settings_window'), null);
  await session.target(SETTINGS);
  const size = await waitFor(async () => {
    const s = await session.evaluateJson(SETTINGS, '({ width: innerWidth, height: innerHeight, title: document.title })');
    return s.width === 500 && s.height === 330 ? s : undefined;
  }, { what: 'the settings window at 500 × 330' });
  assert.equal(size.width, 500);
  assert.equal(await ok('open_settings_window'), null);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const pages = (await session.targets()).filter((t) => t.url === SETTINGS);
  assert.equal(pages.length, 1);
  assert.equal(await ok('get_model_id', {}, SETTINGS), 'hw.model: Mac14,2', 'the settings page reaches the core too');
});

test('ask_accessibility_permission records the permission (always trusted on X11)', async () => {
  assert.equal(await ok('ask_accessibility_permission'), true);
  assert.equal(fs.readFileSync(preferencesFile, 'utf8'),
    '{\n  "music_app": "MUSIC",\n  "accessibility_permission": true\n}');
  assert.deepEqual(await ok('get_preferences'), { music_app: 'MUSIC', accessibility_permission: true });
});

test('open_accessibility_automation hands the automation address to open', async () => {
  assert.equal(await ok('open_accessibility_automation'), null);
  assert.deepEqual(session.calls('open').at(-1), [AUTOMATION]);
});

// A page-side call through the bridge, as the page's client makes it.
const pageCall = `window.__call = (cmd, args = {}) => new Promise((resolve) => {
  const id = Math.random();
  const onReply = (e) => { const r = JSON.parse(e.detail); if (r.id === id) { document.removeEventListener('vellumbar:reply', onReply); resolve(r); } };
  document.addEventListener('vellumbar:reply', onReply);
  document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd, args }) }));
})`;
const listenForNotchHovered = `(async () => {
  ${pageCall};
  window.__heard = [];
  document.addEventListener('vellumbar:event', (e) => { const m = JSON.parse(e.detail); if (m.event === 'notch_hovered') window.__heard.push(m.payload); });
  return (await window.__call('plugin:event|listen', { event: 'notch_hovered' })).ok;
})()`;

test('hide_notch replies null and every window hears notch_hovered false', async () => {
  assert.equal(await session.evaluate(PAGE, listenForNotchHovered), true);
  assert.equal(await session.evaluate(SETTINGS, listenForNotchHovered), true);
  const reply = await session.evaluateJson(PAGE, "window.__call('hide_notch')");
  assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: null });
  for (const page of [PAGE, SETTINGS]) {
    await waitFor(async () => (await session.evaluateJson(page, 'window.__heard')).length > 0, { what: `notch_hovered in ${page}` });
    assert.deepEqual(await session.evaluateJson(page, 'window.__heard'), [false], page);
  }
});

test('screenshot and display_tools post their keys through XTest and answer true', async () => {
  assert.equal(await ok('screenshot'), true);
  assert.equal(await ok('display_tools'), true);
});

test('set_launch_at_login writes and removes the login entry, and get_launch_at_login reads it', async () => {
  const entry = path.join(session.home, '.config', 'autostart', 'com.vellumbar.dev.desktop');
  assert.equal(await ok('get_launch_at_login', {}, SETTINGS), false);
  assert.equal(await ok('set_launch_at_login', { enabled: true }, SETTINGS), null);
  const text = fs.readFileSync(entry, 'utf8');
  assert.match(text, /^\[Desktop Entry\]\nType=Application\n/);
  assert.equal(text.match(/^Exec=(.*)$/m)[1], fs.realpathSync(process.env.VELLUMBAR_BINARY));
  assert.equal(await ok('get_launch_at_login', {}, SETTINGS), true);
  assert.equal(await ok('set_launch_at_login', { enabled: false }, SETTINGS), null);
  assert.equal(fs.existsSync(entry), false);
  assert.equal(await ok('get_launch_at_login', {}, SETTINGS), false);
  const refused = await session.call(SETTINGS, 'set_launch_at_login', { enabled: 'yes' });
  assert.equal(refused.ok, false);
  assert.match(refused.error, /`enabled`.*`set_launch_at_login`/);

  // The same through the settings window's own switch, clicked in WebKitGTK.
  const box = `document.querySelector('[data-testid="launch-at-login"]')`;
  const boxReady = (checked) => waitFor(
    async () => (await session.evaluate(SETTINGS, `!!${box} && !${box}.disabled && ${box}.checked === ${checked}`)) || undefined,
    { what: `the switch ${checked ? 'on' : 'off'}` });
  await session.evaluate(SETTINGS, `document.querySelector('nav button[data-page="STARTUP"]').click()`);
  await boxReady(false);
  await session.evaluate(SETTINGS, `${box}.click()`);
  await boxReady(true);
  assert.equal(fs.existsSync(entry), true);
  await session.evaluate(SETTINGS, `${box}.click()`);
  await boxReady(false);
  assert.equal(fs.existsSync(entry), false);
});

test('the program ran without unexpected diagnostics', async () => {
  assert.equal(session.exit, null, 'still running');
  assert.doesNotMatch(session.stderr, /Failed to (save|open)/);
});
