// The real program on a headless sway, natively on Wayland: the overlay is a layer surface at
// the top centre of the output, over a full-screen window, click-through beside the notch, and
// it expands while the pointer rests on the notch; its panel's buttons work; the settings and
// setup windows open and a first run can be walked; at scale 2 too; and an output added while
// it runs leaves it where it is. Everything is read back from the screen's pixels (grim) and
// driven with a virtual pointer.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from '../harness.mjs';
import { MAIN_PAGE, SETTINGS_PAGE, SETUP_PAGE } from '../notch/notch_page.mjs';
import { Unsupported } from './compositor.mjs';
import { NOTCH_WIDTH, WaylandNotchSession } from './notch_wayland_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const python = '/usr/bin/python3';  // Debian's, which has python3-gi
const witnessScript = path.join(here, 'pointer_witness.py');
const SETTINGS_TITLE = 'Vellum Bar Settings';
// Below the fillets that run the notch's sides into the top edge, above its rounded corners.
const NOTCH_ROW = 12;
const WIDTH_TOLERANCE = 1;

// A full-screen window of sway's that prints what the pointer does to it (pointer_witness.py).
async function fullScreenWitness(session) {
  // GTK needs a runtime folder of its own to reach the compositor.
  const witness = session.helper(python, [witnessScript, 'Witness', '400', '300', '#ffffff'],
    { XDG_RUNTIME_DIR: session.runtimeDir, NO_AT_BRIDGE: '1' });
  await waitFor(() => witness.output().includes('mapped'), { what: `the witness window (${witness.output()})` });
  // GTK says it mapped the window before sway has the surface in its tree.
  await session.compositor.window('Witness');
  session.swaymsg('[title="Witness"]', 'fullscreen', 'enable');
  await waitFor(() => session.compositor.windows().find((w) => w.name === 'Witness' && w.fullscreen_mode === 1),
    { what: 'the witness to be full-screen' });
  witness.presses = () => [...witness.output().matchAll(/^press 1 (\d+) (\d+)$/gm)].map((m) => [Number(m[1]), Number(m[2])]);
  return witness;
}

describe('on sway at scale 1, over a full-screen window', () => {
  const session = new WaylandNotchSession({ permission: true, beforeProgram: async (s) => { s.witness = await fullScreenWitness(s); } });
  let pointer;
  let centre;

  before(async () => {
    await session.startOverlay();
    pointer = await session.pointer();
    const output = session.firstOutput();
    centre = output.rect.x + output.rect.width / 2;
    await pointer.move(centre, 600);
  });
  after(() => session.stop());

  test('the notch is drawn at the top centre, 185 pixels wide, above the full-screen window', async () => {
    const width = await session.settledDarkRun(centre, NOTCH_ROW);
    assert.ok(Math.abs(width - NOTCH_WIDTH) <= WIDTH_TOLERANCE, `the notch is ${width.toFixed(2)} px wide, not ${NOTCH_WIDTH}`);
    assert.equal(session.pixel(centre, NOTCH_ROW), '#000000');
    // The rest of the overlay's 520 × 146 is see-through: the witness shows there.
    assert.equal(session.pixel(centre - 240, 100), '#ffffff');
    assert.equal(session.pixel(centre, 140), '#ffffff');
  });

  test('beside the notch a click reaches the full-screen window; on the resting notch it does not', async () => {
    const before = session.witness.presses().length;
    // Inside the overlay's rectangle, outside the notch's zone.
    await pointer.move(centre + 200, 10);
    await pointer.click();
    await waitFor(() => session.witness.presses().length > before, { what: 'the witness to see the click' });
    assert.deepEqual(session.witness.presses().at(-1), [centre + 200, 10]);
    // The collapsed overlay takes the pointer over the notch's zone, so it hears the pointer come.
    await pointer.move(centre, 5);
    await pointer.click();
    await pointer.move(centre, 600);
    await session.notchHoveredCount(2);
    assert.equal(session.witness.presses().length, before + 1, 'the click on the notch went through to the witness');
  });

  test('resting on the notch expands it to the panel, and leaving collapses it', async () => {
    const seen = (await session.notchHovered()).length;
    await pointer.move(centre, 10);
    const [opened] = (await session.notchHoveredCount(seen + 1)).slice(seen);
    assert.equal(opened.payload, true);
    // The panel, 434 × 126, is drawn once the 800 ms have passed.
    await waitFor(() => session.pixel(centre - 200, 100) === '#000000', { what: 'the panel to be drawn' });
    await pointer.move(centre, 600);
    const [closed] = (await session.notchHoveredCount(seen + 2)).slice(seen + 1);
    assert.equal(closed.payload, false);
    await waitFor(() => session.pixel(centre - 200, 100) === '#ffffff', { what: 'the panel to go' });
  });

  test('the panel\'s settings button opens the settings window', async () => {
    const seen = (await session.notchHovered()).length;
    await pointer.move(centre, 10);
    await session.notchHoveredCount(seen + 1);
    // Clicked once the panel is drawn: its buttons are in the page before it opens.
    await waitFor(() => session.pixel(centre - 200, 100) === '#000000', { what: 'the panel to be drawn' });
    await session.clickInOverlay(pointer, 'nav button[aria-label="Settings"]');
    // A new toplevel goes behind the full-screen window in sway's tree: it is there, unsized.
    await waitFor(() => session.compositor.windows().some((w) => w.name === SETTINGS_TITLE), { what: 'the settings window' });
    await session.target(SETTINGS_PAGE);
    // The page is there once the inspector finds it; its images may still be loading.
    await waitFor(async () => (await session.evaluate(SETTINGS_PAGE, 'document.readyState')) === 'complete',
      { what: 'the settings page to finish loading' });
    await pointer.move(centre, 600);
  });

  test('a toplevel cannot be placed on Wayland: the page\'s window operations say so', async () => {
    const moved = await session.call(SETTINGS_PAGE, 'plugin:window|set_position', { x: 10, y: 10 });
    assert.equal(moved.ok, false);
    assert.match(moved.error, /the Wayland compositor places windows itself/);
    const asked = await session.call(SETTINGS_PAGE, 'plugin:window|outer_position');
    assert.equal(asked.ok, false);
  });

  test('an output added while it runs leaves the overlay on its own, where hover still works', async () => {
    const added = await session.compositor.addOutput();
    const outputs = session.swaymsg('-t', 'get_outputs');
    const second = outputs.find((o) => o.name === added);
    const first = session.firstOutput();
    assert.notEqual(second.name, first.name);
    // The new output's top centre stays empty; the first's notch is still there.
    const secondCentre = second.rect.x + second.rect.width / 2;
    await waitFor(() => session.pixel(secondCentre, NOTCH_ROW) !== '#000000' && session.pixel(centre, NOTCH_ROW) === '#000000',
      { what: 'the notch to stay on the first output' });
    const seen = (await session.notchHovered()).length;
    await pointer.move(centre, 10);
    await session.notchHoveredCount(seen + 1);
    await pointer.move(centre, 600);
    await session.notchHoveredCount(seen + 2);
  });

  test('an output removed while it runs', async (t) => {
    try {
      await session.compositor.removeOutput(session.firstOutput().name);
    } catch (error) {
      if (error instanceof Unsupported) return t.skip(error.message);
      throw error;
    }
    const now = session.firstOutput();
    await waitFor(() => session.pixel(now.rect.x + now.rect.width / 2, NOTCH_ROW) === '#000000',
      { what: 'the notch to move to the remaining output' });
  });
});

// The notch at the top centre of the output's logical width, NOTCH_WIDTH logical pixels wide,
// and hover at its logical place.
async function notchAtTopCentre(session, pointer, seenBefore) {
  const output = session.firstOutput();
  const centre = output.rect.x + output.rect.width / 2;
  await pointer.move(centre, 400);
  const width = await session.settledDarkRun(centre, NOTCH_ROW);
  assert.ok(Math.abs(width - NOTCH_WIDTH) <= WIDTH_TOLERANCE,
    `at scale ${output.scale} the notch is ${width.toFixed(2)} logical px wide, not ${NOTCH_WIDTH}`);
  await pointer.move(centre, 10);
  const [opened] = (await session.notchHoveredCount(seenBefore + 1)).slice(seenBefore);
  assert.equal(opened.payload, true);
  await waitFor(() => session.pixel(centre - 200, 100) === '#000000', { what: `the panel to be drawn at scale ${output.scale}` });
  await pointer.move(centre, 400);
  await session.notchHoveredCount(seenBefore + 2);
  return centre;
}

// A session for the enclosing suite: the program with its overlay and a virtual pointer,
// started before its tests and ended after them; `pointer()` is the pointer once started.
function overlayWithPointer(options) {
  const session = new WaylandNotchSession(options);
  let pointer;
  before(async () => {
    await session.startOverlay();
    pointer = await session.pointer();
  });
  after(() => session.stop());
  return { session, pointer: () => pointer };
}

// 1512 × 982 device pixels at scale 2 are 756 logical ones across; at 1.5, 1008.
for (const [scale, expectedCentre] of [[2, 378], [1.5, 504]]) {
  describe(`on sway at scale ${scale}`, () => {
    const { session, pointer } = overlayWithPointer({ permission: true, scale });

    test('the notch is at the top centre of the output\'s logical width, 185 logical pixels wide, and hover works', async () => {
      assert.equal(session.firstOutput().scale, scale);
      assert.equal(await notchAtTopCentre(session, pointer(), 0), expectedCentre);
    });
  });
}

describe('on sway, the output rescaled while the program runs', () => {
  const { session, pointer } = overlayWithPointer({ permission: true });

  test('from 1 to 2 to 1.5, the overlay stays at the top centre and hover follows it', async () => {
    const name = session.firstOutput().name;
    let seen = 0;
    for (const [scale, expectedCentre] of [[1, 756], [2, 378], [1.5, 504]]) {
      session.swaymsg('output', name, 'scale', String(scale));
      await waitFor(() => session.firstOutput().scale === scale, { what: `scale ${scale}` });
      assert.equal(await notchAtTopCentre(session, pointer(), seen), expectedCentre);
      seen += 2;
    }
  });
});

describe('a first run on sway', () => {
  const session = new WaylandNotchSession();
  let pointer;

  before(async () => {
    await session.startOverlay();
    pointer = await session.pointer();
    await session.compositor.window('Setup');
    await session.target(SETUP_PAGE);
  });
  after(() => session.stop());

  const wizardPage = () => session.evaluate(SETUP_PAGE, `document.querySelector('main').dataset.page`);
  const buttonLabel = () => session.evaluate(SETUP_PAGE, `document.querySelector('main button')?.textContent`);

  test('is walked with the pointer: permission, Spotify, Next, Skip, Finished; then the notch expands', async () => {
    // The greeting covers the first page for its 6 s.
    await waitFor(() => session.evaluate(SETUP_PAGE, `!document.querySelector('[data-testid="greeting"]')`),
      { timeout: 10000, what: 'the greeting to end' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'main button', 'Go to settings...');
    await waitFor(async () => (await buttonLabel()) === 'Already done', { what: 'the button to read Already done' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'main button', 'Already done');
    await waitFor(async () => (await wizardPage()) === '2', { what: 'page 2' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'button[data-app="SPOTIFY"]');
    await waitFor(() => fs.existsSync(session.preferencesFile) && fs.readFileSync(session.preferencesFile, 'utf8').includes('SPOTIFY'),
      { what: 'Spotify to be recorded' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'main button', 'Next');
    await waitFor(async () => (await wizardPage()) === '3', { what: 'page 3' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'main button', 'Skip');
    await waitFor(async () => (await wizardPage()) === '4', { what: 'page 4' });
    await session.clickInWindow(pointer, 'Setup', SETUP_PAGE, 'main button', 'Finished');
    await waitFor(() => !session.compositor.windows().some((w) => w.name === 'Setup'), { what: 'the setup window to close' });
    assert.equal(session.exit, null, 'the program keeps running');
    assert.equal(fs.readFileSync(session.preferencesFile, 'utf8'),
      '{\n  "music_app": "SPOTIFY",\n  "accessibility_permission": true\n}');

    const output = session.firstOutput();
    const centre = output.rect.x + output.rect.width / 2;
    await pointer.move(centre, 10);
    const [opened] = await session.notchHoveredCount(1);
    assert.equal(opened.payload, true);
  });
});
