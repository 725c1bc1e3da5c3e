// The see-through overlay on a compositing desktop, read back from the screen's pixels: once the
// panel shrinks back into the notch, what it covered shows the window beneath again (a web view
// that is not composited must not leave the panel's old pixels on screen).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { overlaySession, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../../test-artifacts/e2e');
const RED = '#ff0000';
const BLACK = '#000000';

// A 1512 × 982 screen at scale 1: the notch is 210 points wide at the top centre (x 756), the
// open panel 434 × 126, so (620, 115) is panel (below its picture), not notch.
const session = overlaySession({ screen: '1512x982x24', permission: true, compositor: true });
const ON_NOTCH = [756, 8];
const PANEL_ONLY = [620, 115];
const AWAY = [756, 600];

const colourAt = ([x, y]) => session.pixel(x, y);
const until = (point, colour, what) => waitFor(() => colourAt(point) === colour || undefined,
  { timeout: 15000, what: `${what} (${colourAt(point)} at ${point})` });

test('after the panel closes, the area it covered shows the window beneath again', async () => {
  session.movePointer(...AWAY);
  const beneath = session.helper('/usr/bin/python3', [path.join(here, 'fullscreen_window.py'), RED], session.desktopEnv());
  await waitFor(() => /^fullscreen$/m.test(beneath.output()), { what: 'the red full-screen window' });
  await until(PANEL_ONLY, RED, 'the red window beside the collapsed notch');
  assert.equal(colourAt(ON_NOTCH), BLACK, 'the notch is drawn');

  fs.mkdirSync(artifacts, { recursive: true });
  try {
    for (let round = 1; round <= 2; round++) {
      const seen = (await session.notchHovered()).length;
      session.movePointer(...ON_NOTCH);
      await session.notchHoveredCount(seen + 1);
      await until(PANEL_ONLY, BLACK, `round ${round}: the open panel`);
      session.movePointer(...AWAY);
      await session.notchHoveredCount(seen + 2);
      await until(PANEL_ONLY, RED, `round ${round}: the red window where the panel was`);
      assert.equal(colourAt(ON_NOTCH), BLACK, 'the notch is still drawn');
    }
  } finally {
    session.screenshot(path.join(artifacts, 'collapse-pixels.png'));
    beneath.kill();
  }
});
