import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { calls, emit, expandPanel, launchChromium, openPage, playingTrack, screenshot, waitForWiring } from "./harness";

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

  test("the artwork collapses the notch, plays, and brings the player to the front", async () => {
    const { page, context } = await openPage(browser);
    await waitForWiring(page);
    await emit(page, "music", playingTrack);
    await expandPanel(page);
    await page.click('[data-testid="artwork"]');
    await expect
      .poll(async () => (await calls(page)).filter((cmd) => !cmd.startsWith("plugin:") && !cmd.startsWith("get_")))
      .toEqual(["hide_notch", "play", "open_music_app"]);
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
