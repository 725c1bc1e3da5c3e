// The notch page inside the real build/vellumbar, at scale 2 on a 3024-pixel-wide screen
// with the permission recorded: resting the pointer on the notch grows the page's shape
// into the 434 × 126 panel and fades the panel body in; leaving the panel zone shrinks it
// back to the model's resting notch. On a white desktop under a compositor, screenshots
// at rest and expanded go to test-artifacts/e2e/ for a person to look at.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from '../harness.mjs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const artifacts = path.join(repoRoot, 'test-artifacts', 'e2e');

// Device pixels. (756, 20) points is on the notch zone of either model below; the
// panel zone ends 126 points (252 pixels) under the top edge.
const ON_NOTCH = [1512, 40];
const OUTSIDE_PANEL = [1512, 600];
const FOCUS_DELAY = 800;
// WebKit lays boxes out in 1/64 px, and a spring comes to rest within a hundredth.
const TOLERANCE = 0.02;

const SHAPE = `document.querySelector('[data-testid="notch-shape"]')`;
const PANEL = `document.querySelector('[data-testid="panel-body"]')`;

const cases = [
  { name: 'a Mac15,3 (254 ppi)', model: 'Mac15,3', resting: { width: 185, height: 32.2 }, file: 'notch-254ppi' },
  // The system's own sysctl knows no Mac model: the page draws the default 219 ppi.
  { name: 'no model answer (219 ppi)', model: null, resting: { width: 159.51, height: 27.76 }, file: 'notch-219ppi' },
];

const fits = (box, size) => Math.abs(box.width - size.width) <= TOLERANCE && Math.abs(box.height - size.height) <= TOLERANCE;

for (const { name, model, resting, file } of cases) {
  describe(`the notch of ${name}`, () => {
    const session = new NotchSession({
      screen: '3024x1964x24', gdkScale: 2, permission: true, compositor: true, model,
    });

    const shapeBox = () => session.evaluateJson(MAIN_PAGE, `(() => {
      const { width, height } = ${SHAPE}.getBoundingClientRect();
      return { width, height };
    })()`);
    const panelOpacity = async () => Number(await session.evaluate(MAIN_PAGE, `getComputedStyle(${PANEL}).opacity`));
    const settlesAt = (size) => waitFor(async () => {
      const box = await shapeBox();
      return fits(box, size) && box;
    }, { timeout: 5000, what: `the shape to settle at ${size.width} × ${size.height}` });

    // A screenshot of the whole screen, kept, with the overlay's neighbourhood cut out beside it.
    const screenshot = (state) => {
      fs.mkdirSync(artifacts, { recursive: true });
      const whole = session.screenshot(path.join(artifacts, `${file}-${state}.png`));
      execFileSync('convert', [whole, '-crop', '1240x400+892+0', '+repage', path.join(artifacts, `${file}-${state}-top.png`)]);
    };

    before(async () => {
      await session.startOverlay();
      // xsetroot's colour is no root pixmap, which is what xcompmgr paints behind windows.
      session.x('hsetroot', '-solid', 'white');
      await waitFor(() => session.pixel(100, 1900) === '#ffffff', { timeout: 5000, what: 'a white desktop' });
      session.movePointer(...OUTSIDE_PANEL);
    });

    // stop() waits for Xvfb and the helpers to end before the next case starts its own.
    after(() => session.stop());

    test(`at rest the shape is ${resting.width} × ${resting.height}, black over a see-through window`, async () => {
      await settlesAt(resting);
      assert.equal(await panelOpacity(), 0);
      screenshot('rest');
      // The shape under the notch; below it, inside the 292-pixel-tall window, the desktop.
      assert.equal(session.pixel(1512, 30), '#000000');
      assert.equal(session.pixel(1512, 150), '#ffffff');
      assert.equal(session.pixel(1000, 20), '#ffffff');
    });

    test('resting on the notch grows the shape to 434 × 126 and fades the panel in by 500 ms after focus', async () => {
      const before = (await session.notchHovered()).length;
      // Every frame from now on: the shape's box and the panel's opacity, and when the page
      // focused the notch (the panel body's own opacity turns to 1 in the same render).
      await session.evaluate(MAIN_PAGE, `(window.__expansion = new Promise((resolve) => {
        const shape = ${SHAPE}, panel = ${PANEL};
        const now = () => performance.timeOrigin + performance.now();
        const frames = [];
        let focusedAt = null;
        const observer = new MutationObserver(() => {
          if (focusedAt === null && panel.style.opacity === '1') focusedAt = now();
        });
        observer.observe(panel, { attributes: true, attributeFilter: ['style'] });
        const frame = () => {
          const { width, height } = shape.getBoundingClientRect();
          frames.push({ at: now(), width, height, opacity: Number(getComputedStyle(panel).opacity) });
          if (focusedAt !== null && frames.at(-1).at > focusedAt + 1500) {
            observer.disconnect();
            resolve({ focusedAt, frames });
          } else {
            requestAnimationFrame(frame);
          }
        };
        requestAnimationFrame(frame);
      }), true)`);
      session.movePointer(...ON_NOTCH);
      const seen = await session.notchHoveredCount(before + 1);
      assert.equal(seen[before].payload, true);
      const hoveredAt = seen[before].at;

      const { focusedAt, frames } = await session.evaluateJson(MAIN_PAGE, 'window.__expansion', { timeout: 10000 });
      assert.equal((await session.notchHovered()).length, before + 1, 'the notch stayed expanded');
      const focusDelay = focusedAt - hoveredAt;
      assert.ok(focusDelay >= FOCUS_DELAY - 1 && focusDelay < FOCUS_DELAY + 400, `focused ${focusDelay.toFixed(0)} ms after the event`);

      // The shape waits for focus, then grows; the panel shows nothing for the first
      // quarter second after focus and all of itself half a second after it.
      const beforeFocus = frames.filter((f) => f.at < focusedAt);
      // Hovered, the shape springs towards 214 × 36 and may pass it by 3 %.
      assert.ok(beforeFocus.every((f) => f.width < 222 && f.height < 38), 'no growth towards the panel before focus');
      assert.ok(frames.filter((f) => f.at < focusedAt + 200).every((f) => f.opacity === 0), 'the panel waits a quarter second');
      const shown = frames.find((f) => f.opacity === 1);
      assert.ok(shown, 'the panel became fully visible');
      // The fade is linear over 250 ms, so the last partly visible frame tells when it
      // ended even when the next frame comes late (the first showing of the panel can
      // stall a frame for 150 ms here). It starts on the first frame after focus.
      const partly = frames.findLast((f) => f.opacity > 0 && f.opacity < 1 && f.at < shown.at);
      const fadedIn = (partly ? partly.at + (1 - partly.opacity) * 250 : shown.at) - focusedAt;
      assert.ok(fadedIn <= 500 + 60, `the panel was fully visible ${fadedIn.toFixed(0)} ms after focus`);
      assert.ok(frames.some((f) => f.at > focusedAt && f.width > 434), 'the spring passes 434 on the way');

      const box = await settlesAt({ width: 434, height: 126 });
      assert.equal(await panelOpacity(), 1);
      screenshot('expanded');
      assert.ok(fits(box, { width: 434, height: 126 }));
      // The panel is 868 × 252 pixels under the top edge, centred; the window around it
      // (2032 − 992 wide, 292 tall) lets the desktop show.
      assert.equal(session.pixel(1512, 240), '#000000');
      assert.equal(session.pixel(1512, 275), '#ffffff');
      assert.equal(session.pixel(1020, 100), '#ffffff');
    });

    test('moving out of the panel zone collapses the shape back to its resting size', async () => {
      const before = (await session.notchHovered()).length;
      session.movePointer(...OUTSIDE_PANEL);
      const seen = await session.notchHoveredCount(before + 1);
      assert.equal(seen[before].payload, false);
      await waitFor(async () => (await panelOpacity()) === 0, { timeout: 2000, what: 'the panel to fade out' });
      await settlesAt(resting);
      assert.equal(session.pixel(1512, 150), '#ffffff');
    });
  });
}
