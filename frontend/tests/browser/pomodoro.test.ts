import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { emit, launchChromium, opacityOf, openPage, screenshot, waitForWiring } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function expand(page: Page) {
  await emit(page, "notch_hovered", true);
  await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 3000 }).toBe(1);
}

/** Width and height of the element `selector`, as laid out. */
function sizeOf(page: Page, selector: string) {
  return page.evaluate((s) => {
    // Layout works in fractions of a pixel; sizes here are whole pixels.
    const { width, height } = document.querySelector(s)!.getBoundingClientRect();
    return { width: Math.round(width * 100) / 100, height: Math.round(height * 100) / 100 };
  }, selector);
}

describe("the pomodoro timer in the panel", () => {
  test("lays out its column, time, buttons and icons at their sizes", async () => {
    const { page, context, errors } = await openPage(browser, {
      storage: { pomodoro: JSON.stringify({ workTime: 90 * 60 * 1000, breakTime: 300000 }) },
    });
    await waitForWiring(page);
    await expand(page);
    expect(await page.textContent('[data-testid="pomodoro-time"]')).toBe("30:00");
    expect(await page.textContent('[data-testid="pomodoro-hours"]')).toBe("1 hour and");
    expect((await sizeOf(page, '[data-testid="pomodoro"]')).height).toBe(56);
    expect((await page.evaluate(() => document.querySelector('[data-testid="pomodoro-time"]')!.parentElement!.getBoundingClientRect().width))).toBe(74);
    expect(await sizeOf(page, '[data-testid="pomodoro"] button[aria-label="Play"]')).toEqual({ width: 28, height: 28 });
    expect(await sizeOf(page, '[data-testid="pomodoro"] button[aria-label="Reset"]')).toEqual({ width: 28, height: 28 });
    expect(await sizeOf(page, '[data-testid="pomodoro-header"] svg')).toEqual({ width: 18, height: 18 });
    expect(await sizeOf(page, '[data-testid="pomodoro"] button[aria-label="Play"] svg')).toEqual({ width: 16, height: 16 });
    expect(await sizeOf(page, '[data-testid="pomodoro"] button[aria-label="Reset"] svg')).toEqual({ width: 16, height: 16 });
    // The hours label stands 15 px above the time, flush left.
    const offsets = await page.evaluate(() => {
      const label = document.querySelector('[data-testid="pomodoro-hours"]')!.getBoundingClientRect();
      const time = document.querySelector('[data-testid="pomodoro-time"]')!.parentElement!.getBoundingClientRect();
      return { top: Math.round(time.top - label.top), left: Math.round(label.left - time.left) };
    });
    expect(offsets).toEqual({ top: 15, left: 0 });

    await page.click('[data-testid="pomodoro"] button[aria-label="Play"]');
    expect(await sizeOf(page, '[data-testid="pomodoro"] button[aria-label="Pause"] svg')).toEqual({ width: 18, height: 18 });
    await screenshot(page, "pomodoro-running");
    expect(errors).toEqual([]);
    await context.close();
  });
});
