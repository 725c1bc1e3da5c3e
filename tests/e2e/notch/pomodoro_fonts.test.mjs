// The pomodoro time in the real program's WebKitGTK, in each of the desktops' interface fonts
// (from Debian's font packages, see scripts/install-deps.sh): WebKitGTK rounds each glyph's
// advance to a whole pixel, so text runs wider here than in Chromium ("25:00" in DejaVu Sans's
// bold was 78 px against its 74 px box).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { NotchSession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const ON_NOTCH = [1512, 40];
const OUTSIDE_PANEL = [1512, 600];

const fonts = {
  'DejaVu Sans': [['/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 400], ['/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 700]],
  Cantarell: [['/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf', 400], ['/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf', 700],
    ['/usr/share/fonts/opentype/cantarell/Cantarell-ExtraBold.otf', 800]],
  'Noto Sans': [['/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf', 400], ['/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf', 700]],
};

const session = new NotchSession({ screen: '3024x1964x24', gdkScale: 2, permission: true });
before(async () => {
  await session.startOverlay();
  session.movePointer(...OUTSIDE_PANEL);
  // The page's policy allows no inline style sheet, so each face is handed over as its bytes (in
  // pieces: the inspector takes messages of a limited size) and added through the FontFace API.
  for (const [family, faces] of Object.entries(fonts)) {
    for (const [file, weight] of faces) {
      assert.ok(fs.existsSync(file), `${file} is missing: run scripts/install-deps.sh (as root)`);
      const data = fs.readFileSync(file).toString('base64');
      await session.evaluate(MAIN_PAGE, `(window.__fontData = '', 1)`);
      for (let at = 0; at < data.length; at += 30000)
        await session.evaluate(MAIN_PAGE, `(window.__fontData += ${JSON.stringify(data.slice(at, at + 30000))}, 1)`);
      const loaded = await session.evaluate(MAIN_PAGE, `(() => {
        const text = atob(window.__fontData);
        const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
        const face = new FontFace(${JSON.stringify(`Test ${family}`)}, bytes.buffer, { weight: '${weight}' });
        document.fonts.add(face);
        return face.load().then(() => 'loaded', (error) => String(error));
      })()`);
      assert.equal(loaded, 'loaded', `${file} in the page`);
    }
  }
  session.movePointer(...ON_NOTCH);
  await waitFor(async () => Number(await session.evaluate(MAIN_PAGE,
    `getComputedStyle(document.querySelector('[data-testid="panel-body"]')).opacity`)) === 1, { timeout: 5000, what: 'the panel to open' });
});
after(() => session.stop());

for (const family of Object.keys(fonts)) {
  test(`in ${family}, "25:00", "30:00", "4:07" and "0:09" fit the 74 px box, 8 px or more before play`, async () => {
    const measured = await session.evaluateJson(MAIN_PAGE, `(() => {
      document.documentElement.style.fontFamily = ${JSON.stringify(`"Test ${family}"`)};
      const time = document.querySelector('[data-testid="pomodoro-time"]');
      const play = document.querySelector('[data-testid="pomodoro"] button[aria-label="Play"]').getBoundingClientRect();
      const shown = time.textContent;
      const widths = {};
      // The view's own element with its own styles; the text put back after.
      for (const text of ['25:00', '30:00', '4:07', '0:09']) {
        time.textContent = text;
        const box = time.getBoundingClientRect();
        widths[text] = { width: box.width, gap: play.left - box.right };
      }
      time.textContent = shown;
      const font = getComputedStyle(time).fontFamily;
      document.documentElement.style.fontFamily = '';
      return { widths, font, box: time.parentElement.getBoundingClientRect().width };
    })()`);
    assert.equal(measured.font, `"Test ${family}"`);
    assert.equal(measured.box, 74);
    for (const [text, { width, gap }] of Object.entries(measured.widths)) {
      assert.ok(width <= 74, `"${text}" is ${width} px wide in ${family}`);
      assert.ok(gap >= 8, `"${text}" ends ${gap} px before the play button in ${family}`);
    }
  });
}
