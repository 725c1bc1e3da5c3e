// The setup window's page at "/setup", 270 × 300, with the stand-in shell.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { calls, callsWithArgs, launchChromium, openPage, screenshot, type OpenOptions } from "./harness";

const windowSize = { width: 270, height: 300 };

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

/** The setup page with its timers and frames on a clock that moves only when the test moves it. */
async function openSetup(options: OpenOptions = {}) {
  return openPage(browser, {
    path: "/setup",
    viewport: windowSize,
    ...options,
    beforeLoad: async (page) => {
      await page.clock.install({ time: 0 });
      await page.clock.pauseAt(60_000);
      await options.beforeLoad?.(page);
    },
  });
}

const greeting = (page: Page) => page.getByTestId("greeting");
const pageShown = (page: Page) => page.locator("main").getAttribute("data-page");
const asks = async (page: Page) => (await calls(page)).filter((cmd) => cmd === "ask_accessibility_permission").length;

/** Moves the page's clock on in small steps until the greeting's player has drawn the word. */
async function greetingDrawn(page: Page) {
  await expect
    .poll(async () => {
      await page.clock.runFor(20);
      return page.evaluate(() => document.querySelector('[data-testid="greeting"] svg path') !== null);
    })
    .toBe(true);
}

/** Plays the greeting through on the test's clock, then lets time flow again (the stand-in shell answers on timers). */
async function pastGreeting(page: Page) {
  await greetingDrawn(page);
  await page.clock.runFor(6100);
  await expect.poll(() => greeting(page).count()).toBe(0);
  await page.clock.resume();
}

/** Lets the content's entrance spring settle. */
async function settled(page: Page) {
  await page.clock.runFor(1500);
}

describe("page 1", () => {
  test("the greeting writes the word, takes every click for its 6 s, then the content rises in", async () => {
    const { page, context, errors } = await openSetup();
    await greetingDrawn(page);
    const button = page.getByRole("button");
    const box = (await button.boundingBox())!;
    const centre = [box.x + box.width / 2, box.y + box.height / 2] as const;
    // Clicks at 1 s, 3 s and 5.9 s into the greeting.
    for (const step of [1000, 2000, 2900]) {
      await page.clock.runFor(step);
      await page.mouse.click(...centre);
      expect(await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.getAttribute("data-testid"), centre)).toBe("greeting-shield");
    }
    expect(await asks(page)).toBe(0);
    // Under the greeting the content waits, transparent and 20 px low.
    expect(await page.getByTestId("page-content").evaluate((c) => [getComputedStyle(c).opacity, c.style.transform])).toEqual([
      "0",
      "translateY(20px)",
    ]);

    await page.clock.runFor(200);
    await expect.poll(() => greeting(page).count()).toBe(0);
    await page.clock.resume();
    await settled(page);
    expect(await page.getByTestId("page-content").evaluate((c) => [getComputedStyle(c).opacity, c.style.transform])).toEqual([
      "1",
      "translateY(0px)",
    ]);
    await button.click();
    await expect.poll(() => asks(page)).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  test.each([
    [
      "the greeting's player cannot be loaded",
      (page: Page) => page.route(/greetingPlayer-.*\.js$/, (route) => route.abort()),
    ],
    [
      "the greeting never reaches its last frame",
      (page: Page) => page.addInitScript(() => (window.requestAnimationFrame = () => 0)),
    ],
  ])("when %s, the greeting still goes away after 6.5 s", async (_, breakGreeting) => {
    const { page, context } = await openSetup({ beforeLoad: breakGreeting });
    await page.clock.runFor(6400);
    expect(await greeting(page).count()).toBe(1);
    await page.clock.runFor(200);
    await expect.poll(() => greeting(page).count()).toBe(0);
    await context.close();
  });

  test.each([
    ["granted", true, ["Go To Settings...", "Already Done"], "2"],
    ["missing", false, ["Go To Settings...", "Already Done"], "1"],
  ])("with the permission %s, the first press relabels the button and the second decides", async (_, answer, labels, after) => {
    const { page, context } = await openSetup({ bridge: { replies: { ask_accessibility_permission: answer } } });
    await pastGreeting(page);
    const button = page.getByRole("button");
    expect(await button.innerText()).toBe(labels[0]);
    await button.click();
    await expect.poll(() => button.innerText()).toBe(labels[1]);
    expect([await asks(page), await pageShown(page)]).toEqual([1, "1"]);
    await page.getByRole("button").click();
    await expect.poll(() => asks(page)).toBe(2);
    await expect.poll(() => pageShown(page)).toBe(after);
    await context.close();
  });

  test("a failing ask changes nothing", async () => {
    const { page, context } = await openSetup({ bridge: { failures: { ask_accessibility_permission: "no answer" } } });
    await pastGreeting(page);
    await page.getByRole("button").click();
    await expect.poll(() => asks(page)).toBe(1);
    await page.clock.runFor(500);
    expect(await page.getByRole("button").innerText()).toBe("Go To Settings...");
    expect(await pageShown(page)).toBe("1");
    await context.close();
  });
});

/** Opens the setup page and goes past page 1 (the stand-in's permission is granted). */
async function onPage2(options: OpenOptions = {}) {
  const opened = await openSetup(options);
  await pastGreeting(opened.page);
  await opened.page.getByRole("button").click();
  await expect.poll(() => opened.page.getByRole("button").innerText()).toBe("Already Done");
  await opened.page.getByRole("button").click();
  await expect.poll(() => pageShown(opened.page)).toBe("2");
  return opened;
}

describe("pages 2 to 4", () => {
  test("page 2 names VellumBar, records Spotify, and Next leads to page 3", async () => {
    const { page, context } = await onPage2();
    await expect(page.getByText("Which music app would you like to integrate with VellumBar?").isVisible()).resolves.toBe(true);
    await page.locator('[data-app="SPOTIFY"]').click();
    await expect
      .poll(async () => (await callsWithArgs(page)).filter((call) => call.cmd === "set_music_app"))
      .toEqual([{ cmd: "set_music_app", args: { app: "SPOTIFY" } }]);
    expect(await page.evaluate(() => localStorage.getItem("music_app"))).toBe("SPOTIFY");
    await page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => pageShown(page)).toBe("3");
    await context.close();
  });

  test('page 3: "Skip" moves on without the camera; page 4: "Finished" closes the window', async () => {
    const { page, context } = await onPage2();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByRole("button", { name: "Skip" }).click();
    await expect.poll(() => pageShown(page)).toBe("4");
    expect(await page.evaluate(() => (window as unknown as { __cameraRequests: number }).__cameraRequests)).toBe(0);
    await expect(page.getByText("You're all done!").isVisible()).resolves.toBe(true);
    await page.getByRole("button", { name: "Finished" }).click();
    await expect.poll(() => calls(page)).toContain("plugin:window|close");
    await context.close();
  });
});

// A camera that answers after `delay` ms of the page's clock with a picture drawn on a canvas; the
// page keeps every stream it handed out, to see whether its tracks were stopped.
function cameraAnsweringAfter(delay: number) {
  return (page: Page) =>
    page.addInitScript((ms) => {
      const win = window as unknown as { __streams: MediaStream[] };
      win.__streams = [];
      navigator.mediaDevices.getUserMedia = () =>
        new Promise((resolve) =>
          setTimeout(() => {
            const canvas = document.createElement("canvas");
            canvas.width = 160;
            canvas.height = 120;
            canvas.getContext("2d")!.fillRect(0, 0, 160, 120);
            const stream = canvas.captureStream();
            win.__streams.push(stream);
            resolve(stream);
          }, ms),
        );
    }, delay);
}

const trackStates = (page: Page) =>
  page.evaluate(() =>
    (window as unknown as { __streams: MediaStream[] }).__streams.flatMap((s) => s.getTracks().map((t) => t.readyState)),
  );

describe("the camera circle on page 3", () => {
  test("shows the picture unmirrored, relabels the button, and releases the camera when the page is left", async () => {
    const { page, context } = await onPage2({ beforeLoad: cameraAnsweringAfter(0) });
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByTestId("camera-button").click();
    await expect.poll(() => trackStates(page)).toEqual(["live"]);
    const video = page.locator('[data-testid="camera-circle"] video');
    expect(await video.evaluate((v) => [(v as HTMLVideoElement).srcObject !== null, getComputedStyle(v).transform])).toEqual([
      true,
      "none",
    ]);
    expect(await page.getByRole("button", { name: "Next" }).isVisible()).toBe(true);
    await page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => trackStates(page)).toEqual(["ended"]);
    await context.close();
  });

  test("a picture that arrives after the page was left is released at once", async () => {
    const { page, context } = await onPage2({ beforeLoad: cameraAnsweringAfter(2000) });
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByTestId("camera-button").click();
    await page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => pageShown(page)).toBe("4");
    await page.clock.runFor(2500);
    await expect.poll(() => trackStates(page)).toEqual(["ended"]);
    await context.close();
  });

  // The stand-in camera ("none") fails as a machine without one does (NotFoundError); the refusal
  // is a camera whose every request is refused.
  const refusingCamera = (page: Page) =>
    page.addInitScript(() => {
      navigator.mediaDevices.getUserMedia = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
    });
  test.each([
    ["no camera", undefined, "No camera found"],
    ["a refused camera", refusingCamera, "Camera permission not granted"],
  ] as const)("%s leaves the circle without a picture, says so in it, and the page still leads on", async (name, beforeLoad, text) => {
    const { page, context } = await onPage2({ beforeLoad });
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByTestId("camera-button").click();
    await expect.poll(() => page.getByTestId("camera-problem").textContent()).toBe(text);
    expect(await page.evaluate(() => (window as unknown as { __cameraRequests: number }).__cameraRequests)).toBe(
      beforeLoad ? 0 : 1, // the refusing camera replaces the counting stand-in
    );
    expect(await page.locator('[data-testid="camera-circle"] video').evaluate((v) => (v as HTMLVideoElement).srcObject)).toBe(null);
    // The words stand inside the 90 px circle, where the button was.
    const boxes = await page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect().toJSON();
      return { circle: box('[data-testid="camera-circle"]'), words: box('[data-testid="camera-problem"] span'), icon: box('[data-testid="camera-problem"] svg') };
    });
    expect([boxes.circle.width, boxes.circle.height]).toEqual([90, 90]);
    for (const part of [boxes.words, boxes.icon]) {
      expect(part.width).toBeGreaterThan(0);
      expect(part.left).toBeGreaterThanOrEqual(boxes.circle.left);
      expect(part.right).toBeLessThanOrEqual(boxes.circle.right);
      expect(part.top).toBeGreaterThanOrEqual(boxes.circle.top);
      expect(part.bottom).toBeLessThanOrEqual(boxes.circle.bottom);
    }
    await settled(page);
    await screenshot(page, `setup-3-camera-${name.replaceAll(" ", "-")}`);
    await page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => pageShown(page)).toBe("4");
    await context.close();
  });
});

describe("the program icon", () => {
  // The image drawn whole at 80 px, unclipped: its body (the opaque part) keeps the proportion it has
  // in the file, and its rounded corners are the image's own, not cut by a frame.
  test.each([
    ["page 1, with its drop shadow", 1],
    ["page 4", 4],
  ] as const)("%s draws /icon.png at 80 × 80 with nothing clipped", async (_name, pageNumber) => {
    const { page, context } = pageNumber === 1 ? await openSetup() : await onPage2();
    if (pageNumber === 1) {
      await pastGreeting(page);
    } else {
      await page.getByRole("button", { name: "Next" }).click();
      await page.getByRole("button", { name: "Skip" }).click();
      await expect.poll(() => pageShown(page)).toBe("4");
    }
    await settled(page);
    const drawn = await page.getByTestId("program-icon").evaluate(async (image) => {
      const icon = image as HTMLImageElement;
      await icon.decode();
      // Every element around the icon up to the page: none may clip it.
      const clips: string[] = [];
      for (let node: Element | null = icon.parentElement; node && node !== document.body; node = node.parentElement) {
        const style = getComputedStyle(node);
        if (style.overflow !== "visible" || style.clipPath !== "none") clips.push(node.tagName);
      }
      const box = icon.getBoundingClientRect();
      return {
        src: new URL(icon.src).pathname,
        box: [box.width, box.height],
        natural: [icon.naturalWidth, icon.naturalHeight],
        fit: getComputedStyle(icon).objectFit,
        clips,
        radius: getComputedStyle(icon).borderRadius,
        filter: getComputedStyle(icon).filter,
        boxShadow: getComputedStyle(icon).boxShadow,
      };
    });
    expect(drawn).toMatchObject({ src: "/icon.png", box: [80, 80], natural: [1280, 1280], fit: "fill", clips: [], radius: "0px" });
    expect(drawn.boxShadow).toBe("none");
    if (pageNumber === 1) expect(drawn.filter).toContain("drop-shadow(rgba(0, 0, 0, 0.25) 0px 25px 25px)");
    else expect(drawn.filter).toBe("none");
    await context.close();
  });
});

describe("drag regions", () => {
  test("a drag from the page's background or text moves the window; a click there, or a drag from a button, does not", async () => {
    const { page, context } = await onPage2();
    const drags = async () => (await calls(page)).filter((cmd) => cmd === "plugin:window|start_dragging").length;
    const dragFrom = async (x: number, y: number) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + 5, y + 3);
      await page.mouse.up();
    };
    const text = (await page.getByText("Which music app").boundingBox())!;
    const button = (await page.locator('[data-app="MUSIC"]').boundingBox())!;

    await dragFrom(10, 290);
    await expect.poll(drags).toBe(1);
    await dragFrom(text.x + 20, text.y + 5);
    await expect.poll(drags).toBe(2);

    await page.mouse.click(10, 290);
    await page.getByText("Which music app").click();
    // Pressed and released on the button, the small motion between is still a click on it.
    await dragFrom(button.x + 40, button.y + 40);
    await expect
      .poll(async () => (await callsWithArgs(page)).filter((call) => call.cmd === "set_music_app").map((call) => call.args))
      .toEqual([{ app: "MUSIC" }]);
    expect(await drags()).toBe(2);
    await context.close();
  });
});

describe("appearance", () => {
  test.each(["light", "dark"] as const)("each page and the greeting in the %s appearance", async (colorScheme) => {
    const { page, context } = await openSetup({ colorScheme, beforeLoad: cameraAnsweringAfter(0) });
    const background = await page.locator("main").evaluate((main) => getComputedStyle(main).backgroundColor);
    expect(background).toBe(colorScheme === "light" ? "rgb(255, 255, 255)" : "rgb(34, 34, 34)");
    await greetingDrawn(page);
    await page.clock.runFor(2500);
    expect(await greeting(page).evaluate((g) => getComputedStyle(g).filter)).toBe(colorScheme === "dark" ? "invert(1)" : "none");
    await screenshot(page, `setup-greeting-${colorScheme}`);

    await page.clock.runFor(3700);
    await expect.poll(() => greeting(page).count()).toBe(0);
    await page.clock.resume();
    await settled(page);
    // Button texts take the page colour.
    expect(await page.getByRole("button").evaluate((b) => getComputedStyle(b).color)).toBe(
      colorScheme === "light" ? "rgb(51, 51, 51)" : "rgb(255, 255, 255)",
    );
    await screenshot(page, `setup-1-permission-${colorScheme}`);
    await page.getByRole("button").click();
    await expect.poll(() => page.getByRole("button").innerText()).toBe("Already Done");
    await page.getByRole("button").click();
    await expect.poll(() => pageShown(page)).toBe("2");
    await settled(page);
    await screenshot(page, `setup-2-music-app-${colorScheme}`);
    await page.getByRole("button", { name: "Next" }).click();
    await settled(page);
    await screenshot(page, `setup-3-camera-${colorScheme}`);
    await page.getByTestId("camera-button").click();
    await expect.poll(() => trackStates(page)).toEqual(["live"]);
    await screenshot(page, `setup-3-camera-shown-${colorScheme}`);
    await page.getByRole("button", { name: "Next" }).click();
    await settled(page);
    await screenshot(page, `setup-4-done-${colorScheme}`);
    await context.close();
  });
});
