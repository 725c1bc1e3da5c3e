// Outside services that never answer hold nothing but their own answer: with a `sysctl`
// that hangs, the windows come up and every other command answers while the model is
// still being read, the model is read once for all its requests, and the notch follows
// the pointer once it is known; a notification service that takes calls and never answers
// fails `notify` within its bound, and neither it nor the page's `new Notification()`
// holds the page's other calls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { callExpression } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ON_NOTCH = [1512, 40];
const BELOW_PANEL = [1512, 600];
const NO_ANSWER = 'cannot show the notification: the notification service did not answer within 5 s';

let notificationService;
const session = new NotchSession({
  screen: '3024x1964x24', gdkScale: 2, permission: true, model: null,
  beforeProgram: async (s) => {
    notificationService = s.helper('/usr/bin/python3', [path.join(here, '..', 'fake_notifications.py')], s.desktopEnv());
    await waitFor(() => notificationService.output().includes('ready'), { what: 'the silent notification service' });
  },
});

// The fake sysctl says who it is, then waits on a pipe until the test lets it answer.
const gate = path.join(session.tmp, 'sysctl-gate');
const sysctlPid = path.join(session.tmp, 'sysctl-pid');
execFileSync('mkfifo', [gate]);
session.fake('sysctl', `echo $$ > '${sysctlPid}'\nread line < '${gate}'\necho "hw.model: Mac15,3"`);

function running(pid) {
  try {
    process.kill(pid, 0);
    return !/^State:\s+Z/m.test(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  } catch {
    return false;
  }
}

// Lets the waiting sysctl answer; fails if nothing reads the pipe any more.
function releaseSysctl() {
  const fd = fs.openSync(gate, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
  fs.writeSync(fd, 'go\n');
  fs.closeSync(fd);
}

// The replies of `calls` ([cmd, args]) made from the page in this order by one script,
// in the order they arrive.
const repliesInArrivalOrder = (calls, options) => session.evaluateJson(MAIN_PAGE, `(async () => {
  const arrived = [];
  await Promise.all([${calls.map(([cmd, args], n) => `${callExpression(cmd, args, `call-${n}`)}.then((reply) => arrived.push(reply))`).join(', ')}]);
  return arrived;
})()`, options);

before(async () => {
  await session.start();
  session.overlay = await session.window('vellumbar');
});
after(() => session.stop());

test('a hanging sysctl holds neither the windows nor the other commands, and runs once', async () => {
  const pid = await waitFor(() => fs.existsSync(sysctlPid) && Number(fs.readFileSync(sysctlPid, 'utf8')), { what: 'sysctl to start' });
  await session.target(MAIN_PAGE);
  const preferences = await session.call(MAIN_PAGE, 'get_preferences');
  assert.equal(preferences.ok, true, preferences.error);
  const name = await session.call(MAIN_PAGE, 'plugin:app|name');
  assert.equal(name.ok, true, name.error);
  // Every request for the model waits for the one reading, off the UI thread.
  const models = repliesInArrivalOrder([['get_model_id'], ['get_model_id'], ['get_model_id']]);
  const settings = await session.call(MAIN_PAGE, 'get_launch_at_login');
  assert.equal(settings.ok, true, settings.error);
  assert.ok(running(pid), 'the page was answered only once sysctl had been stopped');
  assert.equal(session.calls('sysctl').length, 1);

  releaseSysctl();
  for (const reply of await models) assert.deepEqual(reply, { id: reply.id, ok: true, value: 'hw.model: Mac15,3' });
  assert.equal((await session.call(MAIN_PAGE, 'get_model_id')).value, 'hw.model: Mac15,3');
  assert.equal(session.calls('sysctl').length, 1, 'the model was read more than once');

  // The tracker waited for the model and follows the pointer from then on.
  await session.recordNotchHovered();
  session.movePointer(...BELOW_PANEL);
  session.movePointer(...ON_NOTCH);
  const [first] = await session.notchHoveredCount(1);
  assert.equal(first.payload, true);
  session.movePointer(...BELOW_PANEL);
  await session.notchHoveredCount(2);
});

test('a notification service that never answers fails notify within its bound and holds no other call', async () => {
  const started = Date.now();
  const [first, second] = await repliesInArrivalOrder([['plugin:notification|notify', { title: 'Held' }], ['get_preferences']], { timeout: 30000 });
  console.log(`notify failed after ${Date.now() - started} ms`);
  assert.equal(second.id, 'call-0', 'get_preferences waited for the notification');
  assert.equal(first.ok, true, first.error);
  assert.deepEqual({ ok: second.ok, error: second.error }, { ok: false, error: NO_ANSWER });
  assert.match(notificationService.output(), /^notify Held$/m);
  assert.match(session.stderr, new RegExp(`^${NO_ANSWER}$`, 'm'));
});

test("the page's Notification with a silent service holds no call, and its failure is logged", async () => {
  const logged = () => session.stderr.split(NO_ANSWER).length - 1;
  const before = logged();
  const answer = await session.evaluateJson(MAIN_PAGE, `(async () => {
    new Notification('From the page', { body: 'body' });
    return ${callExpression('get_preferences', {}, 'after-notification')};
  })()`);
  assert.equal(answer.ok, true, answer.error);
  await waitFor(() => /^notify From the page$/m.test(notificationService.output()), { what: 'the page notification to reach the service' });
  assert.equal(logged(), before, 'the call was answered only after the notification had failed');
  await waitFor(() => logged() === before + 1, { timeout: 15000, what: "the page notification's failure on standard error" });
});
