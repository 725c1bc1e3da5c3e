// The pomodoro timer inside the real build/vellumbar, at scale 2, with a notification daemon
// on the private bus: short lengths written from the settings window reach the notch page,
// a real click on play counts the work period down, it turns into a break one second early
// with its desktop notification, the collapsed notch shows the pulsing break indicator, and
// the break hands back to work with the second notification. Screenshots of the running
// timer and of the break indicator go to test-artifacts/e2e/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const artifacts = path.join(repoRoot, 'test-artifacts', 'e2e');
const SETTINGS_PAGE = 'vellumbar://localhost/settings';
const SCALE = 2;
const ON_NOTCH = [1512, 40];
const OUTSIDE_PANEL = [1512, 600];
const BREAK_STARTS = "🍅 It's Break Time! 🥪";
const BREAK_ENDS = 'Break time is over, time to work now! 🧳';
// Long enough for the checks and a screenshot in each period on a busy machine; each period
// ends one second early.
const WORK_MS = 10000;
const BREAK_MS = 30000;
const seconds = (text) => {
  const [minutes, secs] = text.split(':').map(Number);
  return minutes * 60 + secs;
};

const session = new NotchSession({ screen: '3024x1964x24', gdkScale: SCALE, permission: true, compositor: true, notifications: true });

const timerText = () => session.evaluate(MAIN_PAGE, `document.querySelector('[data-testid="pomodoro-time"]')?.textContent ?? null`);
const headerText = () => session.evaluate(MAIN_PAGE, `document.querySelector('[data-testid="pomodoro-header"]')?.textContent ?? null`);
const panelOpacity = async () => Number(await session.evaluate(MAIN_PAGE, `getComputedStyle(document.querySelector('[data-testid="panel-body"]')).opacity`));
const ping = () => session.evaluateJson(MAIN_PAGE, `(() => {
  const box = document.querySelector('[data-testid="ping"]');
  if (!box) return null;
  const { x, y, width, height } = box.getBoundingClientRect();
  const bar = getComputedStyle(box.firstElementChild);
  return { x, y, width, height, opacity: Number(getComputedStyle(box).opacity), animation: bar.animationName, duration: bar.animationDuration };
})()`);

// The screen's device pixel under the middle of the page element `selector`.
async function centreOf(selector) {
  const rect = await session.evaluateJson(MAIN_PAGE, `(() => {
    const { x, y, width, height } = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: x + width / 2, y: y + height / 2 };
  })()`);
  const window = session.geometry(session.overlay);
  return [Math.round(window.x + rect.x * SCALE), Math.round(window.y + rect.y * SCALE)];
}

function screenshot(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  const whole = session.screenshot(path.join(artifacts, `${name}.png`));
  execFileSync('convert', [whole, '-crop', '1240x400+892+0', '+repage', path.join(artifacts, `${name}-top.png`)]);
}

const notifications = (body) => session.notifications().split(`string "${body}"`).length - 1;

before(async () => {
  await session.startOverlay();
  session.x('hsetroot', '-solid', '#4a6d8c');
  session.movePointer(...OUTSIDE_PANEL);
});
after(() => session.stop());

test('new lengths saved in the settings window reach the stopped timer of the notch', async () => {
  assert.equal(await timerText(), '25:00');
  const opened = await session.call(MAIN_PAGE, 'open_settings_window');
  assert.equal(opened.ok, true, opened.error);
  await session.evaluate(SETTINGS_PAGE, `(localStorage.setItem('pomodoro', ${JSON.stringify(JSON.stringify({ workTime: WORK_MS, breakTime: BREAK_MS }))}), true)`);
  await waitFor(async () => (await timerText()) === '0:10', { timeout: 5000, what: 'the timer to show the new work length' });
});

test('play counts the work period down, and it turns into a break with a desktop notification', async () => {
  session.movePointer(...ON_NOTCH);
  await waitFor(async () => (await panelOpacity()) === 1, { timeout: 5000, what: 'the panel to open' });
  assert.equal(await headerText(), 'Pomodoro Timer');
  session.click(...(await centreOf('[data-testid="pomodoro"] button[aria-label="Play"]')));
  // Counting down: below the full length, not yet at the change.
  await waitFor(async () => {
    const left = seconds(await timerText());
    return left < 10 && left > 1;
  }, { timeout: 5000, what: 'the first ticks' });
  assert.equal(await session.evaluate(MAIN_PAGE, `document.querySelector('[data-testid="pomodoro"] button[aria-label="Pause"]') !== null`), true);
  screenshot('timer-running');
  assert.equal(notifications(BREAK_STARTS), 0);

  await waitFor(async () => (await headerText()) === "It's Break Time!", { timeout: WORK_MS + 5000, what: 'the break' });
  const left = seconds(await timerText());
  assert.ok(left > 10 && left <= 30, `the break shows ${left} s`);
  await waitFor(() => notifications(BREAK_STARTS) === 1, { timeout: 5000, what: 'the Notify call for the break' });
  assert.match(session.notifications(), /string "Pomodoro Timer"/);
  // While the panel is open the indicator is gone.
  assert.equal(await ping(), null);
});

test('during the break the collapsed notch pulses, and the break hands back to work with its notification', async () => {
  session.movePointer(...OUTSIDE_PANEL);
  await waitFor(async () => (await panelOpacity()) === 0, { timeout: 5000, what: 'the panel to close' });
  const shown = await waitFor(async () => {
    const box = await ping();
    return box?.opacity === 1 && box;
  }, { timeout: 5000, what: 'the break indicator' });
  assert.deepEqual({ width: shown.width, height: shown.height, y: shown.y, animation: shown.animation, duration: shown.duration },
    { width: 70, height: 7, y: 27, animation: 'ping', duration: '1s' });
  // Centred in the 520-point window.
  assert.equal(shown.x, (520 - 70) / 2);
  screenshot('break-indicator');

  await waitFor(() => notifications(BREAK_ENDS) === 1, { timeout: BREAK_MS + 5000, what: 'the Notify call for the end of the break' });
  await waitFor(async () => (await ping()) === null, { timeout: 5000, what: 'the indicator to go with the break' });
  assert.equal(await headerText(), 'Pomodoro Timer');
  assert.equal(notifications(BREAK_STARTS), 1);
});
