// The mirror tab in the real program on a machine without a camera: the panel says so, and each
// request that finds no camera leaves one line on the program's standard error, WebKit's own,
// without the constraint lines WebKitGTK writes after it for every required constraint.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const ON_NOTCH = [1512, 40];
const OUTSIDE_PANEL = [1512, 600];
const NO_CAMERA_LINE = 'Video capture was requested but no device was found amongst 0 devices';

const session = new NotchSession({
  screen: '3024x1964x24', gdkScale: 2, permission: true,
  // No camera, whatever this machine has: GStreamer's device providers, through which WebKit
  // lists cameras, are ranked out, so a camera here or a PipeWire session is never found.
  env: { GST_PLUGIN_FEATURE_RANK: 'v4l2deviceprovider:NONE,pipewiredeviceprovider:NONE,libcameraprovider:NONE' },
});
before(async () => {
  await session.startOverlay();
  session.movePointer(...OUTSIDE_PANEL);
});
after(() => session.stop());


const chooseTab = async (label) => session.click(...(await session.pointOf(`nav button[aria-label="${label}"]`)));
const message = () => session.evaluate(MAIN_PAGE, `document.querySelector('[data-testid="camera-off"]')?.textContent ?? null`);
const linesSince = (mark) => session.stderr.slice(mark).split('\n').filter((line) => line !== '');

test('each failed request says "No camera found" and leaves one line on standard error', async () => {
  session.movePointer(...ON_NOTCH);
  await waitFor(async () => Number(await session.evaluate(MAIN_PAGE,
    `getComputedStyle(document.querySelector('[data-testid="panel-body"]')).opacity`)) === 1, { timeout: 5000, what: 'the panel to open' });
  const mark = session.stderr.length;

  await chooseTab('Mirror');
  await waitFor(async () => (await message()) === 'No camera found', { timeout: 10000, what: 'the mirror to say "No camera found"' });
  await waitFor(() => linesSince(mark).length >= 1, { timeout: 5000, what: 'the request\'s line on standard error' });

  // Chosen again, the mirror asks again: one more line.
  await chooseTab('Timer');
  await waitFor(async () => (await message()) === null, { timeout: 5000, what: 'the mirror to go' });
  await chooseTab('Mirror');
  await waitFor(async () => (await message()) === 'No camera found', { timeout: 10000, what: 'the mirror to say it again' });
  await waitFor(() => linesSince(mark).length >= 2, { timeout: 5000, what: 'the second request\'s line' });
  // WebKit writes a request's lines together, so the first request's would all be here by now.
  assert.deepEqual(linesSince(mark), [NO_CAMERA_LINE, NO_CAMERA_LINE]);
});
