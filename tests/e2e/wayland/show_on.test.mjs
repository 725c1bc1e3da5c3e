// "Show on" on a headless sway with two outputs (neither is a laptop's panel, so the built-in
// rule takes the first): the overlay starts on the monitor display.json names, moves at once to
// each choice made through the command, falls back to the first output while the named monitor
// is not connected and goes to it when it appears; hover works where the notch is drawn (on
// the outputs there from the start: on one created while the program runs it is not checked).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { waitFor } from '../harness.mjs';
import { MAIN_PAGE, preferencesFile } from '../notch/notch_page.mjs';
import { WaylandNotchSession } from './notch_wayland_session.mjs';

// Below the fillets that run the notch's sides into the top edge, above its rounded corners.
const NOTCH_ROW = 12;

const session = new WaylandNotchSession({
  permission: true,
  outputs: [{ resolution: '1200x800', scale: 1 }, { resolution: '1000x800', scale: 1 }],
});
let pointer;

// A command's answer; a refusal fails the test.
async function invoke(cmd, args) {
  const reply = await session.call(MAIN_PAGE, cmd, args);
  assert.equal(reply.ok, true, `${cmd}: ${JSON.stringify(reply)}`);
  return reply.value;
}
const choose = (show_on, monitor = '') => invoke('set_display_options', { show_on, monitor, hide_over_full_screen: false });

// display.json as the settings window would have left it: the second output chosen.
function chooseAtStart() {
  const file = path.join(path.dirname(preferencesFile(session.home)), 'display.json');
  fs.writeFileSync(file, JSON.stringify({ show_on: 'MONITOR', monitor: 'HEADLESS-2', hide_over_full_screen: false }));
}

const output = (name) => session.swaymsg('-t', 'get_outputs').find((o) => o.name === name);
const centreOf = (name) => {
  const { rect } = output(name);
  return rect.x + Math.floor(rect.width / 2);
};
const notchOn = (name) => session.pixel(centreOf(name), NOTCH_ROW) === '#000000';

// Waits until the notch is drawn on `name` alone of `names`.
async function notchOnlyOn(name, names) {
  await waitFor(() => names.every((other) => notchOn(other) === (other === name)),
    { what: `the notch on ${name} alone (${names.map((n) => `${n}: ${notchOn(n)}`).join(', ')})` });
}

before(async () => {
  chooseAtStart();
  await session.startOverlay();
  pointer = await session.pointer();
});
after(() => session.stop());

test('starts on the monitor the stored choice names, and lists the connected monitors', async () => {
  await notchOnlyOn('HEADLESS-2', ['HEADLESS-1', 'HEADLESS-2']);
  assert.equal(await invoke('list_monitors'), 'HEADLESS-1\nHEADLESS-2');
  assert.deepEqual(await invoke('get_display_options'),
    { show_on: 'MONITOR', monitor: 'HEADLESS-2', hide_over_full_screen: false });
});

// Rests the pointer on the notch of output `name` until it opens, then moves it away until it closes.
async function hoverOpensTheNotchOn(name) {
  const seen = (await session.notchHovered()).length;
  await pointer.move(centreOf(name), 10);
  const [opened] = (await session.notchHoveredCount(seen + 1)).slice(seen);
  assert.equal(opened.payload, true);
  await pointer.move(centreOf(name), 500);
  await session.notchHoveredCount(seen + 2);
}

test('hover opens the notch where it is drawn', async () => {
  await hoverOpensTheNotchOn('HEADLESS-2');
});

test('each choice moves the overlay at once, and is kept in display.json', async () => {
  await choose('BUILT_IN');
  await notchOnlyOn('HEADLESS-1', ['HEADLESS-1', 'HEADLESS-2']);
  await hoverOpensTheNotchOn('HEADLESS-1');
  await choose('MONITOR', 'HEADLESS-2');
  await notchOnlyOn('HEADLESS-2', ['HEADLESS-1', 'HEADLESS-2']);
  // Wayland marks no monitor primary: the first output is.
  await choose('PRIMARY');
  await notchOnlyOn('HEADLESS-1', ['HEADLESS-1', 'HEADLESS-2']);
  const stored = JSON.parse(fs.readFileSync(path.join(path.dirname(preferencesFile(session.home)), 'display.json'), 'utf8'));
  assert.deepEqual(stored, { show_on: 'PRIMARY', monitor: '', hide_over_full_screen: false });
});

test('a choice the core cannot keep is refused and moves nothing', async () => {
  const refused = await session.call(MAIN_PAGE, 'set_display_options', { show_on: 'MONITOR', monitor: '', hide_over_full_screen: false });
  assert.equal(refused.ok, false);
  assert.match(JSON.stringify(refused), /no monitor is named/);
  assert.equal((await invoke('get_display_options')).show_on, 'PRIMARY');
});

test('a named monitor not connected falls back to the first output, and takes the overlay when it appears', async () => {
  await choose('MONITOR', 'HEADLESS-3');
  await notchOnlyOn('HEADLESS-1', ['HEADLESS-1', 'HEADLESS-2']);
  const added = await session.compositor.addOutput();
  assert.equal(added, 'HEADLESS-3');
  await notchOnlyOn('HEADLESS-3', ['HEADLESS-1', 'HEADLESS-2', 'HEADLESS-3']);
  // Back to a monitor there from the start, where hover works again.
  await choose('MONITOR', 'HEADLESS-2');
  await notchOnlyOn('HEADLESS-2', ['HEADLESS-1', 'HEADLESS-2', 'HEADLESS-3']);
  await hoverOpensTheNotchOn('HEADLESS-2');
});

test('the program is still running', () => {
  assert.equal(session.exit, null, session.stderr);
});
