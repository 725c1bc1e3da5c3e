// Closing the first run's "Setup" window before the permission is recorded ends the
// program with status 0.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { NotchSession, SETUP_PAGE } from './notch_session.mjs';

const session = new NotchSession({ screen: '1920x1080x24' });

before(async () => {
  await session.start();
  await session.window('Setup');
  await session.target(SETUP_PAGE);
});

after(() => session.stop());

test('closing "Setup" early exits with status 0', async () => {
  session.x('wmctrl', '-c', 'Setup');
  const exit = await session.waitForExit(5000);
  assert.deepEqual(exit, { code: 0, signal: null });
});
