import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { launchChromium, openPage } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

describe("the page document", () => {
  test("has the language, title, icon, viewport, and module script and style sheet with anonymous cross-origin mode", async () => {
    const response = await fetch(inject("pageUrl") + "/index.html");
    const html = await response.text();
    const head = html.slice(html.indexOf("<head>"), html.indexOf("</head>"));
    const order = [
      '<meta charset="UTF-8"',
      '<link rel="icon" type="image/svg+xml"',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0"',
      "<title>VellumBar</title>",
      '<script type="module" crossorigin src="/assets/',
      '<link rel="stylesheet" crossorigin href="/assets/',
    ].map((fragment) => head.indexOf(fragment));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    expect(html).toMatch(/<html lang="en">/);
    expect(html.slice(html.indexOf("<body>"), html.indexOf("</body>")).replace(/\s/g, "")).toBe('<body><divid="root"></div>');
  });

  test("serves the images the views and the document name", async () => {
    const { page, context } = await openPage(browser);
    const sizes = await page.evaluate(async () => {
      const load = (src: string) =>
        new Promise<[number, number]>((resolve, reject) => {
          const image = new Image();
          image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
          image.onerror = () => reject(new Error(`cannot load ${src}`));
          image.src = src;
        });
      const icon = document.querySelector<HTMLLinkElement>('link[rel="icon"]')!.getAttribute("href")!;
      return {
        icon: await load("/icon.png"),
        yellow: await load("/yellow-cat.GIF"),
        white: await load("/cat.GIF"),
        spinner: await load("/loading.svg"),
        pageIcon: await load(icon),
      };
    });
    expect(sizes).toEqual({ icon: [1280, 1280], yellow: [480, 420], white: [480, 420], spinner: [24, 24], pageIcon: [32, 32] });
    await context.close();
  });
});

describe("routes", () => {
  test.each([
    ["/", "notch"],
    ["/settings", "settings"],
    ["/setup", "setup"],
  ])("%s draws its own view and no other", async (path, view) => {
    const { page, context, errors } = await openPage(browser, { path });
    await page.waitForSelector(`[data-testid="${view}"]`);
    const drawn = await page.evaluate(() => ({
      notch: !!document.querySelector('[data-testid="notch"]'),
      settings: !!document.querySelector('[data-testid="settings"]'),
      setup: !!document.querySelector('[data-testid="setup"]'),
    }));
    expect(drawn).toEqual({ notch: view === "notch", settings: view === "settings", setup: view === "setup" });
    expect(errors).toEqual([]);
    await context.close();
  });

  test("any other path draws nothing", async () => {
    const { page, context } = await openPage(browser, { path: "/elsewhere" });
    await page.waitForFunction(() => (window as unknown as { __fakeBridge: { calls: unknown[] } }).__fakeBridge.calls.length > 0);
    expect(await page.evaluate(() => document.getElementById("root")!.innerHTML)).toBe("");
    await context.close();
  });
});

describe("the global style sheet", () => {
  test.each([
    ["light", "rgb(51, 51, 51)"],
    ["dark", "rgb(255, 255, 255)"],
  ] as const)("in the %s appearance text takes %s on a transparent page", async (colorScheme, colour) => {
    const { page, context } = await openPage(browser, { colorScheme });
    const style = await page.evaluate(() => {
      const root = getComputedStyle(document.documentElement);
      const body = getComputedStyle(document.body);
      return {
        colour: root.color,
        font: [root.fontSize, root.lineHeight, root.fontWeight],
        backgrounds: [root.backgroundColor, body.backgroundColor],
        selectable: body.userSelect,
        overflow: root.overflow,
      };
    });
    expect(style).toEqual({
      colour,
      font: ["16px", "24px", "400"],
      backgrounds: ["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"],
      selectable: "none",
      overflow: "hidden",
    });
    await context.close();
  });

  test('holds the "ping" animation of the break indicator', async () => {
    const { page, context } = await openPage(browser);
    const keyframes = await page.evaluate(() => {
      for (const sheet of [...document.styleSheets]) {
        for (const rule of [...sheet.cssRules]) {
          if (rule instanceof CSSKeyframesRule && rule.name === "ping") {
            return [...rule.cssRules].map((frame) => (frame as CSSKeyframeRule).cssText);
          }
        }
      }
      return [];
    });
    expect(keyframes).toHaveLength(1);
    expect(keyframes[0]).toMatch(/^75%, 100% \{/);
    expect(keyframes[0]).toContain("transform: scale(2);");
    expect(keyframes[0]).toContain("opacity: 0;");
    await context.close();
  });
});
