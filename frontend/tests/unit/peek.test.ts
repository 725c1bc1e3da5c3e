import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { loadPage, playingTrack as track } from "./page";
import { settle } from "./shell-double";

type Page = Awaited<ReturnType<typeof loadPage>>;

let page: Page;
beforeEach(async () => {
  localStorage.clear();
  vi.useFakeTimers();
  page = await loadPage();
  page.watchNowPlaying();
});
afterEach(() => vi.useRealTimers());

async function play(name: string) {
  page.onMusic({ event: "music", payload: track(name) });
  await settle();
}

describe("the now-playing peek", () => {
  test("a change while playing and collapsed shows the peek for 5 s", async () => {
    await play("One");
    expect(page.notchState.isShowingNotif).toBe(true);
    vi.advanceTimersByTime(4999);
    expect(page.notchState.isShowingNotif).toBe(true);
    vi.advanceTimersByTime(1);
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("two changes 3 s apart end the peek 5 s after the first", async () => {
    await play("One");
    vi.advanceTimersByTime(3000);
    await play("Two");
    vi.advanceTimersByTime(2000);
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("a change while the panel is open shows no peek, and none follows when it closes", async () => {
    page.notch.isHovered = true;
    page.notch.isFocused = true;
    await play("One");
    expect(page.notchState.isShowingNotif).toBe(false);
    page.notch.isHovered = false;
    page.notch.isFocused = false;
    await settle();
    vi.advanceTimersByTime(6000);
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("a change while nothing plays shows no peek", async () => {
    page.onMusic({ event: "music", payload: { ...track("One"), player_state: "paused" } });
    await settle();
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("an equal record changes nothing and shows no peek", async () => {
    await play("One");
    vi.advanceTimersByTime(5000);
    await play("One");
    expect(page.notchState.isShowingNotif).toBe(false);
  });

  test("watching twice still peeks once per change", async () => {
    const setTimeoutSpy = vi.spyOn(globalThis, "setTimeout");
    page.watchNowPlaying();
    await play("One");
    expect(setTimeoutSpy.mock.calls.filter(([, ms]) => ms === 5000)).toHaveLength(1);
  });
});
