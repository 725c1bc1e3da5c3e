// Start-up failures end the process with one fatal line and status 1.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { defaultProgram } from './harness.mjs';

test('with no display the program says why it cannot start and exits with 1', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(defaultProgram, [], { env, encoding: 'utf8', timeout: 20000 });
  assert.equal(run.status, 1);
  assert.equal(run.stderr, 'error while running vellumbar application: cannot open the display (is DISPLAY set?)\n');
});
