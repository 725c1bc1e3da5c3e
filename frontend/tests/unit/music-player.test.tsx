import { render } from "preact";
import { act } from "preact/test-utils";
import { beforeEach, describe, expect, test } from "vitest";
import { appleMusicIcon } from "../../src/notch/images/AppleMusicIcon";
import { spotifyIcon } from "../../src/notch/images/SpotifyIcon";
import { loadPage } from "./page";
import { useViewRoot } from "./view-root";

beforeEach(() => {
  localStorage.clear();
});
const ui = useViewRoot();

const paused = {
  isPlaying: false,
  track_name: "Paper Planes",
  album_name: "Vellum Sessions",
  artist_name: "The Folds",
  artwork_url: "",
  track_number: 3,
  player_state: "paused",
};
const playing = { ...paused, isPlaying: true, player_state: "playing" };

/** Every reply and every call that follows from it has run (the double answers in microtasks). */
async function idle(): Promise<void> {
  await act(() => new Promise<void>((done) => setTimeout(done, 0)));
}

/** A page whose local storage holds `stored` as the last now-playing record, with the widget drawn. */
async function showWidget(stored?: object, options: { musicApp?: string; style?: object } = {}) {
  if (stored) localStorage.setItem("music", JSON.stringify(stored));
  if (options.style) localStorage.setItem("musicWidgetStyle", JSON.stringify(options.style));
  ui.shell.answer("get_preferences", { music_app: options.musicApp ?? "MUSIC", accessibility_permission: true });
  const page = await loadPage();
  const { MusicPlayer } = await import("../../src/notch/MusicPlayer");
  await act(() => render(<MusicPlayer class="text-white" />, ui.root));
  await idle();
  ui.shell.calls = [];
  return page;
}

const part = (testId: string) => ui.root.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;
const button = (label: string) => ui.root.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`);
const playPause = () => ui.root.querySelector<HTMLButtonElement>('button[aria-label="Play"], button[aria-label="Pause"]')!;

async function click(element: HTMLElement): Promise<void> {
  await act(() => element.click());
}

describe("what the widget shows", () => {
  test.each([
    ["nothing loaded", undefined, "No Music Playing", "", { previous: true, next: true }, "Play"],
    ["a paused track", paused, "Paper Planes", "The Folds - Vellum Sessi…", { previous: false, next: false }, "Play"],
    ["a playing track", playing, "Paper Planes", "The Folds - Vellum Sessi…", { previous: false, next: false }, "Pause"],
    ["a track numbered 0", { ...paused, track_number: 0 }, "Paper Planes", "The Folds - Vellum Sessi…", { previous: true, next: false }, "Play"],
  ])("%s", async (_, stored, title, subtitle, disabled, playLabel) => {
    await showWidget(stored);
    expect(part("title").textContent).toBe(title);
    expect(part("subtitle").textContent).toBe(subtitle);
    expect({ previous: button("Previous track")!.disabled, next: button("Next track")!.disabled }).toEqual(disabled);
    expect(playPause().getAttribute("aria-label")).toBe(playLabel);
    expect(playPause().disabled).toBe(false);
    expect(ui.root.firstElementChild!.classList.contains("text-white")).toBe(true);
  });

  test.each([
    ["MUSIC", appleMusicIcon],
    ["SPOTIFY", spotifyIcon],
    ["UNSET", spotifyIcon],
  ])("without artwork, with the player %s, draws its icon", async (musicApp, icon) => {
    await showWidget(paused, { musicApp });
    expect(part("artwork").querySelector("img")!.getAttribute("src")).toBe(icon);
  });

  test("draws the artwork when there is one", async () => {
    await showWidget({ ...paused, artwork_url: "https://i.example/cover.jpg" }, { musicApp: "SPOTIFY" });
    expect(part("artwork").querySelector("img")!.getAttribute("src")).toBe("https://i.example/cover.jpg");
  });

  test("shows only the buttons chosen in the settings; with none, the text still opens the player", async () => {
    await showWidget(paused, { style: { previous: false, next: true, playPause: false } });
    expect([...ui.root.querySelectorAll("button")].map((b) => b.getAttribute("aria-label"))).toEqual(["Next track"]);

    await showWidget(paused, { style: { previous: false, next: false, playPause: false } });
    expect(ui.root.querySelectorAll("button")).toHaveLength(0);
    await click(part("track-text"));
    await idle();
    expect(ui.shell.commands()).toEqual(["hide_notch", "play", "open_music_app"]);
  });
});

describe("the sequences", () => {
  type Case = [name: string, stored: object | undefined, target: () => HTMLElement, failures: Record<string, string>, calls: string[]];
  const cases: Case[] = [
    ["artwork: open the player", paused, () => part("artwork"), {}, ["hide_notch", "play", "open_music_app"]],
    ["text: open the player", paused, () => part("track-text"), {}, ["hide_notch", "play", "open_music_app"]],
    ["open the player: not authorized", paused, () => part("artwork"), { play: "execution error: Not authorized to send Apple events to Music. (-1743)" }, ["hide_notch", "play", "open_accessibility_automation"]],
    ["open the player: play fails otherwise", paused, () => part("artwork"), { play: "Music got an error" }, ["hide_notch", "play", "open_music_app"]],
    ["open the player: hide_notch fails", paused, () => part("artwork"), { hide_notch: "no window" }, ["hide_notch"]],
    ["launcher", undefined, playPause, {}, ["hide_notch", "play", "open_music_app", "next_track", "play"]],
    ["launcher: not authorized", undefined, playPause, { play: "Not authorized" }, ["hide_notch", "play", "open_accessibility_automation"]],
    ["launcher: hide_notch fails", undefined, playPause, { hide_notch: "no window" }, ["hide_notch"]],
    ["launcher: open_music_app fails", undefined, playPause, { open_music_app: "no player" }, ["hide_notch", "play", "open_music_app"]],
    ["launcher: next_track fails", undefined, playPause, { next_track: "no track" }, ["hide_notch", "play", "open_music_app", "next_track"]],
    ["pause a playing track", playing, playPause, {}, ["pause"]],
    ["play a paused track", paused, playPause, {}, ["play"]],
    ["previous", paused, () => button("Previous track")!, {}, ["previous_track", "play"]],
    ["previous: previous_track fails", paused, () => button("Previous track")!, { previous_track: "no" }, ["previous_track"]],
    ["next", paused, () => button("Next track")!, {}, ["next_track", "play"]],
    ["next: next_track fails", paused, () => button("Next track")!, { next_track: "no" }, ["next_track"]],
  ];

  test.each(cases)("%s", async (_, stored, target, failures, calls) => {
    for (const [cmd, error] of Object.entries(failures)) ui.shell.fail(cmd, error);
    await showWidget(stored);
    await click(target());
    await idle();
    expect(ui.shell.commands()).toEqual(calls);
    expect(ui.shell.calls.every((call) => Object.keys(call.args).length === 0)).toBe(true);
  });

  test("play/pause flips the icon before the player answers, and keeps it when the player agrees", async () => {
    const page = await showWidget(playing);
    ui.shell.hold("pause");
    await click(playPause());
    expect(playPause().getAttribute("aria-label")).toBe("Play");
    expect(page.music.isPlaying).toBe(false);
    ui.shell.release("pause", null);
    await idle();
    expect(playPause().getAttribute("aria-label")).toBe("Play");
  });

  test.each([
    ["pause", playing, "Play", "Pause"],
    ["play", paused, "Pause", "Play"],
  ])("a failed %s flips the icon back", async (cmd, stored, flipped, back) => {
    const page = await showWidget(stored);
    ui.shell.hold(cmd);
    await click(playPause());
    expect(playPause().getAttribute("aria-label")).toBe(flipped);
    const call = ui.shell.calls.find((c) => c.cmd === cmd)!;
    await act(() => ui.shell.reply(call.id, { ok: false, error: "Music got an error" }));
    await idle();
    expect(playPause().getAttribute("aria-label")).toBe(back);
    expect(page.music.isPlaying).toBe(stored.isPlaying);
  });

  test("a failed pause keeps the state the core reported in between", async () => {
    const page = await showWidget(playing);
    ui.shell.hold("pause");
    await click(playPause());
    // The pause timed out, but the player did pause, and the poller said so first.
    await act(() => page.onMusic({ event: "music", payload: { ...paused, track_number: "3" } }));
    const call = ui.shell.calls.find((c) => c.cmd === "pause")!;
    await act(() => ui.shell.reply(call.id, { ok: false, error: "timed out" }));
    await idle();
    expect(page.music.isPlaying).toBe(false);
    expect(playPause().getAttribute("aria-label")).toBe("Play");
  });

  test("a failed play after a pause the core has not reported yet goes back to paused", async () => {
    const page = await showWidget(playing);
    await click(playPause());
    await idle();
    expect(page.music).toMatchObject({ isPlaying: false, player_state: "playing" });
    ui.shell.fail("play", "Music got an error");
    await click(playPause());
    await idle();
    expect(ui.shell.commands()).toEqual(["pause", "play"]);
    expect(page.music.isPlaying).toBe(false);
  });

  test("clicks on the launcher while its sequence runs are ignored", async () => {
    await showWidget();
    ui.shell.hold("hide_notch");
    await click(playPause());
    await click(playPause());
    await click(playPause());
    ui.shell.release("hide_notch", null);
    await idle();
    expect(ui.shell.commands()).toEqual(["hide_notch", "play", "open_music_app", "next_track", "play"]);

    // Once it has ended, the launcher works again.
    ui.shell.answer("hide_notch", null);
    ui.shell.calls = [];
    await click(playPause());
    await idle();
    expect(ui.shell.commands()).toEqual(["hide_notch", "play", "open_music_app", "next_track", "play"]);
  });

  test("disabled buttons take no clicks", async () => {
    await showWidget();
    await click(button("Previous track")!);
    await click(button("Next track")!);
    await idle();
    expect(ui.shell.commands()).toEqual([]);
  });
});
