// A first run at scale 1 (no preferences file): the setup window, the overlay still
// centred, and hover tracking that waits for the recorded permission.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { overlaySession, MAIN_PAGE, SETUP_PAGE, sleep, waitFor } from './notch_session.mjs';

const session = overlaySession({ screen: '3024x1964x24' });
// At scale 1 the centre is 1512 points = pixels: the notch zone is x 1407…1617, y ≤ 37.
const ON_NOTCH = [1512, 20];

test('at scale 1 the overlay is 520 × 146 pixels, centred at the top edge (x 1252)', async () => {
  await session.overlayPlacedAt({ x: 1252, y: 0, width: 520, height: 146 });
});

test('a first run opens the "Setup" window, 270 × 300, centred on the screen', async () => {
  const setup = await session.window('Setup');
  await session.target(SETUP_PAGE);
  const g = session.geometry(setup);
  assert.equal(g.width, 270);
  assert.equal(g.height, 300);
  // Centred as requested; the window manager's frame shifts the client area a little.
  assert.ok(Math.abs(g.x + g.width / 2 - 1512) <= 4, `horizontally centred: ${JSON.stringify(g)}`);
  assert.ok(Math.abs(g.y + g.height / 2 - 982) <= 40, `vertically centred: ${JSON.stringify(g)}`);
  assert.equal(fs.existsSync(session.preferencesFile), false);
});

test('hovering does nothing until the permission is recorded, then tracking starts', async () => {
  session.movePointer(...ON_NOTCH);
  // The tracker checks once a second; two checks' worth of nothing.
  await sleep(2200);
  assert.deepEqual(await session.notchHovered(), []);

  const granted = await session.call(SETUP_PAGE, 'ask_accessibility_permission');
  assert.deepEqual({ ok: granted.ok, value: granted.value }, { ok: true, value: true });
  const recordedAt = Date.now();
  const [first] = await session.notchHoveredCount(1);
  assert.equal(first.payload, true);
  assert.ok(first.at - recordedAt < 2000, `tracking started ${first.at - recordedAt} ms after the permission`);
  await waitFor(() => session.inputShape(session.overlay).length > 0, { timeout: 5000, what: 'the overlay to take clicks' });
});

test('closing "Setup" once the permission is recorded leaves the program running', async () => {
  session.x('wmctrl', '-c', 'Setup');
  await waitFor(() => session.windowsTitled('Setup').length === 0, { what: 'the setup window to close' });
  await sleep(500);
  assert.equal(session.exit, null);
  assert.equal((await session.call(MAIN_PAGE, 'hide_notch')).ok, true);
});
