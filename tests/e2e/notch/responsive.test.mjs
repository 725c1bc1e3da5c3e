// The program stays responsive while the outside world is slow: with osascript, open
// and xdg-open each taking seconds, the main loop keeps answering the pages, the notch
// still expands under the pointer, the player's commands answer in arrival order beside the
// others, and a burst of link openings runs only a few handlers at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { callExpression } from '../harness.mjs';
import { overlaySession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const session = overlaySession({
  screen: '3024x1964x24', gdkScale: 2, permission: true, env: { VELLUMBAR_MEDIA_BACKEND: 'script' },
});
const ON_NOTCH = [1512, 40];
const BELOW_PANEL = [1512, 600];
const marks = path.join(session.tmp, 'marks');

// The now-playing script answers at once (no player); "to play" takes 3 s.
session.fake('osascript', `
if [ "$1" = "-l" ]; then exit 0; fi
case "$2" in *"to play") sleep 3;; esac
echo "end $2" >> '${marks}'`);
session.fake('open', `sleep 3; echo "end open" >> '${marks}'`);
// Each opening marks its start and end, so the test can count how many ran at once.
session.fake('xdg-open', `echo "start $1" >> '${marks}'; sleep 0.5; echo "stop $1" >> '${marks}'`);

// Round trips of a main-thread plugin operation from the page, `count` of them one
// after another; returns the longest in milliseconds.
const longestRoundTrip = (count) => session.evaluate(MAIN_PAGE, `(async () => {
  let longest = 0;
  for (let n = 0; n < ${count}; n++) {
    const start = performance.now();
    await new Promise((resolve) => {
      const id = 'ping-' + n + '-' + Math.random();
      const onReply = (e) => {
        if (JSON.parse(e.detail).id !== id) return;
        document.removeEventListener('vellumbar:reply', onReply);
        resolve();
      };
      document.addEventListener('vellumbar:reply', onReply);
      document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: 'plugin:app|name', args: {} }) }));
    });
    longest = Math.max(longest, performance.now() - start);
    await new Promise((resolve) => setTimeout(resolve, 16));
  }
  return longest;
})()`);

test('while a media script and the settings opener take 3 s each, the windows keep working', async () => {
  session.movePointer(...BELOW_PANEL);
  // The three calls leave the page in this order from one script: separate inspector calls
  // could reach the page in any order. Play and next are of different kinds, so the player's
  // queue merges neither into the other.
  const ordered = ['play', 'open_accessibility_automation', 'next_track'].map((cmd, n) => callExpression(cmd, {}, `ordered-${n}`));
  const replies = session.evaluateJson(MAIN_PAGE, `Promise.all([${ordered.join(', ')}])`, { timeout: 30000 });
  await waitFor(() => session.calls('osascript').some((call) => call[1]?.endsWith('to play')), { what: 'the play script to start' });
  const started = Date.now();

  const longest = await longestRoundTrip(60);
  console.log(`longest round trip of a main-thread call while play waited: ${longest.toFixed(1)} ms`);
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  const seen = await session.notchHoveredCount(before + 1);
  assert.equal(seen[before].payload, true);
  const expandedAfter = Date.now() - started;
  console.log(`the notch expanded ${expandedAfter} ms into the 3 s script`);
  assert.ok(expandedAfter < 3000, 'the notch expanded while the script still ran');
  // A blocked main loop would hold every round trip for seconds.
  assert.ok(longest < 1000, `a main-thread call waited ${longest} ms`);

  for (const reply of await replies) assert.equal(reply.ok, true, reply.error);
  const ends = fs.readFileSync(marks, 'utf8').split('\n').filter((line) => line.startsWith('end')).map((line) => line.split(' ').at(-1));
  // The player's commands keep their order on their own queue ("to next track" after "to play");
  // the settings opener runs on the shared one beside them, so it did not wait for the play.
  assert.deepEqual(ends.filter((end) => end !== 'open'), ['play', 'track']);
  assert.ok(ends.includes('open'), ends.join(', '));
  session.movePointer(...BELOW_PANEL);
  await session.notchHoveredCount(before + 2);
});

test('a burst of link openings runs at most two handlers at once, and every call is answered', async () => {
  fs.rmSync(marks, { force: true });
  const replies = await session.evaluateJson(MAIN_PAGE, `Promise.all(Array.from({ length: 8 }, (_, n) => new Promise((resolve) => {
    const id = 'open-' + n;
    const onReply = (e) => {
      const reply = JSON.parse(e.detail);
      if (reply.id !== id) return;
      document.removeEventListener('vellumbar:reply', onReply);
      resolve(reply.ok);
    };
    document.addEventListener('vellumbar:reply', onReply);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: 'plugin:shell|open', args: { path: 'https://example.org/' + n } }) }));
  })))`, { timeout: 30000 });
  assert.deepEqual(replies, Array(8).fill(true));
  let running = 0;
  let most = 0;
  for (const line of fs.readFileSync(marks, 'utf8').split('\n').filter(Boolean)) {
    running += line.startsWith('start') ? 1 : -1;
    most = Math.max(most, running);
  }
  console.log(`link handlers running at once: at most ${most}`);
  assert.ok(most <= 2, `${most} handlers ran at once`);
});
