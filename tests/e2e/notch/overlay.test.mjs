// The notch overlay of the real build/vellumbar on a 3024-pixel-wide screen at scale 2,
// with the accessibility permission recorded: placement, window state, click-through,
// hovering, hide_notch and the tray menu.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { overlaySession, MAIN_PAGE, waitFor } from './notch_session.mjs';

// What happens to the root window's children from before the program starts, as xev prints it.
let rootEvents = null;
const session = overlaySession({
  screen: '3024x1964x24', gdkScale: 2, permission: true,
  beforeProgram: async (s) => {
    rootEvents = s.helper('xev', ['-root', '-event', 'substructure', '-event', 'property'], { DISPLAY: s.displayName });
    // Listening once it reports a property written on the root window.
    await waitFor(() => {
      s.x('xprop', '-root', '-f', '_VELLUMBAR_TEST_MARK', '8s', '-set', '_VELLUMBAR_TEST_MARK', 'ready');
      return rootEvents.output().includes('_VELLUMBAR_TEST_MARK');
    }, { timeout: 10000, what: 'xev listening on the root window' });
  },
});

// At scale 2 the notch zone is x 651…861 points (1302…1722 device pixels) and y up to
// 37 points (75 device pixels); the panel zone 539…973 by up to 126 points.
const ON_NOTCH = [1512, 40];
const IN_PANEL_ONLY = [1512, 200];
const BELOW_PANEL = [1512, 600];
const OVERLAY_NOT_NOTCH = [1250, 250];  // inside the overlay's 992…2032 × 0…292, off the notch

test('the overlay sits centred at the top edge: x 992, y 0, 520 × 146 points', async () => {
  await session.overlayPlacedAt({ x: 992, y: 0, width: 1040, height: 292 });
  const size = await session.call(MAIN_PAGE, 'plugin:window|inner_size');
  assert.deepEqual(size.value, { width: 1040, height: 292 });
});

test('the overlay is outside the window manager\'s stacking: on every desktop, above all, in no task bar, never focused', () => {
  // Override-redirect: the window manager neither stacks, frames, lists nor focuses it, and it
  // shows on whichever desktop is current.
  assert.equal(session.overrideRedirect(session.overlay), true);
  assert.equal(session.topLevelOf(session.overlay), session.overlay, 'no frame around it');
  const clients = session.x('xprop', '-root', '_NET_CLIENT_LIST');
  assert.ok(!clients.includes(`0x${session.overlay.toString(16)}`), `not among the managed windows: ${clients}`);
  const props = session.properties(session.overlay, '_NET_WM_WINDOW_TYPE', 'WM_HINTS', '_GTK_FRAME_EXTENTS');
  assert.match(props, /_NET_WM_WINDOW_TYPE\(ATOM\) = _NET_WM_WINDOW_TYPE_DOCK/);
  assert.match(props, /Client accepts input or input focus: False/);
  assert.match(props, /_GTK_FRAME_EXTENTS:\s+not found/);
});

test('the overlay is mapped once, already override-redirect: never framed nor withdrawn while it starts', () => {
  const id = `0x${session.overlay.toString(16)}`;
  // xev names the window on the line after each event's title.
  const events = rootEvents.output().split(/\n(?=\S)/).filter((event) => new RegExp(`window ${id}\\b`).test(event));
  const kinds = events.map((event) => event.split(' ')[0]);
  assert.deepEqual(kinds.filter((kind) => /^(MapNotify|UnmapNotify|ReparentNotify)$/.test(kind)), ['MapNotify'], events.join('\n'));
  assert.match(events.find((event) => event.startsWith('MapNotify')), /override YES/);
});

test('no setup window opens when the permission is recorded', async () => {
  assert.deepEqual(session.windowsTitled('Setup'), []);
  const targets = await session.targets();
  assert.deepEqual(targets.map((t) => t.url), [MAIN_PAGE]);
});

test('before any hovering, a click on the overlay reaches the window below it', async () => {
  assert.deepEqual(session.inputShape(session.overlay), []);
  const below = await session.clickTarget(1000, 0, 600, 292);
  // The overlay stays above the window opened after it.
  const [targetWindow] = session.windowsTitled('click target');
  await waitFor(() => {
    const order = session.stackingTopFirst();
    return order.indexOf(session.overlay) < order.indexOf(session.topLevelOf(targetWindow));
  }, { timeout: 5000, what: 'the overlay above the click target' });
  session.click(...OVERLAY_NOT_NOTCH);
  await waitFor(() => below.clicks().length > 0, { timeout: 5000, what: 'the click below the overlay' });
  assert.deepEqual(below.clicks(), [OVERLAY_NOT_NOTCH]);
  below.kill();
});

test('resting on the notch expands it; leaving the panel zone collapses it', async () => {
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  let seen = await session.notchHoveredCount(before + 1);
  assert.equal(seen[before].payload, true);
  await waitFor(() => session.inputShape(session.overlay).length > 0, { timeout: 5000, what: 'the overlay to take clicks' });
  assert.deepEqual(session.inputShape(session.overlay), [[0, 0, 1040, 292]]);

  // Past 800 ms the whole panel zone keeps it open.
  await new Promise((r) => setTimeout(r, 1000));
  session.movePointer(...IN_PANEL_ONLY);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await session.notchHovered()).length, before + 1, 'still expanded inside the panel zone');

  session.movePointer(...BELOW_PANEL);
  seen = await session.notchHoveredCount(before + 2);
  assert.equal(seen[before + 1].payload, false);
  await waitFor(() => session.inputShape(session.overlay).length === 0, { timeout: 5000, what: 'click-through again' });
});

test('brushing past the notch collapses it at once, even inside the panel zone', async () => {
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  await session.notchHoveredCount(before + 1);
  session.movePointer(...IN_PANEL_ONLY);
  const seen = await session.notchHoveredCount(before + 2);
  assert.deepEqual(seen.slice(before).map((e) => e.payload), [true, false]);
  assert.ok(seen[before + 1].at - seen[before].at < 800, 'collapsed before the 800 ms were up');
  session.movePointer(...BELOW_PANEL);
});

test('hide_notch collapses the hovered notch; the tracker opens it again while the pointer stays', async () => {
  session.movePointer(...BELOW_PANEL);
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  await session.notchHoveredCount(before + 1);
  const reply = await session.call(MAIN_PAGE, 'hide_notch');
  assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: null });
  const seen = await session.notchHoveredCount(before + 3);
  assert.deepEqual(seen.slice(before, before + 3).map((e) => e.payload), [true, false, true]);
  session.movePointer(...BELOW_PANEL);
  await session.notchHoveredCount(before + 4);
});

test('hide_notch while collapsed still sends false', async () => {
  session.movePointer(...BELOW_PANEL);
  const before = (await session.notchHovered()).length;
  const reply = await session.call(MAIN_PAGE, 'hide_notch');
  assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: null });
  const seen = await session.notchHoveredCount(before + 1);
  assert.equal(seen[before].payload, false);
  assert.deepEqual(session.inputShape(session.overlay), []);
});

test('the tray menu offers Settings and Quit; Settings opens one settings window', async () => {
  await session.trayRegistered();
  assert.deepEqual(session.trayMenu(), ['Settings', 'Quit']);
  session.trayClick('Settings');
  const settings = await session.window('Vellum Bar Settings');
  session.trayClick('Settings');
  await session.target('vellumbar://localhost/settings');
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(session.windowsTitled('Vellum Bar Settings'), [settings]);
});

test('the tray menu\'s Quit ends the program at once with status 0', async () => {
  try {
    session.trayClick('Quit');
  } catch {
    // The program may leave before the menu call is answered.
  }
  const exit = await session.waitForExit(5000);
  assert.deepEqual(exit, { code: 0, signal: null });
});
