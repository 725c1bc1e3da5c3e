import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import {
  actionCalls,
  calls,
  emit,
  expandPanel,
  launchChromium,
  measureShape,
  opacityOf,
  openPage,
  playingTrack,
  screenshot,
  waitForWiring,
  type ShapeBox,
} from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

// A run of the program that left a playing track in local storage; no event is needed to show it.
const storedPlaying = {
  music: JSON.stringify({ ...playingTrack, isPlaying: true, track_number: 3 }),
};

/** Waits for the shape's springs to settle on a size. */
async function settlesAt(page: Page, width: number, height: number, tolerance = 0.02): Promise<ShapeBox> {
  // Width, height and radius run on springs of their own; the shape has settled once the size is
  // reached and the radius no longer moves between two samples.
  let previousRadius = Number.NaN;
  let settled: ShapeBox | undefined;
  await expect
    .poll(async () => {
      const box = await measureShape(page);
      const radiusStill = Math.abs(box.radiusLeft - previousRadius) < 0.001;
      previousRadius = box.radiusLeft;
      const sizeReached = Math.abs(box.width - width) <= tolerance && Math.abs(box.height - height) <= tolerance;
      settled = sizeReached && radiusStill ? box : undefined;
      return settled !== undefined;
    }, { timeout: 5000, interval: 50 })
    .toBe(true);
  return settled!;
}

/**
 * Keeps the notch in the hovered state: a true `notch_hovered` repeated within 800 ms restarts the
 * focus wait, so the panel does not open and the shape can settle on its hovered size.
 */
async function holdHover(page: Page): Promise<() => Promise<void>> {
  await page.evaluate(() => {
    const win = window as unknown as { __fakeBridge: { emit(e: string, p: unknown): void }; __hold: number };
    win.__fakeBridge.emit("notch_hovered", true);
    win.__hold = window.setInterval(() => win.__fakeBridge.emit("notch_hovered", true), 250);
  });
  return () => page.evaluate(() => clearInterval((window as unknown as { __hold: number }).__hold));
}

interface Sample {
  t: number;
  width: number;
  panel: number;
}

/** Emits `notch_hovered` and records the shape's width and the panel's opacity on every frame. */
function sampleAfterHover(page: Page, payload: boolean, durationMs: number): Promise<Sample[]> {
  return page.evaluate(
    ([hovered, duration]) =>
      new Promise<Sample[]>((done) => {
        const shape = document.querySelector<HTMLElement>('[data-testid="notch-shape"]')!;
        const panel = document.querySelector<HTMLElement>('[data-testid="panel-body"]')!;
        const samples: Sample[] = [];
        const start = performance.now();
        (window as unknown as { __fakeBridge: { emit(e: string, p: unknown): void } }).__fakeBridge.emit("notch_hovered", hovered);
        const frame = () => {
          const t = performance.now() - start;
          samples.push({ t, width: shape.getBoundingClientRect().width, panel: parseFloat(getComputedStyle(panel).opacity) });
          if (t < duration) requestAnimationFrame(frame);
          else done(samples);
        };
        requestAnimationFrame(frame);
      }),
    [payload, durationMs] as const,
  );
}

function catStyle(page: Page) {
  return page.evaluate(() => {
    const cat = document.querySelector<HTMLImageElement>('[data-testid="cat"]')!;
    const style = getComputedStyle(cat);
    return { opacity: parseFloat(style.opacity), transform: style.transform, src: new URL(cat.src).pathname, width: style.width, right: style.right };
  });
}

describe("the notch at rest", () => {
  test("is 185.00 × 32.20 with bottom radii 10 on a 254 ppi model, centred under the top edge, cat hidden", async () => {
    const { page, context, errors } = await openPage(browser);
    await waitForWiring(page);
    const box = await settlesAt(page, 185, 32.2);
    expect(box).toMatchObject({ top: 0, radiusLeft: 10, radiusRight: 10, radiusTop: 0 });
    expect(box.left + box.width / 2).toBeCloseTo(260, 1);
    expect(await opacityOf(page, "peek-row")).toBe(0);
    expect(await catStyle(page)).toMatchObject({ opacity: 0, transform: "matrix(0, 0, 0, 0, 0, 0)" });
    expect(await opacityOf(page, "panel-body")).toBe(0);
    await screenshot(page, "collapsed");
    expect(errors).toEqual([]);
    await context.close();
  });

  test("is drawn for 219 ppi until the model answers, then springs to the model's size", async () => {
    const { page, context } = await openPage(browser, { bridge: { delays: { get_model_id: 1500 } } });
    await page.waitForSelector('[data-testid="notch-shape"]');
    const early = await measureShape(page);
    expect(early.width).toBeCloseTo(159.51, 1);
    expect(early.height).toBeCloseTo(27.76, 1);
    await settlesAt(page, 185, 32.2);
    await context.close();
  });

  test('is 159.51 × 27.76 for "Unknown Mac Device"', async () => {
    const { page, context } = await openPage(browser, { bridge: { replies: { get_model_id: "Unknown Mac Device" } } });
    await waitForWiring(page);
    await page.waitForTimeout(300);
    await settlesAt(page, 159.51, 27.76);
    await context.close();
  });

  test("is 192.00 wide while music plays, with the yellow cat at its right side", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await settlesAt(page, 192, 32.2);
    await expect.poll(() => catStyle(page)).toMatchObject({ opacity: 1, src: "/yellow-cat.GIF", width: "20px", right: "-15px" });
    await screenshot(page, "collapsed-with-music");
    await context.close();
  });

  test("draws the white cat for any cat type but YELLOW", async () => {
    const { page, context } = await openPage(browser, {
      storage: { ...storedPlaying, cat: JSON.stringify({ type: "WHITE", size: "MEDIUM" }) },
    });
    await waitForWiring(page);
    expect((await catStyle(page)).src).toBe("/cat.GIF");
    await context.close();
  });

  test("hides the cat within 500 ms when playback stops", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await expect.poll(() => catStyle(page)).toMatchObject({ opacity: 1 });
    await emit(page, "music", { ...playingTrack, player_state: "paused" });
    await page.waitForTimeout(650);
    expect(await catStyle(page)).toMatchObject({ opacity: 0, transform: "matrix(0, 0, 0, 0, 0, 0)" });
    await context.close();
  });
});

/** Names of the animations and transitions running anywhere in the page. */
function runningAnimations(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    document
      .getAnimations()
      .filter((animation) => animation.playState === "running")
      .map((animation) => (animation instanceof CSSAnimation ? animation.animationName : animation.constructor.name)),
  );
}

function visibilityOf(page: Page, testId: string): Promise<string> {
  return page.evaluate((id) => getComputedStyle(document.querySelector(`[data-testid="${id}"]`)!).visibility, testId);
}

const equaliserStates = (page: Page) =>
  page.evaluate(() =>
    document
      .getAnimations()
      .filter((animation) => animation instanceof CSSAnimation && animation.animationName === "equaliser-bar")
      .map((animation) => animation.playState),
  );

describe("while nothing is shown", () => {
  test("collapsed without music nothing animates: the peek row and the cat are hidden, the equaliser paused", async () => {
    const { page, context, errors } = await openPage(browser);
    await waitForWiring(page);
    await settlesAt(page, 185, 32.2);
    expect(await runningAnimations(page)).toEqual([]);
    expect(await equaliserStates(page)).toEqual(Array(5).fill("paused"));
    expect(await visibilityOf(page, "peek-row")).toBe("hidden");
    expect(await visibilityOf(page, "cat")).toBe("hidden");
    expect(errors).toEqual([]);
    await context.close();
  });

  test("the equaliser plays while the peek row shows and through its fade-out, then stops", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    const release = await holdHover(page);
    await settlesAt(page, 262, 36);
    expect(await runningAnimations(page)).toEqual(Array(5).fill("equaliser-bar"));
    expect(await visibilityOf(page, "peek-row")).toBe("visible");
    await release();
    const fading = await page.evaluate(
      () =>
        new Promise<{ opacity: number; visibility: string; playing: number }>((done) => {
          (window as unknown as { __fakeBridge: { emit(e: string, p: unknown): void } }).__fakeBridge.emit("notch_hovered", false);
          setTimeout(() => {
            const row = getComputedStyle(document.querySelector('[data-testid="peek-row"]')!);
            const playing = document
              .getAnimations()
              .filter((a) => a instanceof CSSAnimation && a.animationName === "equaliser-bar" && a.playState === "running").length;
            done({ opacity: parseFloat(row.opacity), visibility: row.visibility, playing });
          }, 50);
        }),
    );
    expect(fading.opacity).toBeGreaterThan(0);
    expect(fading.opacity).toBeLessThan(1);
    expect(fading).toMatchObject({ visibility: "visible", playing: 5 });
    await expect.poll(() => equaliserStates(page), { timeout: 2000 }).toEqual(Array(5).fill("paused"));
    expect(await visibilityOf(page, "peek-row")).toBe("hidden");
    expect(await opacityOf(page, "peek-row")).toBe(0);
    // The cat goes on while the music plays.
    expect(await visibilityOf(page, "cat")).toBe("visible");
    await context.close();
  });

  test("the cat stays visible through its 500 ms fade and is hidden once it has ended", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await expect.poll(() => catStyle(page)).toMatchObject({ opacity: 1 });
    expect(await visibilityOf(page, "cat")).toBe("visible");
    await emit(page, "music", { ...playingTrack, player_state: "paused" });
    await page.waitForTimeout(200);
    const midway = await catStyle(page);
    expect(midway.opacity).toBeGreaterThan(0);
    expect(await visibilityOf(page, "cat")).toBe("visible");
    await page.waitForTimeout(450);
    expect(await visibilityOf(page, "cat")).toBe("hidden");
    // Growing back, it shows from the start of its fade-in.
    const growing = await page.evaluate(
      (track) =>
        new Promise<{ opacity: number; visibility: string }>((done) => {
          (window as unknown as { __fakeBridge: { emit(e: string, p: unknown): void } }).__fakeBridge.emit("music", track);
          setTimeout(() => {
            const cat = getComputedStyle(document.querySelector('[data-testid="cat"]')!);
            done({ opacity: parseFloat(cat.opacity), visibility: cat.visibility });
          }, 100);
        }),
      playingTrack,
    );
    expect(growing.visibility).toBe("visible");
    expect(growing.opacity).toBeGreaterThan(0);
    expect(growing.opacity).toBeLessThan(1);
    await context.close();
  });
});

describe("the equaliser", () => {
  // Bar heights in units of the 24-unit square at a time since the bars started; "between" is a bar
  // on its way between 12 and 22 units. Bars lag 0.4, 0.2, 0, 0.2 and 0.4 s; each grows for 0.3 s,
  // shrinks for 0.3 s and holds for 0.3 s.
  test.each([
    [0.3, [12, "between", 22, "between", 12]],
    [0.5, ["between", 22, "between", 22, "between"]],
    [0.7, [22, "between", 12, "between", 22]],
    [1.2, [12, "between", 22, "between", 12]],
  ] as const)("at %s s draws bars %j tall, each centred on the middle line", async (seconds, heights) => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    const bars = await page.evaluate((ms) => {
      for (const animation of document.getAnimations()) {
        if (animation instanceof CSSAnimation && animation.animationName === "equaliser-bar") {
          animation.pause();
          animation.currentTime = ms;
        }
      }
      const svg = document.querySelector('[data-testid="animated-bars"]')!.getBoundingClientRect();
      const unit = svg.height / 24;
      return [...document.querySelectorAll('[data-testid="animated-bars"] rect')].map((rect) => {
        const box = rect.getBoundingClientRect();
        return { height: box.height / unit, middle: (box.top - svg.top + box.height / 2) / unit };
      });
    }, seconds * 1000);
    bars.forEach((bar, i) => {
      expect(bar.middle).toBeCloseTo(12, 2);
      const expected = heights[i];
      if (expected === "between") {
        expect(bar.height).toBeGreaterThan(12.5);
        expect(bar.height).toBeLessThan(21.5);
      } else {
        expect(bar.height).toBeCloseTo(expected, 2);
      }
    });
    await context.close();
  });
});

describe("hovering", () => {
  test("without music gives 214 × 36 with radii 12 and no peek row", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await settlesAt(page, 185, 32.2);
    await holdHover(page);
    const hovered = await settlesAt(page, 214, 36);
    expect(hovered.radiusLeft).toBeCloseTo(12, 2);
    expect(await opacityOf(page, "peek-row")).toBe(0);
    expect(await opacityOf(page, "panel-body")).toBe(0);
    await context.close();
  });

  test("with music gives 262 × 36 with radii 12 and the peek row", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await settlesAt(page, 192, 32.2);
    await holdHover(page);
    const hovered = await settlesAt(page, 262, 36);
    expect(hovered.radiusLeft).toBeCloseTo(12, 2);
    expect(await opacityOf(page, "peek-row")).toBe(1);
    expect(await opacityOf(page, "panel-body")).toBe(0);
    await screenshot(page, "hovered-with-music");
    await context.close();
  });
});

describe("the now-playing peek", () => {
  test("a track change while collapsed and playing shows 262 × 36 with radii 10 for 5 s", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await settlesAt(page, 192, 32.2);
    const emitted = Date.now();
    await emit(page, "music", { ...playingTrack, track_name: "Second Fold", track_number: "4" });
    const peek = await settlesAt(page, 262, 36);
    expect(peek.radiusLeft).toBe(10);
    expect(await opacityOf(page, "peek-row")).toBe(1);
    await page.waitForTimeout(Math.max(0, emitted + 4200 - Date.now()));
    expect((await measureShape(page)).width).toBeCloseTo(262, 1);
    expect(await opacityOf(page, "peek-row")).toBe(1);
    await settlesAt(page, 192, 32.2);
    expect(await opacityOf(page, "peek-row")).toBe(0);
    await context.close();
  });
});

describe("expanding", () => {
  test("springs to 434 × 126 with radii 30, overshooting by about 3 %, and fades the panel in 250–500 ms after focus", async () => {
    const { page, context, errors } = await openPage(browser);
    await waitForWiring(page);
    await settlesAt(page, 185, 32.2);
    const samples = await sampleAfterHover(page, true, 2400);

    // The shape starts growing on the first frames after focus, which the page sets 800 ms after the event.
    const focusIndex = samples.findIndex((s) => s.width > 215);
    expect(focusIndex).toBeGreaterThan(0);
    const focusSeen = samples[focusIndex].t;
    expect(focusSeen).toBeGreaterThanOrEqual(800);
    expect(Math.max(...samples.slice(0, focusIndex).map((s) => s.width))).toBeLessThan(215);

    const peak = Math.max(...samples.map((s) => s.width));
    const step = 434 - 214;
    // damping ratio 0.75: the first swing passes the target by e^(-0.75π/√(1-0.75²)) ≈ 2.8 % of the step
    expect(peak).toBeGreaterThan(434 + 0.02 * step);
    expect(peak).toBeLessThan(434 + 0.04 * step);

    // focus happened at most a couple of frames before it was seen: the panel shows nothing until a
    // quarter second after it, and all of it by half a second after it
    expect(samples.filter((s) => s.t < focusSeen + 200).every((s) => s.panel === 0)).toBe(true);
    const late = samples.filter((s) => s.t > focusSeen + 520);
    expect(late.length).toBeGreaterThan(0);
    expect(late.every((s) => s.panel === 1)).toBe(true);

    const box = await settlesAt(page, 434, 126);
    expect(box).toMatchObject({ radiusLeft: 30, radiusRight: 30, radiusTop: 0 });
    await screenshot(page, "expanded");
    expect(errors).toEqual([]);
    await context.close();
  });

  test("leaving hides the panel within 100 ms while the shape is still shrinking", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await emit(page, "notch_hovered", true);
    await settlesAt(page, 434, 126);
    await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 3000 }).toBe(1);
    const samples = await sampleAfterHover(page, false, 300);
    const soon = samples.find((s) => s.t >= 170)!;
    expect(soon.panel).toBe(0);
    expect(soon.width).toBeGreaterThan(200);
    await settlesAt(page, 185, 32.2);
    await context.close();
  });
});

describe("animation frames", () => {
  // WebKitGTK keeps every distinct value a custom property is given for the life of the page, so a
  // custom property written on each frame grows the web process every time the notch opens.
  test("write no custom properties while the notch opens and closes", async () => {
    const { page, context } = await openPage(browser, { storage: storedPlaying });
    await waitForWiring(page);
    await page.evaluate(() => {
      const win = window as unknown as { __customWrites: string[] };
      win.__customWrites = [];
      new MutationObserver((records) => {
        for (const record of records) {
          const style = (record.target as HTMLElement).style;
          for (let i = 0; i < style.length; i++) if (style[i].startsWith("--")) win.__customWrites.push(style[i]);
        }
      }).observe(document.body, { attributes: true, attributeFilter: ["style"], subtree: true });
    });
    const styleWrites = () => page.evaluate(() => (window as unknown as { __customWrites: string[] }).__customWrites);

    await expandPanel(page);
    await settlesAt(page, 434, 126);
    await emit(page, "notch_hovered", false);
    await settlesAt(page, 192, 32.2);
    expect(await styleWrites()).toEqual([]);
    await context.close();
  });
});

describe("the panel", () => {
  async function collapse(page: Page) {
    await emit(page, "notch_hovered", false);
    await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 3000 }).toBe(0);
  }
  const selectedTab = (page: Page) =>
    page.evaluate(() => document.querySelector('[data-testid="tab-content"]')!.getAttribute("data-tab"));

  test("opens on the timer, keeps a chosen tab across collapsing", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await expandPanel(page);
    expect(await selectedTab(page)).toBe("TIMER");
    expect(await page.getAttribute('button[aria-label="Timer"]', "aria-pressed")).toBe("true");
    await page.click('button[aria-label="Actions"]');
    expect(await page.isVisible('[data-testid="controls"]')).toBe(true);
    await collapse(page);
    await expandPanel(page);
    expect(await selectedTab(page)).toBe("ACTIONS");
    await context.close();
  });

  test("never opens on the mirror and never asks for the camera", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await expandPanel(page);
    await page.click('button[aria-label="Mirror"]');
    expect(await selectedTab(page)).toBe("MIRROR");
    expect(await page.isVisible('[data-testid="mirror"]')).toBe(true);
    await collapse(page);
    expect(await page.$('[data-testid="mirror"]')).toBeNull();
    const requests = () => page.evaluate(() => (window as unknown as { __cameraRequests: number }).__cameraRequests);
    const before = await requests();
    // Opening takes half a second, more than the mirror's 200 ms: had it opened on the mirror, it would have asked.
    await expandPanel(page);
    expect(await selectedTab(page)).toBe("TIMER");
    expect(await page.getAttribute('button[aria-label="Mirror"]', "aria-pressed")).toBe("false");
    expect(await requests()).toBe(before);
    await context.close();
  });

  test("the tab content slides in from 20 px below on every tab change", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await expandPanel(page);
    await page.waitForTimeout(600);
    const entry = await page.evaluate(async () => {
      const box = document.querySelector<HTMLElement>('[data-testid="tab-content"]')!;
      const read = () => ({ opacity: parseFloat(getComputedStyle(box).opacity), transform: getComputedStyle(box).transform });
      const settled = read();
      document.querySelector<HTMLButtonElement>('button[aria-label="Actions"]')!.click();
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      const starting = read();
      await new Promise((done) => setTimeout(done, 800));
      return { settled, starting, after: read() };
    });
    expect(entry.settled).toEqual({ opacity: 1, transform: "matrix(1, 0, 0, 1, 0, 0)" });
    expect(entry.starting.opacity).toBeLessThan(0.5);
    expect(Number(entry.starting.transform.split(",")[5].replace(")", ""))).toBeGreaterThan(10);
    expect(entry.after.opacity).toBeCloseTo(1, 2);
    await context.close();
  });

  test("the settings button opens the settings window, then collapses the notch", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await expandPanel(page);
    await page.click('button[aria-label="Settings"]');
    await expect.poll(() => calls(page)).toContain("hide_notch");
    // The music widget reloads the preferred player when first shown (get_preferences).
    const made = await actionCalls(page);
    expect(made).toEqual(["open_settings_window", "hide_notch"]);
    await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 3000 }).toBe(0);
    await context.close();
  });

  test("a failed open_settings_window leaves the notch open", async () => {
    const { page, context } = await openPage(browser, { bridge: { failures: { open_settings_window: "no window" } } });
    await waitForWiring(page);
    await expandPanel(page);
    await page.click('button[aria-label="Settings"]');
    await expect.poll(() => calls(page)).toContain("open_settings_window");
    await page.waitForTimeout(200);
    expect(await calls(page)).not.toContain("hide_notch");
    expect(await opacityOf(page, "panel-body")).toBe(1);
    await context.close();
  });
});
