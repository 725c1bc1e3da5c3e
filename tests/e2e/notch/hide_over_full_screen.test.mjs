// "Hide over full-screen windows" under openbox (with xcompmgr for the see-through overlay),
// read back from the screen's pixels: with the option on, the notch is gone and hover opens
// nothing while a focused full-screen window covers its monitor, and it comes back when that
// window leaves full screen or loses the focus; with the option off it stays over the window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { MAIN_PAGE, overlaySession, sleep, waitFor } from './notch_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const RED = '#ff0000';
const BLACK = '#000000';

// A 1512 × 982 screen at scale 1: the notch's black shape under the overlay's top centre.
const session = overlaySession({ screen: '1512x982x24', permission: true, windowManager: 'openbox', compositor: true });
const ON_NOTCH = [756, 8];
const BELOW_OVERLAY = [756, 600];

// The window of state_window.py: its lines on standard output, commands on its input.
function stateWindow(title, colour, ...args) {
  const child = session.helper('/usr/bin/python3', [path.join(here, 'state_window.py'), title, colour, ...args],
    session.desktopEnv(), ['pipe', 'pipe', 'pipe']);
  child.said = (word) => child.output().trimEnd().split('\n').at(-1) === word;
  child.tell = (word) => child.stdin.write(`${word}\n`);
  return child;
}

const activeWindow = () => Number(session.x('xprop', '-root', '_NET_ACTIVE_WINDOW').match(/0x[0-9a-f]+/)?.[0]);
const notchColour = () => session.pixel(...ON_NOTCH);
const notchShown = () => waitFor(() => notchColour() === BLACK, { timeout: 10000, what: `the notch drawn (${notchColour()})` });
const notchGoneOverRed = () => waitFor(() => notchColour() === RED, { timeout: 10000, what: `the red window where the notch was (${notchColour()})` });
// A command's answer; a refusal fails the test.
async function invoke(cmd, args) {
  const reply = await session.call(MAIN_PAGE, cmd, args);
  assert.equal(reply.ok, true, `${cmd}: ${JSON.stringify(reply)}`);
  return reply.value;
}
const setOptions = (hide) => invoke('set_display_options', { show_on: 'BUILT_IN', monitor: '', hide_over_full_screen: hide });

// Rests the pointer on the notch for a while and comes back: the number of hover events seen.
async function hoverEventsOnTheNotch() {
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  // An absence is seen only by letting time pass: ten of the tracker's polls.
  await sleep(1000);
  const seen = (await session.notchHovered()).length - before;
  session.movePointer(...BELOW_OVERLAY);
  return seen;
}

let video;
let videoWindow;

test('the desktop tells the focused window, so the option can be offered', async () => {
  await session.overlayPlacedAt({ x: 496, y: 0, width: 520, height: 146 });
  session.movePointer(...BELOW_OVERLAY);
  assert.equal(await invoke('can_hide_over_full_screen'), true);
  await setOptions(true);
  const stored = JSON.parse(fs.readFileSync(path.join(path.dirname(session.preferencesFile), 'display.json'), 'utf8'));
  assert.equal(stored.hide_over_full_screen, true);
  await notchShown();
});

test('a focused full-screen window hides the notch, and hover opens nothing', async () => {
  video = stateWindow('video', RED, 'fullscreen');
  await waitFor(() => video.said('fullscreen'), { what: `the full-screen window (${video.output()})` });
  videoWindow = await session.window('video');
  await waitFor(() => activeWindow() === videoWindow, { what: 'the full-screen window to have the focus' });
  await notchGoneOverRed();
  assert.equal(await hoverEventsOnTheNotch(), 0);
});

test('leaving full screen brings the notch back, and hover opens it', async () => {
  video.tell('windowed');
  await waitFor(() => video.said('windowed'), { what: `the window out of full screen (${video.output()})` });
  await notchShown();
  const before = (await session.notchHovered()).length;
  session.movePointer(...ON_NOTCH);
  const [opened] = (await session.notchHoveredCount(before + 1)).slice(before);
  assert.equal(opened.payload, true);
  session.movePointer(...BELOW_OVERLAY);
  await session.notchHoveredCount(before + 2);
});

test('full screen again hides it; another window taking the focus brings it back', async () => {
  video.tell('fullscreen');
  await waitFor(() => video.said('fullscreen'), { what: `the window full screen again (${video.output()})` });
  await notchGoneOverRed();
  const other = stateWindow('other', '#0000ff');
  // Openbox may keep the focus on the full-screen window for a new one: the desktop moves it.
  const otherWindow = await session.window('other');
  session.x('xdotool', 'windowactivate', String(otherWindow));
  await waitFor(() => activeWindow() === otherWindow, { what: 'the other window to have the focus' });
  await notchShown();
  assert.ok(video.said('fullscreen'), 'the window that lost the focus is still full screen');
  // The full-screen window focused again: gone again.
  session.x('xdotool', 'windowactivate', String(videoWindow));
  await waitFor(() => activeWindow() === videoWindow, { what: 'the full-screen window to have the focus again' });
  await notchGoneOverRed();
  other.kill();
});

test('with the option off the notch stays over the focused full-screen window', async () => {
  await setOptions(false);
  await notchShown();
  assert.ok(video.said('fullscreen') && activeWindow() === videoWindow, 'the full-screen window still holds the focus');
  video.kill();
});

test('the program is still running', () => {
  assert.equal(session.exit, null, session.stderr);
});
