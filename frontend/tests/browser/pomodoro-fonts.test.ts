// The pomodoro column laid out in each of the desktops' interface fonts: the time within its box, the
// hours label clear of the header, and the column's width the same in work and break.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { desktopFonts, useDesktopFont, wideFont, type DesktopFont } from "./desktop-fonts";
import { expandPanel, launchChromium, openPage, screenshot, waitForWiring } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const MINUTE = 60_000;

/** The panel open on the timer, drawn in `font`, with the given lengths. */
async function openTimer(font: DesktopFont, lengths: { workTime: number; breakTime: number }) {
  const opened = await openPage(browser, { storage: { pomodoro: JSON.stringify(lengths) } });
  await useDesktopFont(opened.page, font);
  await waitForWiring(opened.page);
  await expandPanel(opened.page);
  await tabSettled(opened.page);
  return opened;
}

/** Waits until the tab's entrance (a rise of 20 px on a spring) has come to rest. */
function tabSettled(page: Page) {
  return page.waitForFunction(() => {
    const style = getComputedStyle(document.querySelector('[data-testid="tab-content"]')!);
    return style.opacity === "1" && (style.transform === "none" || style.transform === "matrix(1, 0, 0, 1, 0, 0)");
  });
}

type Box = { left: number; top: number; right: number; bottom: number; width: number; height: number };

function boxesOf(page: Page) {
  return page.evaluate(() => {
    const box = (selector: string): Box => document.querySelector(selector)!.getBoundingClientRect().toJSON();
    return {
      column: box('[data-testid="pomodoro"]'),
      header: box('[data-testid="pomodoro-header"]'),
      time: box('[data-testid="pomodoro-time"]'),
      // The time's box, which holds the time and the hours label.
      timeBox: document.querySelector('[data-testid="pomodoro-time"]')!.parentElement!.getBoundingClientRect().toJSON() as Box,
      play: box('[data-testid="pomodoro"] button[aria-label="Play"]'),
      text: document.querySelector('[data-testid="pomodoro-time"]')!.textContent,
    };
  });
}

describe.each(desktopFonts.map((font) => [font.name, font] as const))("in %s", (_name, font) => {
  // "25:00" is the default work length; 4:07 and 0:09 have the narrow minute.
  test.each([
    ["25:00", 25 * MINUTE],
    ["30:00", 30 * MINUTE],
    ["4:07", 4 * MINUTE + 7_000],
    ["0:09", 9_000],
  ])("%s fits its 74 px box, 8 px or more before the play button", async (shown, workTime) => {
    const { page, context, errors } = await openTimer(font, { workTime, breakTime: 5 * MINUTE });
    const boxes = await boxesOf(page);
    expect(boxes.text).toBe(shown);
    expect(boxes.timeBox.width).toBe(74);
    expect(boxes.time.width, `"${shown}" is ${boxes.time.width} px wide`).toBeLessThanOrEqual(74);
    expect(boxes.play.left - boxes.time.right).toBeGreaterThanOrEqual(8);
    expect(errors).toEqual([]);
    await context.close();
  });

  // The label's letters, found in the screen's pixels, lie below the header's (icon and words) and
  // above the time's, and end before the buttons.
  test.each([
    ["1 h 30 min", 90 * MINUTE, "1 hour and"],
    ["24 h", 24 * 60 * MINUTE, "24 hours and"],
  ])("at %s the hours label sits between the header and the time", async (name, workTime, label) => {
    const { page, context } = await openTimer(font, { workTime, breakTime: 5 * MINUTE });
    expect(await page.textContent('[data-testid="pomodoro-hours"]')).toBe(label);
    const { column, timeBox, play } = await boxesOf(page);
    const hours = await page.evaluate(() => document.querySelector('[data-testid="pomodoro-hours"]')!.getBoundingClientRect().toJSON() as Box);
    expect(timeBox.top - hours.top).toBe(15);
    expect(hours.left).toBe(timeBox.left);

    const header = await inkOf(page, column, ['[data-testid="pomodoro-header"]']);
    const labelInk = await inkOf(page, column, ['[data-testid="pomodoro-hours"]']);
    const time = await inkOf(page, column, ['[data-testid="pomodoro-time"]']);
    expect(header && labelInk && time, "each part draws something").toBeTruthy();
    expect(labelInk!.top, "the label's top against the header's bottom").toBeGreaterThan(header!.bottom);
    expect(labelInk!.bottom, "the label's bottom against the time's top").toBeLessThan(time!.top);
    expect(labelInk!.right).toBeLessThan(play.left);
    await screenshot(page, `pomodoro-hours-${name.replaceAll(" ", "-")}-${font.name.replaceAll(" ", "-")}`);
    await context.close();
  });
});

/**
 * The rows and columns (CSS px from the page's top left) where the parts `shown` draw in `area`, with
 * everything else in the panel hidden; null when they draw nothing. The panel's ground is black and
 * its text white, so a part draws where a pixel is lighter than the ground.
 */
async function inkOf(page: Page, area: Box, shown: string[]) {
  const style = await page.addStyleTag({
    content: `[data-testid="panel-body"] * { visibility: hidden !important; border-color: transparent !important; }
      ${shown.map((selector) => `${selector}, ${selector} *`).join(", ")} { visibility: visible !important; }`,
  });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const clip = { x: area.left, y: area.top - 20, width: area.width, height: area.height + 20 };
  const png = (await page.screenshot({ clip })).toString("base64");
  await style.evaluate((element) => (element as Element).remove());
  return page.evaluate(
    async ({ png, clip }) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const drawing = canvas.getContext("2d")!;
      drawing.drawImage(image, 0, 0);
      const { data } = drawing.getImageData(0, 0, image.width, image.height);
      const scale = image.width / clip.width;
      let ink: { top: number; bottom: number; left: number; right: number } | null = null;
      for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) {
          const at = (y * image.width + x) * 4;
          if (Math.max(data[at], data[at + 1], data[at + 2]) < 48) continue;
          const [top, left] = [clip.y + y / scale, clip.x + x / scale];
          const [bottom, right] = [top + 1 / scale, left + 1 / scale];
          ink = ink
            ? { top: Math.min(ink.top, top), bottom: Math.max(ink.bottom, bottom), left: Math.min(ink.left, left), right: Math.max(ink.right, right) }
            : { top, bottom, left, right };
        }
      }
      return ink;
    },
    { png, clip },
  );
}

describe.each([...desktopFonts, wideFont].map((font) => [font.name, font] as const))("in %s", (_name, font) => {
  test("the column, its divider and the time stay put between work and break", async () => {
    const { page, context } = await openTimer(font, { workTime: 1000, breakTime: 25 * MINUTE });
    const work = await boxesOf(page);
    expect(await page.textContent('[data-testid="pomodoro-header"]')).toBe("Pomodoro Timer");
    // Play in a period's last second moves on to a standing break.
    await page.click('[data-testid="pomodoro"] button[aria-label="Play"]');
    await expect.poll(() => page.textContent('[data-testid="pomodoro-header"]')).toBe("It's Break Time!");
    const rest = await boxesOf(page);
    expect(rest.text).toBe("25:00");
    expect(rest.column).toEqual(work.column);
    expect(rest.column.width).toBe(155);
    expect(rest.timeBox.left).toBe(work.timeBox.left);
    // Each header on one line.
    expect([work.header.height, rest.header.height]).toEqual([24, 24]);
    await context.close();
  });
});
