import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { loadPage, playingTrack as track, storageChange } from "./page";
import { settle, ShellDouble } from "./shell-double";

type Page = Awaited<ReturnType<typeof loadPage>>;

let page: Page;
let shell: ShellDouble;
beforeEach(async () => {
  localStorage.clear();
  vi.useFakeTimers();
  shell = new ShellDouble();
  page = await loadPage();
  page.watchNowPlaying();
});
afterEach(() => {
  shell.close();
  vi.useRealTimers();
});

const volume = (level: number, muted = false) => page.onVolume({ event: "volume", payload: { level, muted } });
const battery = (percentage: number, state: "CHARGING" | "DISCHARGING" | "FULL") =>
  page.onBattery({ event: "battery", payload: { percentage, state } });

async function play(name: string) {
  page.onMusic({ event: "music", payload: track(name) });
  await settle();
}

describe("a live activity's peek", () => {
  test.each([
    ["volume", () => volume(40), { kind: "volume", level: 40, muted: false }, 1500],
    ["battery", () => battery(20, "DISCHARGING"), { kind: "battery", percentage: 20, state: "DISCHARGING" }, 3000],
  ])("a %s event shows its peek for its time, then nothing", (_, fire, shown, ms) => {
    fire();
    expect(page.notchState.activity).toEqual(shown);
    vi.advanceTimersByTime(ms - 1);
    expect(page.notchState.activity).toEqual(shown);
    vi.advanceTimersByTime(1);
    expect(page.notchState.activity).toBeNull();
  });

  test("each further volume change shows the newest level and lasts 1.5 s from it", () => {
    volume(40);
    vi.advanceTimersByTime(1000);
    volume(45);
    vi.advanceTimersByTime(1000);
    volume(0, true);
    expect(page.notchState.activity).toEqual({ kind: "volume", level: 0, muted: true });
    vi.advanceTimersByTime(1499);
    expect(page.notchState.activity).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(page.notchState.activity).toBeNull();
  });

  test("while the panel is open nothing peeks, and nothing follows when it closes", () => {
    page.notch.isFocused = true;
    volume(40);
    battery(10, "DISCHARGING");
    expect(page.notchState.activity).toBeNull();
    page.notch.isFocused = false;
    vi.advanceTimersByTime(5000);
    expect(page.notchState.activity).toBeNull();
  });

  test("a switch turned off, here or in another window, drops its events", () => {
    page.liveActivities.volume = false;
    volume(40);
    expect(page.notchState.activity).toBeNull();
    page.onStorageChange(storageChange("liveActivities", JSON.stringify({ volume: true, battery: false })));
    battery(10, "DISCHARGING");
    expect(page.notchState.activity).toBeNull();
    volume(40);
    expect(page.notchState.activity?.kind).toBe("volume");
  });

  test("an event without its fields shows nothing", () => {
    page.onVolume({ event: "volume", payload: null as never });
    page.onBattery({ event: "battery", payload: { percentage: "20" } as never });
    expect(page.notchState.activity).toBeNull();
  });
});

describe("the order of the peeks: whichever came last shows", () => {
  test("a volume change during the track peek replaces it", async () => {
    await play("One");
    vi.advanceTimersByTime(1000);
    volume(40);
    expect(page.notchState.isShowingNotif).toBe(false);
    expect(page.notchState.activity?.kind).toBe("volume");
    // The track peek's own end, 5 s after it started, does not end the later peek early, and the
    // track peek does not come back once the volume's ends.
    vi.advanceTimersByTime(1500);
    expect(page.notchState.activity).toBeNull();
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("a new track during a volume peek replaces it, and the volume's end leaves the track peek", async () => {
    volume(40);
    vi.advanceTimersByTime(500);
    await play("One");
    expect(page.notchState.activity).toBeNull();
    expect(page.notchState.isShowingNotif).toBe(true);
    vi.advanceTimersByTime(1500);
    expect(page.notchState.isShowingNotif).toBe(true);
    vi.advanceTimersByTime(3500);
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("a battery event during a volume peek replaces it for the battery's own time", () => {
    volume(40);
    vi.advanceTimersByTime(1000);
    battery(100, "FULL");
    vi.advanceTimersByTime(1000);
    expect(page.notchState.activity).toEqual({ kind: "battery", percentage: 100, state: "FULL" });
    vi.advanceTimersByTime(2000);
    expect(page.notchState.activity).toBeNull();
  });
});

describe("the core learns the switches", () => {
  test("at start, and again when another window changes them, with no event subscribed for nothing", async () => {
    localStorage.setItem("liveActivities", JSON.stringify({ volume: false, battery: true }));
    page = await loadPage();
    page.watchLiveActivities();
    await settle();
    const switches = () => shell.calls.filter((call) => call.cmd === "set_live_activities").map((call) => call.args);
    expect(switches()).toEqual([{ volume: false, battery: true }]);
    page.onStorageChange(storageChange("liveActivities", JSON.stringify({ volume: true, battery: true })));
    await settle();
    expect(switches()).toEqual([{ volume: false, battery: true }, { volume: true, battery: true }]);
    // An equal value written again by another window is no news.
    page.onStorageChange(storageChange("liveActivities", JSON.stringify({ volume: true, battery: true })));
    await settle();
    expect(switches()).toHaveLength(2);
  });
});
