import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { actionCalls, calls, emit, expandPanel, launchChromium, opacityOf, openPage, playingTrack, screenshot, waitForWiring } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const widgetText = (page: Page) =>
  page.evaluate(() => {
    const widget = document.querySelector('[data-testid="music-player"]')!;
    const buttons = [...widget.querySelectorAll("button")].map((button) => ({
      label: button.getAttribute("aria-label"),
      disabled: button.disabled,
      opacity: getComputedStyle(button).opacity,
    }));
    return {
      title: widget.querySelector('[data-testid="title"]')!.textContent,
      subtitle: widget.querySelector('[data-testid="subtitle"]')!.textContent,
      color: getComputedStyle(widget).color,
      buttons,
    };
  });

const playPauseLabel = (page: Page) =>
  page.evaluate(
    () => document.querySelector('[data-testid="music-player"] button:nth-of-type(2)')!.getAttribute("aria-label"),
  );

describe("the music widget in the panel", () => {
  test.each([
    ["nothing", { ...playingTrack, track_name: "", album_name: "", artist_name: "", track_number: "", player_state: "" }, {
      title: "No Music Playing",
      subtitle: "",
      buttons: [
        { label: "Previous track", disabled: true, opacity: "0.4" },
        { label: "Play", disabled: false, opacity: "0.75" },
        { label: "Next track", disabled: true, opacity: "0.4" },
      ],
    }],
    ["paused", { ...playingTrack, player_state: "paused" }, {
      title: "Paper Planes",
      subtitle: "The Folds - Vellum Sessi…",
      buttons: [
        { label: "Previous track", disabled: false, opacity: "0.75" },
        { label: "Play", disabled: false, opacity: "0.75" },
        { label: "Next track", disabled: false, opacity: "0.75" },
      ],
    }],
    ["playing", playingTrack, {
      title: "Paper Planes",
      subtitle: "The Folds - Vellum Sessi…",
      buttons: [
        { label: "Previous track", disabled: false, opacity: "0.75" },
        { label: "Pause", disabled: false, opacity: "0.75" },
        { label: "Next track", disabled: false, opacity: "0.75" },
      ],
    }],
  ])("shows %s", async (name, record, expected) => {
    const { page, context, errors } = await openPage(browser);
    await waitForWiring(page);
    await emit(page, "music", record);
    await expandPanel(page);
    await expect.poll(() => widgetText(page)).toEqual({ ...expected, color: "rgb(255, 255, 255)" });
    await screenshot(page, `widget-${name}`);
    expect(errors).toEqual([]);
    await context.close();
  });

  test("play/pause flips its icon before the player answers", async () => {
    const { page, context } = await openPage(browser, { bridge: { delays: { pause: 1500 } } });
    await waitForWiring(page);
    await emit(page, "music", playingTrack);
    await expandPanel(page);
    await page.click('[data-testid="music-player"] button[aria-label="Pause"]');
    await expect.poll(() => playPauseLabel(page), { timeout: 500 }).toBe("Play");
    expect(await calls(page)).toContain("pause");
    expect(await page.evaluate(() => document.querySelector('[data-testid="cat"]')!.getAttribute("style"))).toContain("opacity: 0");
    await context.close();
  });

  test("play/pause flips back when the player refuses", async () => {
    const { page, context } = await openPage(browser, {
      bridge: { delays: { play: 400 }, failures: { play: "Music got an error: cannot play" } },
    });
    await waitForWiring(page);
    await emit(page, "music", { ...playingTrack, player_state: "paused" });
    await expandPanel(page);
    await page.click('[data-testid="music-player"] button[aria-label="Play"]');
    expect(await playPauseLabel(page)).toBe("Pause");
    await expect.poll(() => playPauseLabel(page), { timeout: 2000 }).toBe("Play");
    await context.close();
  });

  test("the artwork plays, brings the player to the front, and collapses the notch", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await emit(page, "music", playingTrack);
    await expandPanel(page);
    await page.click('[data-testid="artwork"]');
    await expect
      .poll(() => actionCalls(page))
      .toEqual(["play", "open_music_app", "hide_notch"]);
    await context.close();
  });

  test("a player that cannot be opened leaves the panel open, saying why within its column", async () => {
    const { page, context, errors } = await openPage(browser, {
      bridge: { failures: { open_music_app: "VLC media player cannot be brought to the front" } },
    });
    await waitForWiring(page);
    await emit(page, "music", playingTrack);
    await expandPanel(page);
    await page.click('[data-testid="artwork"]');
    await expect.poll(() => page.locator('[data-testid="subtitle"][role="alert"]').textContent()).toBe(
      "VLC media player cannot be brought to the front",
    );
    expect(await actionCalls(page)).toEqual(["play", "open_music_app"]);
    expect(await opacityOf(page, "panel-body")).toBe(1);
    const boxes = await columnBoxes(page);
    expect(boxes.subtitle.right).toBeLessThanOrEqual(boxes.pomodoro.left);
    await screenshot(page, "widget-open-failed");
    expect(errors).toEqual([]);
    await context.close();
  });
});

/** The boxes of the widget's lines and of the timer beside it, and the panel's, once the panel has settled. */
async function columnBoxes(page: Page) {
  await expect
    .poll(() => page.evaluate(() => document.querySelector('[data-testid="notch-shape"]')!.getBoundingClientRect().width))
    .toBe(434);
  return page.evaluate(() => {
    const box = (selector: string) => {
      const { left, right, top, bottom, height } = document.querySelector(selector)!.getBoundingClientRect();
      return { left, right, top, bottom, height };
    };
    const title = document.querySelector<HTMLElement>('[data-testid="title"]')!;
    return {
      panel: box('[data-testid="notch-shape"]'),
      title: box('[data-testid="title"]'),
      subtitle: box('[data-testid="subtitle"]'),
      pomodoro: box('[data-testid="pomodoro"]'),
      header: box('[data-testid="pomodoro-header"]'),
      reset: box('[data-testid="pomodoro"] button[aria-label="Reset"]'),
      titleClipped: title.scrollWidth > title.clientWidth,
      textOverflow: getComputedStyle(title).textOverflow,
    };
  });
}

describe("long names stay in their column", () => {
  const wide = "W".repeat(19);
  const mixed = "Ünïcødé Ωmega — 東京 🎵🚀";
  test.each([
    ["19 wide letters", wide, wide, true],
    // 22 code units: cut by count too, and the space before the emoji goes with it.
    ["accents, Greek, CJK and emoji", mixed, "Ünïcødé Ωmega — 東京…", undefined],
    // Cut at 19 characters after a space: the ellipsis follows the word.
    ["a cut after a space", "A Very Long Track Name", "A Very Long Track…", undefined],
  ])("%s", async (_name, trackName, shown, clipped) => {
    const { page, context, errors } = await openPage(browser);
    await waitForWiring(page);
    await emit(page, "music", playingTrack);
    await expandPanel(page);
    const before = await columnBoxes(page);
    await emit(page, "music", { ...playingTrack, track_name: trackName, artist_name: "Ω".repeat(30) });
    await expect.poll(() => page.locator('[data-testid="title"]').textContent()).toBe(shown);
    const after = await columnBoxes(page);
    // The timer keeps its place, its one-line header and a whole Reset button.
    expect(after.pomodoro).toEqual(before.pomodoro);
    expect(after.header.height).toBe(before.header.height);
    expect(after.reset.right).toBeLessThanOrEqual(after.panel.right);
    expect(after.reset).toEqual(before.reset);
    // The names end before the timer's column, clipped with an ellipsis where they are too wide.
    expect(after.title.right).toBeLessThanOrEqual(after.pomodoro.left);
    expect(after.subtitle.right).toBeLessThanOrEqual(after.pomodoro.left);
    expect(after.textOverflow).toBe("ellipsis");
    if (clipped !== undefined) expect(after.titleClipped).toBe(clipped);
    await screenshot(page, `widget-long-${_name.replaceAll(" ", "-")}`);
    expect(errors).toEqual([]);
    await context.close();
  });
});

/** Rendered sizes of every icon in the nav bar and the widget, keyed by their button's label. */
const iconSizes = (page: Page) =>
  page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll<HTMLButtonElement>("nav button, [data-testid='music-player'] button")].map((button) => {
        const icon = button.querySelector("svg")!.getBoundingClientRect();
        const box = button.getBoundingClientRect();
        return [button.getAttribute("aria-label"), { icon: [icon.width, icon.height], box: [box.width, box.height] }];
      }),
    ),
  );

test("the nav and widget icons have their stated sizes: the engine pads no button", async () => {
  const { page, context } = await openPage(browser);
  await waitForWiring(page);
  await emit(page, "music", playingTrack);
  await expandPanel(page);
  expect(await iconSizes(page)).toEqual({
    Settings: { icon: [20, 20], box: [30, 30] },
    Timer: { icon: [20, 20], box: [30, 30] },
    Actions: { icon: [13, 13], box: [30, 30] },
    Mirror: { icon: [20, 20], box: [30, 30] },
    "Previous track": { icon: [18, 18], box: [18, 20] },
    Pause: { icon: [18, 18], box: [20, 20] },
    "Next track": { icon: [18, 18], box: [18, 20] },
  });
  await context.close();
});
