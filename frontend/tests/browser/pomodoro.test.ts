import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { emit, expandPanel, launchChromium, opacityOf, openPage, screenshot, waitForWiring } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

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
    await expandPanel(page);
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

  test("play in the last second stands at a full break, and the collapsed notch pulses until hovered", async () => {
    const { page, context, errors } = await openPage(browser, {
      storage: { pomodoro: JSON.stringify({ workTime: 1000, breakTime: 300000 }) },
    });
    await waitForWiring(page);
    await expandPanel(page);
    await page.click('[data-testid="pomodoro"] button[aria-label="Play"]');
    expect(await page.textContent('[data-testid="pomodoro-header"]')).toBe("It's Break Time!");
    expect(await page.textContent('[data-testid="pomodoro-time"]')).toBe("5:00");
    expect(await page.isVisible('[data-testid="pomodoro"] button[aria-label="Play"]')).toBe(true);
    // Open panel: no indicator.
    expect(await page.$('[data-testid="ping"]')).toBeNull();

    await emit(page, "notch_hovered", false);
    await expect.poll(() => opacityOf(page, "ping"), { timeout: 3000 }).toBe(1);
    const style = await page.evaluate(() => {
      const box = document.querySelector<HTMLElement>('[data-testid="ping"]')!;
      const bar = getComputedStyle(box.firstElementChild!);
      const { x, y, width, height } = box.getBoundingClientRect();
      return {
        box: { x, y, width, height, fade: getComputedStyle(box).transitionDuration, z: getComputedStyle(box).zIndex },
        bar: { name: bar.animationName, duration: bar.animationDuration, timing: bar.animationTimingFunction, count: bar.animationIterationCount },
      };
    });
    expect(style).toEqual({
      box: { x: 225, y: 27, width: 70, height: 7, fade: "0.3s", z: "-10" },
      bar: { name: "ping", duration: "1s", timing: "cubic-bezier(0, 0, 0.2, 1)", count: "infinite" },
    });
    await screenshot(page, "pomodoro-break-indicator");

    // Hovering fades it out; once the panel opens it is gone.
    await emit(page, "notch_hovered", true);
    await expect.poll(() => opacityOf(page, "ping"), { timeout: 3000 }).toBe(0);
    await expect.poll(() => page.$('[data-testid="ping"]'), { timeout: 3000 }).toBeNull();
    expect(errors).toEqual([]);
    await context.close();
  });
});
