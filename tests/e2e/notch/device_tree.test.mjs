// The machine's model from the device tree where sysctl knows none, as on Linux on an
// Apple-silicon laptop: the real program runs in a mount namespace whose /sys/firmware holds a
// 14-inch MacBook Pro's compatible list, and draws that display's notch, read back from the
// screen's pixels. Needs root for the namespace's mount; skipped, saying why, where it is refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defaultProgram } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../../test-artifacts/e2e');

// A 1512 × 982 screen at scale 1. At 254 ppi the resting notch is 185 pixels wide
// (3.7 cm / 2) and 32.2 tall, centred on x 756; the 219 ppi of an unknown model would make it
// 159.5. Centred on a half pixel, its edges may snap to a pixel more or less.
const SCREEN = { width: 1512, height: 982 };
const CENTRE = SCREEN.width / 2;
const J314S_WIDTH = 185;
const WIDTH_TOLERANCE = 1;
// Below the 6-pixel fillets that run the sides into the top edge, above the rounded bottom corners.
const ROW = 12;

// Why the namespace's mount cannot be made here, or null when it can: the same mount the
// wrapper makes, tried once on its own (the namespace ends with the command).
function namespaceSkipReason() {
  if (process.getuid?.() !== 0) return 'a tmpfs over /sys/firmware in a mount namespace needs root';
  try {
    execFileSync('unshare', ['-m', 'mount', '-t', 'tmpfs', 'vellumbar-device-tree', '/sys/firmware'], { stdio: 'pipe' });
  } catch (error) {
    return `unshare -m with a tmpfs over /sys/firmware is refused here: ${String(error.stderr || error.message).trim()}`;
  }
  return null;
}

const shellQuoted = (text) => `'${text.replaceAll("'", "'\\''")}'`;

// The program behind a wrapper that lays the device tree out in a mount namespace of its own
// and then becomes the program (same process, so the session ends it as it would the program).
function writeWrapper(folder) {
  const wrapper = path.join(folder, 'vellumbar-on-j314s');
  fs.writeFileSync(wrapper, `#!/bin/sh
exec unshare -m sh -c '
  mount -t tmpfs vellumbar-device-tree /sys/firmware &&
  mkdir -p /sys/firmware/devicetree/base &&
  printf "apple,j314s\\000apple,t6000\\000apple,arm-platform\\000" > /sys/firmware/devicetree/base/compatible &&
  exec "$0"' ${shellQuoted(defaultProgram)}
`, { mode: 0o755 });
  return wrapper;
}

// The grey level (0 black … 255 white) of every pixel of screen row `y`.
function rowLevels(session, y) {
  const text = execFileSync('/usr/bin/import', ['-display', session.displayName, '-window', 'root',
    '-crop', `${SCREEN.width}x1+0+${y}`, '-depth', '8', 'txt:-'], { encoding: 'utf8', maxBuffer: 16 << 20 });
  const levels = new Array(SCREEN.width).fill(null);
  for (const [, x, hex] of text.matchAll(/^(\d+),\d+:.*?#([0-9A-Fa-f]{6})/gm)) {
    const [r, g, b] = [0, 2, 4].map((at) => parseInt(hex.slice(at, at + 2), 16));
    levels[Number(x)] = (r + g + b) / 3;
  }
  return levels;
}

// The drawn width of the dark run through the screen's centre on row `y`, on the white desktop:
// its pixels' darkness summed, so the shape's anti-aliased edges count by how much they cover.
function darkRunWidth(session, y) {
  const levels = rowLevels(session, y);
  const dark = (x) => levels[x] !== null && levels[x] < 255;
  if (!dark(CENTRE)) return 0;
  let left = CENTRE;
  let right = CENTRE;
  while (left > 0 && dark(left - 1)) left--;
  while (right < SCREEN.width - 1 && dark(right + 1)) right++;
  let width = 0;
  for (let x = left; x <= right; x++) width += (255 - levels[x]) / 255;
  return width;
}

const skip = namespaceSkipReason();

test('on a j314s device tree the notch is a 14-inch MacBook Pro\'s, 185 pixels wide', { skip: skip ?? false }, async () => {
  // No fake sysctl: the system's own knows no hw.model, so only the device tree can name the model.
  const session = new NotchSession({ screen: `${SCREEN.width}x${SCREEN.height}x24`, permission: true, compositor: true, model: null });
  session.options.program = writeWrapper(session.tmp);
  try {
    await session.startOverlay();
    // xsetroot's colour is no root pixmap, which is what xcompmgr paints behind windows.
    session.x('hsetroot', '-solid', 'white');
    await waitFor(() => session.pixel(100, SCREEN.height - 100) === '#ffffff', { timeout: 5000, what: 'a white desktop' });
    session.movePointer(CENTRE, 600);

    const reply = await session.call(MAIN_PAGE, 'get_model_id');
    assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: 'hw.model: MacBookPro18,3' });
    // The program's line on standard error tells where the model came from.
    await waitFor(() => /; using "MacBookPro18,3", the model of the device tree's board "j314s"$/m.test(session.stderr),
      { timeout: 5000, what: `the device tree's model on standard error (${session.stderr})` });

    // Settled: two readings a poll apart agree.
    let previous = -1;
    const width = await waitFor(() => {
      const seen = darkRunWidth(session, ROW);
      const settled = seen > 0 && Math.abs(seen - previous) < 0.01;
      previous = seen;
      return settled ? seen : undefined;
    }, { timeout: 15000, what: `the collapsed notch to settle on row ${ROW}` }).catch((error) => {
      throw new Error(`${error.message} (last ${previous.toFixed(2)} px wide)`);
    });
    assert.ok(Math.abs(width - J314S_WIDTH) <= WIDTH_TOLERANCE, `the notch is ${width.toFixed(2)} px wide, not ${J314S_WIDTH}`);
    // Its middle is solid black, as the notch is drawn.
    assert.equal(session.pixel(CENTRE, ROW), '#000000');
  } finally {
    if (session.program && !session.exit) {
      fs.mkdirSync(artifacts, { recursive: true });
      session.screenshot(path.join(artifacts, 'device-tree-notch.png'));
    }
    await session.stop();
  }
});
