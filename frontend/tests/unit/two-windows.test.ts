import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { loadPage, playingTrack as track, storageChange } from "./page";
import { settle } from "./shell-double";

type Page = Awaited<ReturnType<typeof loadPage>>;

/**
 * Two pages of one web view: one local storage, and every write that changes a value becomes a
 * "storage" event for the other page, which it hears only later, when the test delivers it (as a
 * busy web process does). The page whose code runs is the writer of whatever it writes.
 */
class TwoWindows {
  readonly inbox = new Map<Page, StorageEvent[]>();
  writes = 0;
  private running: Page | undefined;

  constructor(readonly pages: [Page, Page]) {
    for (const page of pages) this.inbox.set(page, []);
    const write = Storage.prototype.setItem;
    vi.spyOn(localStorage, "setItem").mockImplementation((key: string, value: string) => {
      const before = localStorage.getItem(key);
      write.call(localStorage, key, value);
      this.writes++;
      if (this.running === undefined) throw new Error("a write outside any page");
      if (before === value) return; // the storage sends no event for an unchanged value
      for (const other of this.pages) if (other !== this.running) this.inbox.get(other)!.push(storageChange(key, value));
    });
  }

  /** Runs `work` in `page`, with the store subscribers it sets off (its writes). */
  async run(page: Page, work: () => void): Promise<void> {
    this.running = page;
    work();
    await settle();
    this.running = undefined;
  }

  /**
   * Hands each page, in turn, every event waiting for it; stops when none waits or after `limit`
   * deliveries. Returns how many were delivered.
   */
  async deliver(limit = 200): Promise<number> {
    let delivered = 0;
    while (delivered < limit && [...this.inbox.values()].some((events) => events.length > 0)) {
      for (const page of this.pages) {
        const events = this.inbox.get(page)!.splice(0);
        for (const event of events) {
          await this.run(page, () => page.onStorageChange(event));
          delivered++;
        }
      }
    }
    return delivered;
  }

  waiting(): number {
    return [...this.inbox.values()].reduce((sum, events) => sum + events.length, 0);
  }
}

let windows: TwoWindows;
let notch: Page;
let settings: Page;

beforeEach(async () => {
  localStorage.clear();
  notch = await loadPage();
  settings = await loadPage();
  windows = new TwoWindows([notch, settings]);
});
afterEach(() => vi.restoreAllMocks());

describe("two windows sharing local storage", () => {
  test("quick track changes from the core settle on the last track in both pages, and the storage events end", async () => {
    // The core sends each record to both pages; the notch page handles both before the settings page.
    for (const page of [notch, settings]) {
      for (const name of ["Old Song", "New Song"]) await windows.run(page, () => page.onMusic({ event: "music", payload: track(name) }));
    }
    expect(windows.waiting()).toBeGreaterThan(0);

    const delivered = await windows.deliver();
    expect(windows.waiting()).toBe(0);
    expect(delivered).toBeLessThanOrEqual(4);
    for (const page of [notch, settings]) {
      expect({ ...page.music }).toMatchObject({ track_name: "New Song", isPlaying: true, track_number: 1 });
    }
    // The stored record keeps its form for a page that starts later.
    expect(JSON.parse(localStorage.getItem("music")!)).toEqual({ ...notch.music });
  });

  test("a record another window wrote does not change the page's track", async () => {
    await windows.run(notch, () => notch.onMusic({ event: "music", payload: track("Current") }));
    await windows.run(settings, () => settings.onStorageChange(storageChange("music", JSON.stringify({ ...notch.music, track_name: "Gone" }))));
    expect(settings.music.track_name).toBe("");
    expect(notch.music.track_name).toBe("Current");
  });

  test("a setting changed twice quickly reaches the other page once each and is not sent back", async () => {
    await windows.run(settings, () => (settings.cat.size = "SMALL"));
    await windows.run(settings, () => (settings.cat.size = "LARGE"));
    await windows.run(settings, () => (settings.musicWidgetStyle.next = false));
    await windows.run(settings, () => (settings.pomodoro.workTime = 10 * 60 * 1000));
    const writesBefore = windows.writes;

    const delivered = await windows.deliver();
    expect(windows.waiting()).toBe(0);
    expect(delivered).toBe(4);
    expect(windows.writes).toBe(writesBefore);
    expect({ ...notch.cat }).toEqual({ type: "YELLOW", size: "LARGE" });
    expect({ ...notch.musicWidgetStyle }).toEqual({ previous: true, next: false, playPause: true });
    expect(notch.pomodoro.workTime).toBe(10 * 60 * 1000);
    expect(notch.pomodoroTimer.remainingTime).toBe(10 * 60 * 1000);

    // A change the page makes itself after taking the other's value still goes out.
    await windows.run(notch, () => (notch.cat.size = "SMALL"));
    await windows.deliver();
    expect(settings.cat.size).toBe("SMALL");
    expect(localStorage.getItem("cat")).toBe('{"type":"YELLOW","size":"SMALL"}');
    // ...even when it goes back to the value it last took.
    await windows.run(notch, () => (notch.cat.size = "LARGE"));
    await windows.deliver();
    expect(settings.cat.size).toBe("LARGE");
    expect(windows.waiting()).toBe(0);
  });
});
