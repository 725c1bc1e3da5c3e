// A new user's first run of the real program under openbox, walked with real pointer clicks:
// the greeting, the permission (two presses), Spotify, Next, Skip, Finished; then the
// preferences file, a notch that expands on hover, a second start without the wizard, and the
// tray's settings window, whose widget-button change shows in the notch at once and whose mail
// link goes to the desktop's mail program before the window closes. Screenshots of the wizard
// as WebKitGTK draws it go to test-artifacts/e2e/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repoRoot } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, SETUP_PAGE, sleep, waitFor } from './notch_session.mjs';
import { centreScript } from './notch_page.mjs';

const SETTINGS_PAGE = 'vellumbar://localhost/settings';
const SETTINGS_TITLE = 'Vellum Bar Settings';
const screen = '1920x1080x24';
// At scale 1 the screen's centre is x 960; a Mac15,3 notch zone reaches 37 pixels down.
const ON_NOTCH = [960, 20];
const artifacts = path.join(repoRoot, 'test-artifacts', 'e2e');

// One HOME for both starts: what the first run records, the second one reads.
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-e2e-home-'));
after(() => fs.rmSync(home, { recursive: true, force: true }));

// Clicks with the real pointer (XTest through xdotool) on an element of a window's page.
async function clickOn(session, page, windowId, selector, text) {
  const centre = await waitFor(() => session.evaluateJson(page, centreScript(selector, text)), {
    what: `${selector} ${text ?? ''} on ${page}`,
  });
  const window = session.geometry(windowId);
  session.click(Math.round(window.x + centre.x), Math.round(window.y + centre.y));
}

const wizardPage = (session) => session.evaluate(SETUP_PAGE, `document.querySelector('main').dataset.page`);
const greetingShown = (session) => session.evaluate(SETUP_PAGE, `!!document.querySelector('[data-testid="greeting"]')`);
const buttonLabel = (session) => session.evaluate(SETUP_PAGE, `document.querySelector('main button').textContent`);

function keepScreenshot(session, windowId, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  const { x, y, width, height } = session.geometry(windowId);
  const whole = session.screenshot(path.join(artifacts, `${name}.full.png`));
  session.x('convert', whole, '-crop', `${width}x${height}+${x}+${y}`, '+repage', path.join(artifacts, `${name}.png`));
  fs.rmSync(whole);
}

describe('a first run', () => {
  const session = new NotchSession({ screen, home });
  let setup;

  before(async () => {
    await session.startOverlay();
    setup = await session.window('Setup');
    await session.target(SETUP_PAGE);
  });
  after(() => session.stop());

  test('shows "Setup" with the greeting, which takes the clicks meant for the button beneath it', async () => {
    assert.equal(fs.existsSync(session.preferencesFile), false);
    assert.equal(await greetingShown(session), true);
    keepScreenshot(session, setup, 'setup-greeting');
    // Where the button stands, 20 px low, under the greeting.
    await clickOn(session, SETUP_PAGE, setup, 'main button');
    await sleep(300);
    assert.equal(fs.existsSync(session.preferencesFile), false, 'the click reached the button');
    assert.equal(await buttonLabel(session), 'Go to settings...');
  });

  test('the greeting goes after its 6 s', async () => {
    await waitFor(async () => !(await greetingShown(session)), { timeout: 10000, what: 'the greeting to end' });
  });

  test('the window follows a drag from its page (openbox); a click there, or a late request, leaves it in place', async () => {
    const start = session.geometry(setup);
    const moved = () => {
      const now = session.geometry(setup);
      return [now.x - start.x, now.y - start.y];
    };
    // The column's own padding, left of the content, is a drag region.
    const [x, y] = [start.x + 8, start.y + 150];

    // A plain click, then the pointer wanders off: no move was started.
    session.click(x, y);
    session.movePointer(x + 100, y + 100);
    await sleep(500);
    assert.deepEqual(moved(), [0, 0]);

    // A move asked for once the button is up is refused, so the window cannot stick to the pointer.
    const late = await session.call(SETUP_PAGE, 'plugin:window|start_dragging');
    assert.deepEqual([late.ok, late.error], [false, 'plugin:window|start_dragging: the primary button is no longer pressed']);
    session.movePointer(x + 50, y + 50);
    await sleep(500);
    assert.deepEqual(moved(), [0, 0]);

    // Pressed and dragged: the first motion asks for the move, and the window manager takes the
    // pointer once the request has crossed the bridge. Nudged a pixel at a time until the window
    // follows, then moved (100, 50) further: the window moves exactly as far.
    session.x('xdotool', 'mousemove', String(x), String(y), 'mousedown', '1');
    let taken;
    try {
      let nudge = 0;
      taken = await waitFor(() => {
        session.movePointer(x + ++nudge, y);
        const [dx, dy] = moved();
        return (dx !== 0 || dy !== 0) && { nudge, dx, dy };
      }, { timeout: 5000, what: 'the window manager to take the drag' });
      session.movePointer(x + taken.nudge + 50, y + 25);
      session.movePointer(x + taken.nudge + 100, y + 50);
      await waitFor(() => moved()[0] === taken.dx + 100 && moved()[1] === taken.dy + 50, {
        timeout: 5000, what: 'the window to follow the pointer',
      });
    } finally {
      session.x('xdotool', 'mouseup', '1');
    }
    // Released: the pointer goes on alone.
    session.movePointer(x + 300, y + 200);
    await sleep(300);
    assert.deepEqual(moved(), [taken.dx + 100, taken.dy + 50]);
  });

  test('walked with the pointer: permission (two presses), Spotify, Next, Skip, Finished', async () => {
    await sleep(1000);  // the content's entrance
    keepScreenshot(session, setup, 'setup-1-permission');
    await clickOn(session, SETUP_PAGE, setup, 'main button', 'Go to settings...');
    await waitFor(async () => (await buttonLabel(session)) === 'Already done', { what: 'the button to read Already done' });
    assert.equal(await wizardPage(session), '1');
    await clickOn(session, SETUP_PAGE, setup, 'main button', 'Already done');
    await waitFor(async () => (await wizardPage(session)) === '2', { what: 'page 2' });

    await sleep(1000);
    keepScreenshot(session, setup, 'setup-2-music-app');
    await clickOn(session, SETUP_PAGE, setup, 'button[data-app="SPOTIFY"]');
    await waitFor(() => fs.readFileSync(session.preferencesFile, 'utf8').includes('SPOTIFY'), { what: 'Spotify to be recorded' });
    await clickOn(session, SETUP_PAGE, setup, 'main button', 'Next');
    await waitFor(async () => (await wizardPage(session)) === '3', { what: 'page 3' });

    await sleep(1000);
    keepScreenshot(session, setup, 'setup-3-camera');
    await clickOn(session, SETUP_PAGE, setup, 'main button', 'Skip');
    await waitFor(async () => (await wizardPage(session)) === '4', { what: 'page 4' });

    await sleep(1000);
    keepScreenshot(session, setup, 'setup-4-done');
    await clickOn(session, SETUP_PAGE, setup, 'main button', 'Finished');
    await waitFor(() => session.windowsTitled('Setup').length === 0, { what: 'the setup window to close' });
    assert.equal(session.exit, null, 'the program keeps running');
  });

  test('preferences.json holds the permission and "SPOTIFY" in the written form', () => {
    assert.equal(
      fs.readFileSync(session.preferencesFile, 'utf8'),
      '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": true\n}',
    );
  });

  test('the notch expands on hover', async () => {
    session.movePointer(...ON_NOTCH);
    const [first] = await session.notchHoveredCount(1);
    assert.equal(first.payload, true);
    await waitFor(async () => Number(await session.evaluate(MAIN_PAGE,
      `getComputedStyle(document.querySelector('[data-testid="panel-body"]')).opacity`)) === 1, { what: 'the panel to open' });
    session.movePointer(960, 700);
  });
});

describe('a second start', () => {
  const session = new NotchSession({ screen, home });
  const playPauseInNotch = () => session.evaluate(MAIN_PAGE,
    `document.querySelectorAll('[data-testid="music-player"] button[aria-label="Play"]').length`);
  let settings;

  before(async () => {
    // The desktop's mail program: records the link, and takes a moment to answer.
    session.fake('xdg-open', 'sleep 1');
    await session.startOverlay();
    await session.trayRegistered();
  });
  after(() => session.stop());

  test('shows no setup window', async () => {
    // The set-up hook opens the wizard before the overlay's page loads; give a late window a moment.
    await sleep(1000);
    assert.deepEqual(session.windowsTitled('Setup'), []);
    assert.equal((await session.targets()).some((t) => t.url === SETUP_PAGE), false);
  });

  test(`the tray's "Settings" opens one "${SETTINGS_TITLE}" window, also when chosen twice`, async () => {
    session.trayClick('Settings');
    settings = await session.window(SETTINGS_TITLE);
    await session.target(SETTINGS_PAGE);
    session.trayClick('Settings');
    await sleep(500);
    assert.deepEqual(session.windowsTitled(SETTINGS_TITLE), [settings]);
    const { width, height } = session.geometry(settings);
    assert.deepEqual([width, height], [500, 330]);
    assert.equal(await session.evaluate(SETTINGS_PAGE, `document.querySelector('nav [aria-current="page"]').textContent`), 'Music App');
    keepScreenshot(session, settings, 'settings-music-app');
  });

  test('turning "Play/Pause" off there hides it in the notch at once', async () => {
    assert.equal(await playPauseInNotch(), 1);
    await clickOn(session, SETTINGS_PAGE, settings, 'label', 'Play/Pause');
    await waitFor(async () => (await playPauseInNotch()) === 0, { timeout: 2000, what: 'the notch to drop its play button' });
    assert.equal(await session.evaluate(SETTINGS_PAGE,
      `document.querySelectorAll('[data-testid="widget-preview"] button[aria-label="Play"]').length`), 0);
  });

  test('"Report" hands the mail link to the mail program, then the window closes', async () => {
    await clickOn(session, SETTINGS_PAGE, settings, 'nav button', 'Send Feedback');
    await clickOn(session, SETTINGS_PAGE, settings, 'a', 'Report');
    await waitFor(() => session.calls('xdg-open').length > 0, { what: 'the mail program to be started' });
    // The mail program has not answered yet: the window waits for it.
    assert.deepEqual(session.windowsTitled(SETTINGS_TITLE), [settings]);
    await waitFor(() => session.windowsTitled(SETTINGS_TITLE).length === 0, { what: 'the settings window to close' });
    assert.deepEqual(session.calls('xdg-open'), [['mailto:feedback@vellumbar.example?subject=Report%20Issue']]);
    assert.equal(session.exit, null, 'the program keeps running');
  });
});
