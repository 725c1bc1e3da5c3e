// Load on the real program: a burst of 10,000 calls from one page, and 1,000 events to
// three windows. Prints the figures (calls per second, threads, memory); asserts only
// that everything is answered or delivered, in order where order is promised, and that
// the core's threads stay within a fixed number.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { Session, waitFor } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
const SETUP = 'vellumbar://localhost/setup';
const session = new Session({ env: { VELLUMBAR_MEDIA_BACKEND: 'script' } });

const status = () => {
  const text = fs.readFileSync(`/proc/${session.program.pid}/status`, 'utf8');
  const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))[1]);
  return { threads: field('Threads'), rssKiB: field('VmRSS') };
};

before(async () => {
  session.fake('sysctl', 'echo "hw.model: Mac15,3"');
  session.fake('osascript', 'exit 0');
  await session.start();
  await session.target(PAGE);
  await session.target(SETUP);  // a first run opens the setup window
  assert.equal((await session.call(PAGE, 'open_settings_window')).ok, true);
  await session.target(SETTINGS);
});

after(() => session.stop());

// Sends `count` calls at once from the page; `pick(n)` names each call's command.
// Resolves with the order in which the in-order calls were answered and the time taken.
const burst = (count, pickExpression) => session.evaluateJson(PAGE, `new Promise((resolve) => {
  const pick = ${pickExpression};
  const answeredInOrder = [];
  let answered = 0, failed = 0;
  const start = performance.now();
  const onReply = (event) => {
    const reply = JSON.parse(event.detail);
    if (typeof reply.id !== 'string' || !reply.id.startsWith('load-')) return;
    const [, n, cmd] = reply.id.split('-');
    if (!reply.ok) failed++;
    if (cmd === 'get_preferences') answeredInOrder.push(Number(n));
    if (++answered === ${count}) {
      document.removeEventListener('vellumbar:reply', onReply);
      resolve({ answered, failed, answeredInOrder, ms: performance.now() - start });
    }
  };
  document.addEventListener('vellumbar:reply', onReply);
  for (let n = 0; n < ${count}; n++) {
    const cmd = pick(n);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id: 'load-' + n + '-' + cmd, cmd, args: {} }) }));
  }
})`, { timeout: 120000 });

test('10,000 calls in a burst are all answered, the in-order ones in order, on a fixed number of threads', async () => {
  const start = status();
  let peakThreads = start.threads;
  const sampler = setInterval(() => { peakThreads = Math.max(peakThreads, status().threads); }, 20);
  // In-order calls alone, then async ones alone (each hide_notch also sends an event to
  // all three windows), then both mixed.
  const inOrder = await burst(10000, `() => 'get_preferences'`);
  const async = await burst(10000, `() => 'hide_notch'`);
  const mixed = await burst(10000, `(n) => (n % 2 ? 'hide_notch' : 'get_preferences')`);
  clearInterval(sampler);
  const end = status();
  const rate = (result) => Math.round(10000 / (result.ms / 1000));
  console.log(`10000 calls each: get_preferences ${rate(inOrder)} calls/s, hide_notch ${rate(async)} calls/s, ` +
    `mixed ${rate(mixed)} calls/s; core threads ${start.threads} before, ${peakThreads} at most, ${end.threads} after; ` +
    `core resident memory ${start.rssKiB} KiB before, ${end.rssKiB} KiB after`);
  for (const result of [inOrder, async, mixed]) {
    assert.equal(result.answered, 10000);
    assert.equal(result.failed, 0);
  }
  assert.deepEqual(inOrder.answeredInOrder, Array.from({ length: 10000 }, (_, i) => i));
  assert.deepEqual(mixed.answeredInOrder, Array.from({ length: 5000 }, (_, i) => 2 * i));
  // The in-order worker and the pool add five threads to what was running; the margin
  // covers the toolkit's and the bus's own, which come and go (a thread per call would
  // add thousands).
  assert.ok(peakThreads <= start.threads + 10, `threads rose from ${start.threads} to ${peakThreads}`);
});

test('1,000 events reach all three windows, each in emission order', async () => {
  const listen = (page) => session.evaluate(page, `(async () => {
    window.__loadEvents = [];
    document.addEventListener('vellumbar:event', (e) => {
      const m = JSON.parse(e.detail);
      if (m.event === 'load-event') window.__loadEvents.push(m.payload);
    });
    await new Promise((resolve) => {
      const id = 'listen-' + Math.random();
      const onReply = (e) => { if (JSON.parse(e.detail).id === id) { document.removeEventListener('vellumbar:reply', onReply); resolve(); } };
      document.addEventListener('vellumbar:reply', onReply);
      document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: 'plugin:event|listen', args: { event: 'load-event' } }) }));
    });
    return true;
  })()`);
  for (const page of [PAGE, SETTINGS, SETUP]) await listen(page);
  const started = Date.now();
  await session.evaluate(PAGE, `(async () => {
    for (let n = 0; n < 1000; n++)
      document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id: 'emit-' + n, cmd: 'plugin:event|emit', args: { event: 'load-event', payload: n } }) }));
    return true;
  })()`);
  const expected = Array.from({ length: 1000 }, (_, n) => n);
  for (const page of [PAGE, SETTINGS, SETUP]) {
    const seen = await waitFor(async () => {
      const events = await session.evaluateJson(page, 'window.__loadEvents');
      return events.length >= 1000 ? events : undefined;
    }, { timeout: 60000, what: `1000 events in ${page}` });
    assert.deepEqual(seen, expected, page);
  }
  console.log(`1000 events delivered to 3 windows in ${Date.now() - started} ms`);
});
