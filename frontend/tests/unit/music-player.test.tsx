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
    expect(ui.shell.commands()).toEqual(["play", "open_music_app", "hide_notch"]);
  });

  // MPRIS players say whether they can go back and on (mpv and VLC send no usable track number);
  // without their word (the script backend), Previous is off at track 0 and Next without a track.
  test.each([
    ["the player can go back at track 0", { ...paused, track_number: 0, can_go_previous: true }, { previous: false, next: false }],
    ["the player cannot go back at track 3", { ...paused, can_go_previous: false }, { previous: true, next: false }],
    ["the player cannot go on", { ...paused, can_go_next: false }, { previous: false, next: true }],
    ["the player can go on, but nothing is loaded", { ...paused, track_name: "", can_go_next: true }, { previous: false, next: true }],
  ])("%s", async (_, stored, disabled) => {
    await showWidget(stored);
    expect({ previous: button("Previous track")!.disabled, next: button("Next track")!.disabled }).toEqual(disabled);
  });

  test("the player's word comes with each record, and a record without it brings the track-number rule back", async () => {
    const page = await showWidget(paused);
    // mpv: no track number, CanGoPrevious true.
    const mpv = { ...paused, track_number: "", can_go_previous: true, can_go_next: true };
    await act(() => page.onMusic({ event: "music", payload: mpv }));
    await idle();
    expect(button("Previous track")!.disabled).toBe(false);
    await act(() => page.onMusic({ event: "music", payload: { ...paused, track_number: "" } }));
    await idle();
    expect(button("Previous track")!.disabled).toBe(true);
    await act(() => page.onMusic({ event: "music", payload: { ...mpv, can_go_previous: "yes" as unknown as boolean } }));
    await idle();
    expect(button("Previous track")!.disabled).toBe(true);
  });
});

describe("the sequences", () => {
  type Case = [name: string, stored: object | undefined, target: () => HTMLElement, failures: Record<string, string>, calls: string[]];
  const cases: Case[] = [
    ["artwork: open the player", paused, () => part("artwork"), {}, ["play", "open_music_app", "hide_notch"]],
    ["text: open the player", paused, () => part("track-text"), {}, ["play", "open_music_app", "hide_notch"]],
    ["open the player: not authorized", paused, () => part("artwork"), { play: "execution error: Not authorized to send Apple events to Music. (-1743)" }, ["play", "open_accessibility_automation", "hide_notch"]],
    ["open the player: play fails otherwise", paused, () => part("artwork"), { play: "Music got an error" }, ["play", "open_music_app", "hide_notch"]],
    ["open the player: hide_notch fails", paused, () => part("artwork"), { hide_notch: "no window" }, ["play", "open_music_app", "hide_notch"]],
    ["open the player: open_music_app fails, the notch stays", paused, () => part("artwork"), { open_music_app: "mpv cannot be brought to the front" }, ["play", "open_music_app"]],
    ["launcher", undefined, playPause, {}, ["play", "open_music_app", "hide_notch", "next_track", "play"]],
    ["launcher: not authorized", undefined, playPause, { play: "Not authorized" }, ["play", "open_accessibility_automation", "hide_notch"]],
    ["launcher: hide_notch fails", undefined, playPause, { hide_notch: "no window" }, ["play", "open_music_app", "hide_notch"]],
    ["launcher: open_music_app fails", undefined, playPause, { open_music_app: "no player" }, ["play", "open_music_app"]],
    ["launcher: next_track fails", undefined, playPause, { next_track: "no track" }, ["play", "open_music_app", "hide_notch", "next_track"]],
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
    await idle();
    ui.shell.release("hide_notch", null);
    await idle();
    expect(ui.shell.commands()).toEqual(["play", "open_music_app", "hide_notch", "next_track", "play"]);

    // Once it has ended, the launcher works again.
    ui.shell.answer("hide_notch", null);
    ui.shell.calls = [];
    await click(playPause());
    await idle();
    expect(ui.shell.commands()).toEqual(["play", "open_music_app", "hide_notch", "next_track", "play"]);
  });

  test.each([
    ["the artwork", paused, () => part("artwork"), "The Folds - Vellum Sessi…"],
    ["the launcher", undefined, playPause, ""],
  ])("a player that cannot be opened from %s: the notch stays open and the widget says why", async (_, stored, target, subtitle) => {
    await showWidget(stored);
    ui.shell.fail("open_music_app", "VLC media player cannot be brought to the front");
    await click(target());
    await idle();
    expect(ui.shell.commands()).toEqual(["play", "open_music_app"]);
    expect(part("subtitle").textContent).toBe("VLC media player cannot be brought to the front");
    expect(part("subtitle").getAttribute("role")).toBe("alert");
    // The next try starts without it; a success leaves the artist and album in their place.
    ui.shell.answer("open_music_app", null);
    ui.shell.calls = [];
    ui.shell.hold("play");
    await click(target());
    expect(part("subtitle").textContent).toBe(subtitle);
    ui.shell.release("play", null);
    await idle();
    expect(ui.shell.commands()[2]).toBe("hide_notch");
    expect(part("subtitle").getAttribute("role")).toBeNull();
  });

  test("the reason goes when the track changes", async () => {
    const page = await showWidget(paused);
    ui.shell.fail("open_music_app", "mpv cannot be brought to the front");
    await click(part("artwork"));
    await idle();
    expect(part("subtitle").textContent).toBe("mpv cannot be brought to the front");
    await act(() => page.onMusic({ event: "music", payload: { ...paused, track_name: "Next one", track_number: "4" } }));
    await idle();
    expect(part("subtitle").textContent).toBe("The Folds - Vellum Sessi…");

  });

  test("a failure after the notch has closed is not shown", async () => {
    await showWidget();
    ui.shell.fail("next_track", "no track");
    await click(playPause());
    await idle();
    expect(ui.shell.commands()).toEqual(["play", "open_music_app", "hide_notch", "next_track"]);
    expect(part("subtitle").textContent).toBe("");
  });

  test("disabled buttons take no clicks", async () => {
    await showWidget();
    await click(button("Previous track")!);
    await click(button("Next track")!);
    await idle();
    expect(ui.shell.commands()).toEqual([]);
  });
});
