// The real program under Wayland compositors through XWayland: GNOME's mutter, which offers no
// layer shell, where the program chooses its X11 backend by itself; sway with GDK_BACKEND=x11,
// the user's own choice; and a compositor with neither a layer shell nor an X server, where the
// start ends saying what is missing. XWayland learns where the pointer is only over X windows,
// so the collapsed overlay takes the pointer over the notch's zone (its input shape), and hover
// works from the overlay's own events: moved by XTest inside mutter's XWayland, and by the
// virtual pointer under sway.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from '../harness.mjs';
import { MAIN_PAGE } from '../notch/notch_page.mjs';
import { OVERLAY, WaylandNotchSession } from './notch_wayland_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const python = '/usr/bin/python3';  // Debian's, which has python3-gi
const inputShapeScript = path.join(here, '..', 'notch', 'input_shape.py');
// A Mac15,3's zones in the 520-point overlay: the notch's 211 × 38 and the panel's 435 × 127.
const NOTCH_ZONE = [[155, 0, 211, 38]];
const PANEL_ZONE = [[43, 0, 435, 127]];

// X clients on the session's XWayland.
function x(session, program, ...args) {
  return execFileSync(program, args, { env: session.compositor.x11Env(), encoding: 'utf8' }).trim();
}

async function overlayWindow(session) {
  return waitFor(() => {
    try {
      return Number(x(session, 'xdotool', 'search', '--onlyvisible', '--name', '^vellumbar$').split('\n')[0]) || undefined;
    } catch {
      return undefined;  // none yet: xdotool exits 1
    }
  }, { what: 'the overlay on XWayland' });
}

function geometry(session, id) {
  const info = x(session, 'xwininfo', '-id', String(id));
  const field = (name) => Number(info.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return { x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height') };
}

const inputShape = (session, id) => JSON.parse(x(session, python, inputShapeScript, String(id)));

async function inputShapeBecomes(session, id, expected) {
  await waitFor(() => JSON.stringify(inputShape(session, id)) === JSON.stringify(expected),
    { timeout: 5000, what: `the input shape ${JSON.stringify(expected)} (${JSON.stringify(inputShape(session, id))})` });
}

describe('under GNOME\'s mutter, which has no layer shell', () => {
  const session = new WaylandNotchSession({ compositor: 'mutter', xwayland: true, permission: true });
  let overlay;

  before(async () => {
    await session.startOverlay();
    overlay = await overlayWindow(session);
  });
  after(() => session.stop());

  // xdotool's absolute move is a warp; the one-pixel step that ends at (x, y) is device motion.
  const moveTo = (px, py) => x(session, 'xdotool', 'mousemove', String(px - 1), String(py), 'mousemove_relative', '--', '1', '0');

  test('the program chooses XWayland by itself, and the overlay is at the top centre', async () => {
    assert.match(session.stderr, /The Wayland compositor offers no layer shell \(zwlr_layer_shell_v1\); using its X server :\d+ \(XWayland\)/);
    const width = Number(x(session, 'xdpyinfo').match(/dimensions:\s+(\d+)x/)[1]);
    await waitFor(() => {
      const g = geometry(session, overlay);
      return g.x === width / 2 - OVERLAY.width / 2 && g.y === 0 && g.width === OVERLAY.width && g.height === OVERLAY.height;
    }, { timeout: 5000, what: `the overlay at the top centre (${JSON.stringify(geometry(session, overlay))})` });
    assert.match(x(session, 'xwininfo', '-id', String(overlay), '-all'), /Override Redirect State: yes/);
  });

  test('collapsed, it takes the pointer over the notch\'s zone alone; resting there expands it, leaving collapses it', async () => {
    await inputShapeBecomes(session, overlay, NOTCH_ZONE);
    const width = Number(x(session, 'xdpyinfo').match(/dimensions:\s+(\d+)x/)[1]);
    moveTo(width / 2, 10);
    const [opened] = await session.notchHoveredCount(1);
    assert.equal(opened.payload, true);
    await inputShapeBecomes(session, overlay, PANEL_ZONE);
    moveTo(width / 2, 500);
    const [, closed] = await session.notchHoveredCount(2);
    assert.equal(closed.payload, false);
    await inputShapeBecomes(session, overlay, NOTCH_ZONE);
  });
});

describe('under sway with XWayland, the user having asked for X11', () => {
  const session = new WaylandNotchSession({ xwayland: true, permission: true, env: { GDK_BACKEND: 'x11' } });
  let overlay;
  let pointer;

  before(async () => {
    await session.startOverlay();
    overlay = await overlayWindow(session);
    pointer = await session.pointer();
  });
  after(() => session.stop());

  test('the overlay is an X window at the top centre, and the virtual pointer over it is seen through XWayland', async () => {
    const output = session.firstOutput();
    const centre = output.rect.x + output.rect.width / 2;
    await waitFor(() => geometry(session, overlay).x === centre - OVERLAY.width / 2 && geometry(session, overlay).y === 0,
      { timeout: 5000, what: `the overlay at the top centre (${JSON.stringify(geometry(session, overlay))})` });
    await pointer.move(centre, 500);
    await inputShapeBecomes(session, overlay, NOTCH_ZONE);
    await pointer.move(centre, 10);
    const [opened] = await session.notchHoveredCount(1);
    assert.equal(opened.payload, true);
    await inputShapeBecomes(session, overlay, PANEL_ZONE);
    // The overlay draws over the white desktop: its panel is black in the compositor's pixels.
    await waitFor(() => session.pixel(centre - 200, 100) === '#000000', { what: 'the panel to be drawn' });
    await pointer.move(centre, 500);
    await session.notchHoveredCount(2);
    await inputShapeBecomes(session, overlay, NOTCH_ZONE);
    assert.equal(await session.evaluate(MAIN_PAGE, 'document.readyState'), 'complete');
  });
});

test('with neither a layer shell nor an X server the start ends, saying what is missing', async () => {
  const session = new WaylandNotchSession({ compositor: 'mutter', xwayland: false, permission: true });
  try {
    await session.start();
    const { code } = await session.waitForExit(20000);
    assert.equal(code, 1);
    assert.match(session.stderr, /error while running vellumbar application: the Wayland compositor offers no layer shell \(zwlr_layer_shell_v1\) for the overlay, and no X server \(XWayland\) is reachable \(DISPLAY is not set\)/);
  } finally {
    await session.stop();
  }
});
