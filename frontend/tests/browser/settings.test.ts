// The settings window's page at "/settings", 500 × 330, with the stand-in shell.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { callsWithArgs, launchChromium, openPage, screenshot, type OpenOptions } from "./harness";

const windowSize = { width: 500, height: 330 };
const feedback = "feedback@vellumbar.example";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

function openSettings(options: OpenOptions = {}) {
  return openPage(browser, { path: "/settings", viewport: windowSize, ...options });
}

const sidebarEntry = (page: Page, label: string) => page.locator("nav button", { hasText: label });
const selectedEntry = (page: Page) => page.locator('nav button[aria-current="page"]').innerText();

async function lengthsStored(page: Page): Promise<unknown> {
  return page.evaluate(() => JSON.parse(localStorage.getItem("pomodoro") ?? "null"));
}

async function boxValues(page: Page): Promise<string[]> {
  return page.locator("input[aria-label]").evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));
}

const formButtons = (page: Page) =>
  Promise.all(["Reset", "Save"].map((label) => page.getByRole("button", { name: label, exact: true }).isDisabled()));

describe("the settings window", () => {
  test('starts on "Music App", highlighted, with the player choice, the preview and the three switches', async () => {
    const { page, context, errors } = await openSettings();
    expect(await selectedEntry(page)).toBe("Music App");
    for (const text of ["Select Music App", "Widget Style", "Previous", "Play/Pause", "Next"])
      await expect(page.getByText(text, { exact: true }).isVisible()).resolves.toBe(true);
    // The sidebar's last entry sits 12 px above the window's bottom edge.
    const feedbackBox = await sidebarEntry(page, "Send Feedback").boundingBox();
    expect(feedbackBox!.y + feedbackBox!.height).toBeCloseTo(windowSize.height - 12, 0);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('choosing Spotify marks it at once and sends set_music_app with "SPOTIFY"', async () => {
    const { page, context } = await openSettings();
    const spotify = page.locator('[data-app="SPOTIFY"]');
    await expect.poll(() => page.locator('[data-app="MUSIC"]').getAttribute("aria-pressed")).toBe("true");
    await spotify.click();
    expect(await spotify.getAttribute("aria-pressed")).toBe("true");
    expect(await spotify.evaluate((button) => getComputedStyle(button).borderColor)).toBe("rgb(59, 130, 246)");
    expect(await page.locator('[data-app="MUSIC"]').getAttribute("aria-pressed")).toBe("false");
    await expect
      .poll(async () => (await callsWithArgs(page)).filter((call) => call.cmd === "set_music_app"))
      .toEqual([{ cmd: "set_music_app", args: { app: "SPOTIFY" } }]);
    expect(await page.evaluate(() => localStorage.getItem("music_app"))).toBe("SPOTIFY");
    await context.close();
  });

  test('turning "Play/Pause" off hides it in the preview and, through local storage, in the notch page at once', async () => {
    const { page, context } = await openSettings();
    const notch = await openPage(browser, { context });
    const playPause = (on: Page, scope: string) => on.locator(`${scope} [data-testid="music-player"] button[aria-label="Play"]`);
    await expect.poll(() => playPause(page, '[data-testid="widget-preview"]').count()).toBe(1);
    await expect.poll(() => playPause(notch.page, "body").count()).toBe(1);

    await page.getByLabel("Play/Pause").click();
    expect(await page.getByLabel("Play/Pause").isChecked()).toBe(false);
    expect(await playPause(page, '[data-testid="widget-preview"]').count()).toBe(0);
    await expect.poll(() => playPause(notch.page, "body").count()).toBe(0);
    expect(await notch.page.locator('[data-testid="music-player"] button').evaluateAll((b) => b.map((x) => x.getAttribute("aria-label")))).toEqual([
      "Previous track",
      "Next track",
    ]);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem("musicWidgetStyle")))!)).toEqual({
      previous: true,
      next: true,
      playPause: false,
    });

    await page.getByLabel("Play/Pause").click();
    await expect.poll(() => playPause(notch.page, "body").count()).toBe(1);
    await context.close();
  });

  test("the preview shows the notch's now-playing data, in the page colour", async () => {
    const { page, context } = await openSettings({
      storage: {
        music: JSON.stringify({ isPlaying: true, track_name: "Paper Planes", album_name: "Vellum Sessions", artist_name: "The Folds", artwork_url: "", track_number: 3, player_state: "playing" }),
      },
    });
    const preview = page.getByTestId("widget-preview");
    expect(await preview.getByTestId("title").innerText()).toBe("Paper Planes");
    expect(await preview.getByTestId("title").evaluate((t) => getComputedStyle(t).color)).toBe("rgb(51, 51, 51)");
    expect(await preview.locator('button[aria-label="Pause"]').count()).toBe(1);
    await context.close();
  });

  test("a page of the sidebar is selected by a click", async () => {
    const { page, context } = await openSettings();
    for (const [label, heading] of [
      ["Pomodoro", "Pomodoro Clock Settings"],
      ["Kitty", "Size"],
      ["Startup", "Startup"],
      ["Send Feedback", "Feedback"],
      ["Music App", "Select Music App"],
    ]) {
      await sidebarEntry(page, label).click();
      expect(await selectedEntry(page)).toBe(label);
      expect(await page.locator("main h2").first().innerText()).toBe(heading);
    }
    await context.close();
  });
});

describe('the "Startup" page', () => {
  const launchAtLogin = (page: Page) => page.getByLabel("Launch at login");

  test("shows what the core reports, and a click switches only once the core has written the entry", async () => {
    const { page, context, errors } = await openSettings({
      bridge: { replies: { get_launch_at_login: true }, delays: { set_launch_at_login: 300 } },
    });
    await sidebarEntry(page, "Startup").click();
    await expect.poll(() => launchAtLogin(page).isChecked()).toBe(true);

    await launchAtLogin(page).click();
    // While the core works the box keeps its state and takes no second click.
    expect(await launchAtLogin(page).isChecked()).toBe(true);
    expect(await launchAtLogin(page).isDisabled()).toBe(true);
    await expect.poll(() => launchAtLogin(page).isChecked()).toBe(false);
    expect(await launchAtLogin(page).isDisabled()).toBe(false);

    await launchAtLogin(page).click();
    await expect.poll(() => launchAtLogin(page).isChecked()).toBe(true);
    expect((await callsWithArgs(page)).filter((call) => call.cmd === "set_launch_at_login")).toEqual([
      { cmd: "set_launch_at_login", args: { enabled: false } },
      { cmd: "set_launch_at_login", args: { enabled: true } },
    ]);
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });

  test("a failure to write the entry is shown under the switch, which stays off", async () => {
    const failure = "Launch at login: cannot create the folder /home/u/.config/autostart: Permission denied";
    const { page, context } = await openSettings({ bridge: { failures: { set_launch_at_login: failure } } });
    await sidebarEntry(page, "Startup").click();
    await expect.poll(() => launchAtLogin(page).isEnabled()).toBe(true);
    expect(await launchAtLogin(page).isChecked()).toBe(false);
    await launchAtLogin(page).click();
    await expect.poll(() => page.getByRole("alert").innerText()).toBe(failure);
    expect(await launchAtLogin(page).isChecked()).toBe(false);
    expect(await page.getByRole("alert").evaluate((p) => getComputedStyle(p).color)).toBe("rgb(220, 38, 38)");
    await screenshot(page, "settings-startup-error");
    await context.close();
  });

  test("a failure to read the entry is shown too", async () => {
    const { page, context } = await openSettings({
      bridge: { failures: { get_launch_at_login: "Launch at login: no home folder: the login entry has no place" } },
    });
    await sidebarEntry(page, "Startup").click();
    await expect.poll(() => page.getByRole("alert").innerText()).toBe(
      "Launch at login: no home folder: the login entry has no place",
    );
    await context.close();
  });
});

describe("the pomodoro form", () => {
  test("shows the stored lengths, brightens on a change, and Reset and Save dim it again", async () => {
    const { page, context } = await openSettings();
    await sidebarEntry(page, "Pomodoro").click();
    expect(await boxValues(page)).toEqual(["0", "25", "0", "0", "5", "0"]);
    expect(await formButtons(page)).toEqual([true, true]);
    expect(await page.getByRole("button", { name: "Save" }).evaluate((b) => getComputedStyle(b).opacity)).toBe("0.6");

    const workMinutes = page.locator("input").nth(1);
    await workMinutes.click();
    await page.keyboard.press("3");
    expect(await boxValues(page)).toEqual(["0", "53", "0", "0", "5", "0"]);
    expect(await formButtons(page)).toEqual([false, false]);

    await page.getByRole("button", { name: "Reset" }).click();
    expect(await boxValues(page)).toEqual(["0", "25", "0", "0", "5", "0"]);
    expect(await formButtons(page)).toEqual([true, true]);

    await workMinutes.click();
    await page.keyboard.press("3");
    await page.getByRole("button", { name: "Save" }).click();
    expect(await formButtons(page)).toEqual([true, true]);
    await expect.poll(() => lengthsStored(page)).toEqual({ workTime: 53 * 60_000, breakTime: 5 * 60_000 });
    await context.close();
  });

  test("letters, paste, drop and input-method text never change a box; Backspace clears it; Tab moves on", async () => {
    const { page, context } = await openSettings();
    await sidebarEntry(page, "Pomodoro").click();
    const workMinutes = page.locator("input").nth(1);
    await workMinutes.click();
    await page.keyboard.type("ab.-");
    await page.keyboard.insertText("42");
    await workMinutes.evaluate((input) => {
      const data = new DataTransfer();
      data.setData("text/plain", "17");
      input.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
      input.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    expect(await boxValues(page)).toEqual(["0", "25", "0", "0", "5", "0"]);
    expect(await formButtons(page)).toEqual([true, true]);

    await page.keyboard.press("Backspace");
    expect(await workMinutes.inputValue()).toBe("0");
    await page.keyboard.press("4");
    expect(await workMinutes.inputValue()).toBe("4");

    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("sec");
    await context.close();
  });

  test("unsaved edits go when another page is selected; a saved 0 hr 60 min 60 sec comes back carried", async () => {
    const { page, context } = await openSettings();
    await sidebarEntry(page, "Pomodoro").click();
    await page.locator("input").nth(1).click();
    await page.keyboard.press("3");
    await sidebarEntry(page, "Kitty").click();
    await sidebarEntry(page, "Pomodoro").click();
    expect(await boxValues(page)).toEqual(["0", "25", "0", "0", "5", "0"]);

    const breakMinutes = page.locator("input").nth(4);
    await breakMinutes.click();
    await page.keyboard.press("Backspace");
    await page.keyboard.type("60");
    await page.keyboard.press("Tab");
    await page.keyboard.type("60");
    await page.getByRole("button", { name: "Save" }).click();
    expect(await boxValues(page)).toEqual(["0", "25", "0", "0", "60", "60"]);
    await expect.poll(() => lengthsStored(page)).toEqual({ workTime: 25 * 60_000, breakTime: 60 * 60_000 + 60_000 });

    await sidebarEntry(page, "Kitty").click();
    await sidebarEntry(page, "Pomodoro").click();
    expect(await boxValues(page)).toEqual(["0", "25", "0", "1", "1", "0"]);
    await context.close();
  });
});

describe("the cat page", () => {
  test.each([
    ['{"type":"WHITE","size":"MEDIUM"}', "/cat.GIF"],
    ['{"type":"YELLOW","size":"MEDIUM"}', "/yellow-cat.GIF"],
    ['{"type":"GREEN","size":"MEDIUM"}', "/yellow-cat.GIF"],
  ])("with the stored cat %s the size buttons show %s", async (stored, image) => {
    const { page, context } = await openSettings({ storage: { cat: stored } });
    await sidebarEntry(page, "Kitty").click();
    const sources = await page.locator("button[data-size] img").evaluateAll((images) => images.map((i) => i.getAttribute("src")));
    expect(sources).toEqual([image, image, image]);
    await context.close();
  });

  test("a size button marks itself and stores the size", async () => {
    const { page, context } = await openSettings();
    await sidebarEntry(page, "Kitty").click();
    expect(await page.locator('button[data-size][aria-pressed="true"]').getAttribute("data-size")).toBe("MEDIUM");
    await page.locator('button[data-size="LARGE"]').click();
    expect(await page.locator('button[data-size][aria-pressed="true"]').getAttribute("data-size")).toBe("LARGE");
    await expect.poll(() => page.evaluate(() => localStorage.getItem("cat"))).toBe('{"type":"YELLOW","size":"LARGE"}');
    await context.close();
  });
});

describe("mail links", () => {
  test.each([
    ["Send Feedback", "Suggest", `mailto:${feedback}?subject=Suggestion`],
    ["Send Feedback", "Report", `mailto:${feedback}?subject=Report%20Issue`],
    ["Kitty", "Contact us", `mailto:${feedback}?subject=Suggestion`],
  ])('on "%s", "%s" hands %s to the shell, waits for it, then closes the window', async (entry, label, link) => {
    const { page, context } = await openSettings({ bridge: { delays: { "plugin:shell|open": 400 } } });
    await sidebarEntry(page, entry).click();
    const button = page.getByRole("link", { name: label, exact: true });
    expect(await button.getAttribute("href")).toBe(link);
    await button.click();
    const handed = async () => (await callsWithArgs(page)).filter((call) => call.cmd.startsWith("plugin:"));
    await expect.poll(handed).toContainEqual({ cmd: "plugin:shell|open", args: { path: link } });
    // Still waiting for the shell: the window must not have been closed yet.
    expect((await handed()).map((call) => call.cmd)).not.toContain("plugin:window|close");
    await expect.poll(async () => (await handed()).map((call) => call.cmd).filter((cmd) => cmd !== "plugin:event|listen")).toEqual([
      "plugin:shell|open",
      "plugin:window|close",
    ]);
    await context.close();
  });

  test("when the link cannot be opened the window stays open", async () => {
    const { page, context } = await openSettings({ bridge: { failures: { "plugin:shell|open": "xdg-open failed" } } });
    await sidebarEntry(page, "Send Feedback").click();
    await page.getByRole("link", { name: "Suggest" }).click();
    await expect.poll(async () => (await callsWithArgs(page)).map((call) => call.cmd)).toContain("plugin:shell|open");
    await page.waitForTimeout(300);
    expect((await callsWithArgs(page)).map((call) => call.cmd)).not.toContain("plugin:window|close");
    await context.close();
  });

  test("the feedback page names the address", async () => {
    const { page, context } = await openSettings();
    await sidebarEntry(page, "Send Feedback").click();
    await expect(page.getByText(`You can also send us an email at ${feedback}`).isVisible()).resolves.toBe(true);
    await context.close();
  });
});

describe("appearance", () => {
  test.each(["light", "dark"] as const)("each page in the %s appearance", async (colorScheme) => {
    const { page, context } = await openSettings({ colorScheme });
    const background = await page.getByTestId("settings").evaluate((root) => getComputedStyle(root).backgroundColor);
    expect(background).toBe(colorScheme === "light" ? "rgb(255, 255, 255)" : "rgb(51, 51, 51)");
    for (const [label, name] of [
      ["Music App", "music-app"],
      ["Pomodoro", "pomodoro"],
      ["Kitty", "kitty"],
      ["Send Feedback", "feedback"],
    ]) {
      await sidebarEntry(page, label).click();
      await page.evaluate(() => document.fonts.ready);
      await screenshot(page, `settings-${name}-${colorScheme}`);
    }
    await context.close();
  });
});
