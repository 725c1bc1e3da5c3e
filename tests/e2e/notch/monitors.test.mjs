// The overlay follows the primary monitor while the program runs, as its resolution changes.
// Xvfb cannot change its monitors, so this runs on Xorg with the dummy video driver, whose
// output takes RandR mode changes; at scale 2, with the permission recorded. (Its other
// outputs are reported disconnected, which GDK leaves out, so a second monitor cannot be
// shown here; moved origins are covered by the tracker's own tests.)
import { execFileSync } from 'node:child_process';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dummyXorgSkipReason } from '../harness.mjs';
import { NotchSession, waitFor } from './notch_session.mjs';

const skip = dummyXorgSkipReason() ?? false;
if (skip) console.log(`# skipped: ${skip}`);

const session = new NotchSession({ server: 'xorg-dummy', gdkScale: 2, permission: true });
before(async () => {
  if (skip) return;
  await session.startDisplay();
  // The dummy driver's first monitor, at a known size before the program starts.
  xrandr('--output', 'DUMMY0', '--mode', '2048x1536');
  await session.startOverlay();
});
after(() => session.stop());

// xrandr on the session's display; a refused change fails the test.
const xrandr = (...args) => execFileSync('xrandr', args, { env: { ...process.env, DISPLAY: session.displayName }, stdio: 'pipe' });

// Rests the pointer on a spot and waits for the notch to open, then moves it well away and
// waits for it to close.
async function hoverOpensTheNotch(x, y) {
  const before = (await session.notchHovered()).length;
  session.movePointer(x, y);
  const seen = await session.notchHoveredCount(before + 1);
  assert.equal(seen[before].payload, true, `the notch opened under the pointer at ${x}, ${y}`);
  session.movePointer(0, 1000);
  await session.notchHoveredCount(before + 2);
}

test('starts at the top centre of the primary monitor', { skip }, async () => {
  // 520 × 146 points at scale 2, centred on 2048 pixels.
  await session.overlayPlacedAt({ x: 504, y: 0, width: 1040, height: 292 });
  await hoverOpensTheNotch(1024, 40);
});

test('a resized monitor moves the overlay and the notch\'s hover zone to its new centre', { skip }, async () => {
  xrandr('--output', 'DUMMY0', '--mode', '1600x1200');
  await session.overlayPlacedAt({ x: 280, y: 0, width: 1040, height: 292 });
  // The old zone ran from 814 to 1234 pixels: this spot is on the new one only.
  await hoverOpensTheNotch(800, 40);
});

test('a monitor grown larger takes the overlay and the zone with it, and the old spot no longer opens it', { skip }, async () => {
  xrandr('--output', 'DUMMY0', '--mode', '1920x1440');
  await session.overlayPlacedAt({ x: 440, y: 0, width: 1040, height: 292 });
  await hoverOpensTheNotch(1150, 40);

  // 600 pixels was on the 1600-pixel monitor's notch (590…1010), and is off this one's.
  const before = (await session.notchHovered()).length;
  session.movePointer(600, 40);
  // An absence is seen only by letting time pass: ten of the tracker's polls.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal((await session.notchHovered()).length, before);
});

test('the program is still running', { skip }, () => {
  assert.equal(session.exit, null, session.stderr);
});
