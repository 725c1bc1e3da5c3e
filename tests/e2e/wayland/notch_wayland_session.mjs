// A Wayland session (wayland_session.mjs) with what the notch tests need around the program:
// a fake `sysctl` naming the model, the permission recorded or not, a status-area host on the
// private bus, the pages' "notch_hovered" record, and the overlay read back from the screen's
// pixels (a layer surface is in none of sway's window lists).
import { MAIN_PAGE, centreScript, notchHovered, notchHoveredCount, preferencesFile, recordNotchHovered, recordPermission } from '../notch/notch_page.mjs';
import { waitFor } from '../harness.mjs';
import { WaylandSession } from './wayland_session.mjs';

// The overlay's size in logical pixels, whatever the model.
export const OVERLAY = { width: 520, height: 146 };
// The resting notch of a Mac15,3 (254 ppi) is drawn 185 pixels wide; its hover zone is the
// 211 × 38 around it, the expanded panel 434 × 126.
export const NOTCH_WIDTH = 185;

export class WaylandNotchSession extends WaylandSession {
  // options.permission: a preferences file with the permission recorded. options.model: what
  // the fake `sysctl hw.model` names ("Mac15,3" by default).
  constructor(options = {}) {
    super({ trayWatcher: true, ...options });
    this.fake('sysctl', `echo "hw.model: ${options.model ?? 'Mac15,3'}"`);
    if (options.permission) recordPermission(this.home);
  }

  get preferencesFile() {
    return preferencesFile(this.home);
  }

  // Starts the program and waits for the overlay's page; records its "notch_hovered" events.
  async startOverlay() {
    await this.start();
    await this.target(MAIN_PAGE);
    await recordNotchHovered(this);
  }

  notchHovered() {
    return notchHovered(this);
  }

  notchHoveredCount(count) {
    return notchHoveredCount(this, count);
  }

  // The first output as sway lists it: {name, rect: {x, y, width, height}, scale}.
  firstOutput() {
    return this.swaymsg('-t', 'get_outputs').find((o) => o.active);
  }

  // Where the overlay lies on `output` (logical): anchored to its top edge, centred across it.
  overlayArea(output = this.firstOutput()) {
    return {
      x: output.rect.x + Math.floor((output.rect.width - OVERLAY.width) / 2),
      y: output.rect.y,
      width: OVERLAY.width,
      height: OVERLAY.height,
    };
  }

  // The width of the dark run through `centreX` on row `y` of the screen (logical), on the
  // white desktop: each pixel's darkness summed, so anti-aliased edges count by their cover.
  darkRunWidth(centreX, y, span = 600) {
    const left = Math.max(0, Math.round(centreX - span / 2));
    const image = this.capture({ x: left, y, width: span, height: 1 }, { scale: 1 });
    const level = (x) => {
      const hex = image.rgb(x, 0);
      return [1, 3, 5].reduce((sum, at) => sum + parseInt(hex.slice(at, at + 2), 16), 0) / 3;
    };
    const middle = Math.round(centreX) - left;
    if (level(middle) >= 255) return 0;
    let from = middle;
    let to = middle;
    while (from > 0 && level(from - 1) < 255) from--;
    while (to < span - 1 && level(to + 1) < 255) to++;
    let width = 0;
    for (let x = from; x <= to; x++) width += (255 - level(x)) / 255;
    return width;
  }

  // Waits until the page's shape has come to rest at the resting notch's width (after a
  // hover its spring takes a while, over- and undershooting), the same for two readings.
  async shapeAtRest(width = NOTCH_WIDTH) {
    let previous = null;
    await waitFor(async () => {
      const now = await this.evaluate(MAIN_PAGE, `document.querySelector('[data-testid="notch-shape"]').getBoundingClientRect().width`);
      const settled = previous !== null && Math.abs(now - previous) < 0.01 && Math.abs(now - width) < 0.5;
      previous = now;
      return settled;
    }, { timeout: 15000, what: `the shape at rest, ${width} wide (last ${previous})` });
  }

  // Once the shape is at rest, waits until the dark run through `centreX` on row `y` of the
  // screen stays the same for two readings (the compositor may show an older frame for a moment).
  async settledDarkRun(centreX, y) {
    await this.shapeAtRest();
    let previous = -1;
    return waitFor(() => {
      const seen = this.darkRunWidth(centreX, y);
      const settled = seen > 0 && Math.abs(seen - previous) < 0.01;
      previous = seen;
      return settled ? seen : undefined;
    }, { timeout: 15000, what: `the notch to settle on row ${y} (last ${previous})` });
  }

  // Clicks with the virtual pointer on an element of the overlay's page.
  async clickInOverlay(pointer, selector, text) {
    const centre = await waitFor(() => this.evaluateJson(MAIN_PAGE, centreScript(selector, text)), { what: `${selector} in the overlay` });
    const area = this.overlayArea();
    await pointer.move(area.x + centre.x, area.y + centre.y);
    await pointer.click();
  }

  // Clicks with the virtual pointer on an element of `page`, shown in the toplevel `title`;
  // the element's place must have settled (it is read twice, a poll apart).
  async clickInWindow(pointer, title, page, selector, text) {
    let previous = null;
    const centre = await waitFor(async () => {
      const now = await this.evaluateJson(page, centreScript(selector, text));
      const settled = now && previous && now.x === previous.x && now.y === previous.y;
      previous = now;
      return settled ? now : undefined;
    }, { what: `${selector} ${text ?? ''} to settle on ${page}` });
    const window = await this.compositor.window(title);
    await pointer.move(window.content.x + centre.x, window.content.y + centre.y);
    await pointer.click();
  }
}
