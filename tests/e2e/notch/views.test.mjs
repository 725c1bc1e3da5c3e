// The expanded panel's views in the real program at scale 2 on a 3024-pixel-wide screen,
// clicked with the pointer: the music widget on the scripting backend (a fake `osascript`
// and a "Music" process), the actions tab's key events, and the mirror tab with WebKit's
// generated camera. Screenshots of each tab go to
// test-artifacts/e2e/ for a person to look at.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { repoRoot } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.join(repoRoot, 'test-artifacts', 'e2e');
const ON_NOTCH = [1512, 40];
const OUTSIDE_PANEL = [1512, 600];
const PANEL = `document.querySelector('[data-testid="panel-body"]')`;

const PAUSED = 'Paper Planes|Vellum Sessions|The Folds|paused|3|\n';
const PLAYING = 'Paper Planes|Vellum Sessions|The Folds|playing|3|\n';

// A session of the program on the scripting backend whose fake osascript answers the
// now-playing script with the file `now playing`, and a "Music" process for it to find.
function scriptedSession(options = {}) {
  const session = new NotchSession({
    screen: '3024x1964x24', gdkScale: 2, permission: true, compositor: true,
    env: { VELLUMBAR_MEDIA_BACKEND: 'script' }, ...options,
  });
  session.nowPlaying = path.join(session.tmp, 'now playing');
  fs.writeFileSync(session.nowPlaying, PAUSED);
  session.fake('osascript', `if [ "$1" = "-l" ]; then cat '${session.nowPlaying}'; fi; exit 0`);
  const player = path.join(session.tmp, 'Music');
  fs.copyFileSync('/bin/sleep', player);
  fs.chmodSync(player, 0o755);
  session.helper(player, ['600']);
  return session;
}

async function prepare(session) {
  await session.startOverlay();
  session.x('hsetroot', '-solid', 'white');
  session.movePointer(...OUTSIDE_PANEL);
}

async function expand(session) {
  session.movePointer(...ON_NOTCH);
  await waitFor(async () => Number(await session.evaluate(MAIN_PAGE, `getComputedStyle(${PANEL}).opacity`)) === 1,
    { timeout: 5000, what: 'the panel to open' });
}


async function click(session, selector) {
  session.click(...(await session.pointOf(selector)));
}

const text = (session, selector) => session.evaluate(MAIN_PAGE, `document.querySelector(${JSON.stringify(selector)})?.textContent ?? null`);

function screenshot(session, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  const whole = session.screenshot(path.join(session.tmp, `${name}.png`));
  execFileSync('convert', [whole, '-crop', '1240x400+892+0', '+repage', path.join(artifacts, `panel-${name}.png`)]);
}

// Scripts given to osascript with -e (the player commands), in order.
const commandScripts = (session) => session.calls('osascript').filter((c) => c[0] === '-e').map((c) => c.slice(1));

describe('the music and actions tabs on the scripting backend', () => {
  const session = scriptedSession();
  before(() => prepare(session));
  after(() => session.stop());

  test('a paused track present at start is shown when the panel first opens', async () => {
    // The poller read the track before the page listened, and an unchanged track is never sent again.
    await waitFor(() => session.calls('osascript').some((c) => c[0] === '-l'), { what: 'the first read of the player' });
    await expand(session);
    await waitFor(async () => (await text(session, '[data-testid="title"]')) === 'Paper Planes',
      { timeout: 5000, what: `the track's title (${await text(session, '[data-testid="title"]')})` });
    assert.equal(await text(session, '[data-testid="subtitle"]'), 'The Folds - Vellum Sessi…');
    screenshot(session, 'music-paused');
  });

  test('play/pause reaches osascript with the one-line play script, and the poller\'s report shows pause', async () => {
    const before = commandScripts(session).length;
    await click(session, '[data-testid="music-player"] button[aria-label="Play"]');
    await waitFor(() => commandScripts(session).length > before, { what: 'a player command' });
    assert.deepEqual(commandScripts(session).slice(before), [['tell application "Music" to play']]);
    fs.writeFileSync(session.nowPlaying, PLAYING);
    // The button flipped at once; the poller's report keeps it so.
    await waitFor(async () => (await session.evaluate(MAIN_PAGE, `JSON.parse(localStorage.getItem('music')).player_state`)) === 'playing',
      { timeout: 5000, what: 'the poller to report playing' });
    assert.ok(await session.evaluate(MAIN_PAGE, `!!document.querySelector('[data-testid="music-player"] button[aria-label="Pause"]')`));
    screenshot(session, 'music-playing');
  });

  test('the screenshot button collapses the notch, then posts Super+Shift+3 at least 500 ms later', async () => {
    await click(session, 'nav button[aria-label="Actions"]');
    await waitFor(async () => (await session.evaluate(MAIN_PAGE, `!!document.querySelector('[data-testid="controls"]')`)),
      { what: 'the actions tab' });
    screenshot(session, 'actions');
    // WebKitGTK pads a bare button by itself; every icon must still have its own size. Read to
    // a hundredth of a pixel: the tab's entrance leaves float noise (35.999996, 36.000004)
    // in the boxes, where a squeezed icon would be pixels short.
    const icons = await session.evaluateJson(MAIN_PAGE, `Object.fromEntries(
      [...document.querySelectorAll('nav button, [data-testid="music-player"] button, [data-testid="controls"] button')].map((button) => {
        const icon = button.querySelector('svg').getBoundingClientRect();
        const hundredths = (value) => Math.round(value * 100) / 100;
        return [button.getAttribute('aria-label'), [hundredths(icon.width), hundredths(icon.height)]];
      }))`);
    assert.deepEqual(icons, {
      Settings: [20, 20], Timer: [20, 20], Actions: [13, 13], Mirror: [20, 20],
      'Previous track': [18, 18], Pause: [18, 18], 'Next track': [18, 18],
      Screenshot: [28, 28], 'Screen tools': [36, 36],
    });
    const witness = session.helper('/usr/bin/python3', [path.join(here, 'key_witness.py')], session.desktopEnv());
    await waitFor(() => witness.output().includes('ready'), { what: 'the key witness' });
    const hovered = (await session.notchHovered()).length;

    await click(session, '[data-testid="controls"] button[aria-label="Screenshot"]');
    const [collapse] = (await session.notchHoveredCount(hovered + 1)).slice(hovered);
    assert.equal(collapse.payload, false);
    const keys = await waitFor(() => {
      const lines = witness.output().split('\n').filter((l) => /^(press|release) /.test(l));
      return lines.length >= 6 && lines;
    }, { timeout: 5000, what: `six key events (${witness.output()})` });
    assert.deepEqual(keys.map((l) => l.replace(/ \d+$/, '')), [
      'press Super_L', 'press Shift_L', 'press 3', 'release 3', 'release Shift_L', 'release Super_L',
    ]);
    const firstKeyAt = Number(keys[0].split(' ').at(-1));
    assert.ok(firstKeyAt - collapse.at >= 500, `keys ${Math.round(firstKeyAt - collapse.at)} ms after the collapse`);
  });
});

describe('the mirror tab with WebKit\'s generated camera', () => {
  const session = scriptedSession();
  before(async () => {
    await prepare(session);
    // WebKit's generated camera for this page only, through the inspector: the program never sets it.
    const target = await session.target(MAIN_PAGE);
    await session.send(await session.connect(target.socket), 'Page.overrideSetting', { setting: 'MockCaptureDevicesEnabled', value: true });
  });
  after(() => session.stop());

  // Four numbers per pixel of a 32 × 24 copy of the picture now shown.
  const sample = () => session.evaluateJson(MAIN_PAGE, `(() => {
    const video = document.querySelector('[data-testid="mirror-video"]');
    const canvas = document.createElement('canvas');
    canvas.width = 32;
    canvas.height = 24;
    const context = canvas.getContext('2d');
    context.drawImage(video, 0, 0, 32, 24);
    return Array.from(context.getImageData(0, 0, 32, 24).data);
  })()`);

  test('the picture moves, mirrored, and leaving the tab stops the camera', async () => {
    // The stream behind the picture, kept once it plays, so the test sees its tracks end after
    // the video element is gone.
    const tracks = () => session.evaluateJson(MAIN_PAGE, `(window.__shown?.getTracks() ?? []).map((t) => t.kind + ':' + t.readyState)`);

    await expand(session);
    await click(session, 'nav button[aria-label="Mirror"]');
    await waitFor(() => session.evaluate(MAIN_PAGE, `(() => {
      const video = document.querySelector('[data-testid="mirror-video"]');
      if (!video || video.paused || video.readyState < 2 || video.videoWidth === 0) return false;
      window.__shown = video.srcObject;
      return true;
    })()`), { timeout: 10000, what: 'the camera picture to play' });
    assert.deepEqual(await tracks(), ['video:live']);
    assert.equal(await session.evaluate(MAIN_PAGE, `getComputedStyle(document.querySelector('[data-testid="mirror-video"]')).scale`), '-1 1');
    // The first frames can still be black.
    const first = await waitFor(async () => {
      const frame = await sample();
      return frame.some((value, i) => i % 4 !== 3 && value > 0) && frame;
    }, { timeout: 5000, what: 'a picture, not an empty frame' });
    await waitFor(async () => (await sample()).some((value, i) => value !== first[i]), { timeout: 5000, what: 'the picture to change' });
    screenshot(session, 'mirror');

    await click(session, 'nav button[aria-label="Timer"]');
    await waitFor(async () => (await tracks()).every((t) => t === 'video:ended'), { timeout: 5000, what: 'the camera to stop' });
  });
});
