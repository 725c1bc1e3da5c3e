import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { emptyMusicStore, loadPage } from "./page";
import { settle } from "./shell-double";

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("page start", () => {
  test("with nothing stored every store holds exactly its defaults", async () => {
    const page = await loadPage();
    expect({ ...page.music }).toEqual(emptyMusicStore);
    expect({ ...page.musicWidgetStyle }).toEqual({ previous: true, next: true, playPause: true });
    expect({ ...page.pomodoro }).toEqual({ workTime: 1500000, breakTime: 300000 });
    expect({ ...page.cat }).toEqual({ type: "YELLOW", size: "MEDIUM" });
    expect({ ...page.notch }).toEqual({ isHovered: false, isFocused: false });
    expect({ ...page.deviceInfo }).toEqual({ modelId: "" });
    expect({ ...page.active }).toEqual({ tab: "TIMER" });
    expect({ ...page.notchState }).toEqual({ isShowingNotif: false, activity: null });
    expect({ ...page.liveActivities }).toEqual({ volume: true, battery: true });
    expect({ ...page.settings }).toEqual({ musicApp: "MUSIC" });
    expect({ ...page.pomodoroTimer }).toEqual({ remainingTime: 1500000, date: null, isStarted: false, isBreakTime: false });
    expect({ ...page.SettingsTab }).toEqual({ active: "MUSIC_APP" });
    expect({ ...page.setup }).toEqual({ page: 1 });
  });

  test("a stored object is taken whole: its fields and no others, in its order", async () => {
    localStorage.setItem("cat", JSON.stringify({ size: "LARGE", mood: "sleepy" }));
    localStorage.setItem("pomodoro", JSON.stringify({ workTime: 3000000, breakTime: 600000 }));
    const page = await loadPage();
    expect(Object.entries(page.cat)).toEqual([["size", "LARGE"], ["mood", "sleepy"]]);
    expect(page.pomodoroTimer.remainingTime).toBe(3000000);
    page.cat.size = "SMALL";
    await settle();
    expect(localStorage.getItem("cat")).toBe('{"size":"SMALL","mood":"sleepy"}');
  });

  test.each([["{not json"], ["[1,2]"], ["42"], ["null"], [""]])(
    "a stored value %j that is no JSON object gives the defaults and stays until the next write",
    async (stored) => {
      vi.spyOn(console, "warn").mockImplementation(() => {});
      localStorage.setItem("musicWidgetStyle", stored);
      const page = await loadPage();
      expect({ ...page.musicWidgetStyle }).toEqual({ previous: true, next: true, playPause: true });
      await settle();
      expect(localStorage.getItem("musicWidgetStyle")).toBe(stored);
      page.musicWidgetStyle.next = false;
      await settle();
      expect(localStorage.getItem("musicWidgetStyle")).toBe('{"previous":true,"next":false,"playPause":true}');
    },
  );

  test('"music_app" is never read at page start', async () => {
    localStorage.setItem("music_app", "SPOTIFY");
    const page = await loadPage();
    expect(page.settings.musicApp).toBe("MUSIC");
  });
});

describe("store behaviour", () => {
  test("writes in one run reach each subscriber once, after the run and before the next timer", async () => {
    const page = await loadPage();
    const heard = vi.fn();
    page.subscribe(page.pomodoroTimer, heard);
    const seenByTimer = new Promise<number>((done) => setTimeout(() => done(heard.mock.calls.length), 0));
    page.pomodoroTimer.remainingTime = 1000;
    page.pomodoroTimer.isStarted = true;
    page.pomodoroTimer.date = 5;
    expect(heard).not.toHaveBeenCalled();
    expect(await seenByTimer).toBe(1);
  });

  test("writing the value a field already holds notifies nobody and writes nothing", async () => {
    const page = await loadPage();
    const heard = vi.fn();
    page.subscribe(page.music, heard);
    const setItem = vi.spyOn(localStorage, "setItem");
    page.music.track_number = 0;
    page.music.track_name = "";
    page.music.isPlaying = false;
    await settle();
    expect(heard).not.toHaveBeenCalled();
    expect(setItem).not.toHaveBeenCalled();
  });

  test("a persisted store is written whole, once per burst, in the order of its fields", async () => {
    const page = await loadPage();
    const setItem = vi.spyOn(localStorage, "setItem");
    page.pomodoro.breakTime = 60000;
    page.pomodoro.workTime = 120000;
    await settle();
    expect(setItem.mock.calls).toEqual([["pomodoro", '{"workTime":120000,"breakTime":60000}']]);
  });

  test("stores that are not persisted never touch local storage", async () => {
    const page = await loadPage();
    const setItem = vi.spyOn(localStorage, "setItem");
    page.notch.isHovered = true;
    page.active.tab = "ACTIONS";
    page.pomodoroTimer.isStarted = true;
    page.setup.page = 2;
    await settle();
    expect(setItem).not.toHaveBeenCalled();
  });
});
