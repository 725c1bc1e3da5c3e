// The notch over a focused full-screen window (a video player, a game), read back from the
// screen's pixels, under the window manager named by VELLUMBAR_TEST_WM: openbox (with
// xcompmgr for the see-through overlay) or xfwm4 (with its own compositor). The overlay must
// be drawn above the full-screen window, let clicks through at rest, and leave it the focus.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { overlaySession, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../../test-artifacts/e2e');
const windowManager = process.env.VELLUMBAR_TEST_WM ?? 'openbox';
const RED = '#ff0000';
const BLACK = '#000000';

// A 1512 × 982 screen at scale 1: the overlay is 520 × 146 at x 496, the notch's black shape
// under its top centre.
const session = overlaySession({
  screen: '1512x982x24', permission: true, windowManager, compositor: windowManager === 'openbox',
});
const ON_NOTCH = [756, 8];
const OVERLAY_NOT_NOTCH = [520, 120];
const BELOW_OVERLAY = [756, 600];

let video;
let videoWindow;
const activeWindow = () => Number(session.x('xprop', '-root', '_NET_ACTIVE_WINDOW').match(/0x[0-9a-f]+/)?.[0]);
const drawnOverVideo = () => waitFor(() => {
  const colours = [ON_NOTCH, OVERLAY_NOT_NOTCH, BELOW_OVERLAY].map(([x, y]) => session.pixel(x, y));
  return colours.join() === [BLACK, RED, RED].join() || undefined;
}, { timeout: 15000, what: `the notch black over the red full-screen window (${[ON_NOTCH, OVERLAY_NOT_NOTCH, BELOW_OVERLAY].map(([x, y]) => session.pixel(x, y))})` });

test(`${windowManager}: a focused full-screen window opened after the overlay is drawn under the notch`, async () => {
  // Made override-redirect right after its first map, the overlay must not end up in a frame
  // the window manager built for that map later: it would stay at the frame's place.
  await session.overlayPlacedAt({ x: 496, y: 0, width: 520, height: 146 });
  session.movePointer(...BELOW_OVERLAY);
  video = session.helper('/usr/bin/python3', [path.join(here, 'fullscreen_window.py'), RED], session.desktopEnv());
  await waitFor(() => /^fullscreen$/m.test(video.output()), { what: 'the full-screen window' });
  videoWindow = await session.window('full screen');
  assert.equal(activeWindow(), videoWindow, 'the full-screen window holds the focus');
  const { width, height } = session.geometry(videoWindow);
  assert.deepEqual({ width, height }, { width: 1512, height: 982 });
  fs.mkdirSync(artifacts, { recursive: true });
  try {
    await drawnOverVideo();
  } finally {
    session.screenshot(path.join(artifacts, `fullscreen-${windowManager}.png`));
  }
});

test(`${windowManager}: at rest a click on the overlay reaches the full-screen window, which keeps the focus`, async () => {
  session.click(...OVERLAY_NOT_NOTCH);
  await waitFor(() => /click 520 120/.test(video.output()), { timeout: 5000, what: 'the click in the full-screen window' });
  // A click raises the window it lands on: the overlay comes back above it.
  await drawnOverVideo();
  assert.equal(activeWindow(), videoWindow);
});

test(`${windowManager}: raised and focused again by the desktop, the full-screen window stays under the notch`, async () => {
  session.x('xdotool', 'windowactivate', '--sync', String(videoWindow));
  session.x('xdotool', 'windowraise', String(videoWindow));
  await drawnOverVideo();
  assert.equal(activeWindow(), videoWindow);
  video.kill();
});
