import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { emptyMusicStore, loadPage, storageChange } from "./page";
import { ShellDouble, settle } from "./shell-double";

let shell: ShellDouble;
beforeEach(() => {
  localStorage.clear();
  shell = new ShellDouble();
});
afterEach(() => {
  shell.close();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const emptyRecord = { track_name: "", album_name: "", artist_name: "", artwork_url: "", track_number: "", player_state: "" };
const playing = {
  track_name: "Paper Planes",
  album_name: "Vellum Sessions",
  artist_name: "The Folds",
  artwork_url: "  https://i.example/cover.jpg\n",
  track_number: "7",
  player_state: "playing",
};

describe("initializeEventListeners", () => {
  test("asks for the model first, then subscribes to notch_hovered, then music, then storage changes", async () => {
    const page = await loadPage();
    const addListener = vi.spyOn(window, "addEventListener");
    shell.hold("get_model_id").hold("plugin:event|listen");
    const started = page.initializeEventListeners();
    await settle();
    expect(shell.commands()).toEqual(["get_model_id"]);

    shell.release("get_model_id", "hw.model: Mac14,6");
    await settle();
    expect(page.deviceInfo.modelId).toBe("Mac14,6");
    expect(shell.calls.slice(1).map((call) => call.args)).toEqual([{ event: "notch_hovered" }]);
    expect(addListener).not.toHaveBeenCalledWith("storage", expect.anything());

    shell.release("plugin:event|listen", null);
    await settle();
    expect(shell.calls.slice(1).map((call) => call.args)).toEqual([{ event: "notch_hovered" }, { event: "music" }]);
    expect(addListener).toHaveBeenCalledWith("storage", page.onStorageChange);
    shell.release("plugin:event|listen", null);
    await started;
  });

  test.each([
    ["hw.model: Mac14,6", "Mac14,6"],
    ["Unknown Mac Device", "Unknown Mac Device"],
    ["hw.model: hw.model: X", "hw.model: X"],
  ])("the model answer %j gives the identifier %j", async (answer, identifier) => {
    const page = await loadPage();
    shell.answer("get_model_id", answer);
    await page.initializeEventListeners();
    expect(page.deviceInfo.modelId).toBe(identifier);
  });

  test("a failed model query ends the wiring before any subscription", async () => {
    const page = await loadPage();
    const addListener = vi.spyOn(window, "addEventListener");
    shell.fail("get_model_id", "no sysctl");
    await expect(page.initializeEventListeners()).rejects.toBe("no sysctl");
    expect(shell.commands()).toEqual(["get_model_id"]);
    expect(addListener).not.toHaveBeenCalledWith("storage", expect.anything());
  });

  test("events delivered after the wiring reach the stores", async () => {
    const page = await loadPage();
    await page.initializeEventListeners();
    shell.deliver("music", playing);
    shell.deliver("notch_hovered", true);
    expect(page.music.track_name).toBe("Paper Planes");
    expect(page.notch.isHovered).toBe(true);
  });
});

describe("the music event", () => {
  test("copies the record: artwork trimmed, track number parsed, playing from the player state", async () => {
    const page = await loadPage();
    page.onMusic({ event: "music", payload: playing });
    expect({ ...page.music }).toEqual({
      isPlaying: true,
      track_name: "Paper Planes",
      album_name: "Vellum Sessions",
      artist_name: "The Folds",
      artwork_url: "https://i.example/cover.jpg",
      track_number: 7,
      player_state: "playing",
    });
  });

  test.each([
    ["paused", false],
    ["stopped", false],
    ["Playing", false],
    ["playing", true],
  ])("player state %j gives isPlaying %s", async (state, isPlaying) => {
    const page = await loadPage();
    page.onMusic({ event: "music", payload: { ...playing, player_state: state } });
    expect(page.music.isPlaying).toBe(isPlaying);
  });

  test.each([
    ["", 0],
    ["12", 12],
    ["03", 3],
    ["not a number", 0],
  ])("track number %j gives %d", async (text, number) => {
    const page = await loadPage();
    page.onMusic({ event: "music", payload: { ...playing, track_number: text } });
    expect(page.music.track_number).toBe(number);
  });

  test("an all-empty record (no player running) gives the empty store", async () => {
    const page = await loadPage();
    page.onMusic({ event: "music", payload: playing });
    page.onMusic({ event: "music", payload: emptyRecord });
    expect({ ...page.music }).toEqual(emptyMusicStore);
  });

  test("notifies subscribers once per event, and not at all for an equal record", async () => {
    const page = await loadPage();
    const heard = vi.fn();
    page.subscribe(page.music, heard);
    page.onMusic({ event: "music", payload: playing });
    await settle();
    expect(heard).toHaveBeenCalledOnce();
    page.onMusic({ event: "music", payload: { ...playing } });
    await settle();
    expect(heard).toHaveBeenCalledOnce();
  });
});

describe("hover and focus", () => {
  const hovered = (payload: boolean) => ({ event: "notch_hovered", payload });

  test("focus follows 800 ms after a true hover; false clears both at once", async () => {
    vi.useFakeTimers();
    const page = await loadPage();
    page.onNotchHovered(hovered(true));
    expect({ ...page.notch }).toEqual({ isHovered: true, isFocused: false });
    vi.advanceTimersByTime(799);
    expect(page.notch.isFocused).toBe(false);
    vi.advanceTimersByTime(1);
    expect(page.notch.isFocused).toBe(true);
    page.onNotchHovered(hovered(false));
    expect({ ...page.notch }).toEqual({ isHovered: false, isFocused: false });
  });

  test("a hover shorter than 800 ms never focuses", async () => {
    vi.useFakeTimers();
    const page = await loadPage();
    page.onNotchHovered(hovered(true));
    vi.advanceTimersByTime(500);
    page.onNotchHovered(hovered(false));
    vi.advanceTimersByTime(2000);
    expect({ ...page.notch }).toEqual({ isHovered: false, isFocused: false });
  });

  test("a second true within the 800 ms restarts the wait", async () => {
    vi.useFakeTimers();
    const page = await loadPage();
    page.onNotchHovered(hovered(true));
    vi.advanceTimersByTime(600);
    page.onNotchHovered(hovered(true));
    vi.advanceTimersByTime(799);
    expect(page.notch.isFocused).toBe(false);
    vi.advanceTimersByTime(1);
    expect(page.notch.isFocused).toBe(true);
  });
});

describe("storage changes from other windows", () => {
  test('"music_app" carries the bare value, even an empty one', async () => {
    const page = await loadPage();
    page.onStorageChange(storageChange("music_app", "SPOTIFY"));
    expect(page.settings.musicApp).toBe("SPOTIFY");
    page.onStorageChange(storageChange("music_app", ""));
    expect(page.settings.musicApp).toBe("");
  });

  test.each([["musicWidgetStyle"], ["music"], ["pomodoro"], ["cat"]])("an empty or removed %s is ignored", async (key) => {
    const page = await loadPage();
    const before = JSON.stringify([page.musicWidgetStyle, page.music, page.pomodoro, page.cat, page.pomodoroTimer]);
    page.onStorageChange(storageChange(key, ""));
    page.onStorageChange(storageChange(key, null));
    expect(JSON.stringify([page.musicWidgetStyle, page.music, page.pomodoro, page.cat, page.pomodoroTimer])).toBe(before);
  });

  test("musicWidgetStyle and cat are copied field by field", async () => {
    const page = await loadPage();
    page.onStorageChange(storageChange("musicWidgetStyle", '{"previous":false,"next":true,"playPause":false}'));
    page.onStorageChange(storageChange("cat", '{"type":"WHITE","size":"SMALL"}'));
    expect({ ...page.musicWidgetStyle }).toEqual({ previous: false, next: true, playPause: false });
    expect({ ...page.cat }).toEqual({ type: "WHITE", size: "SMALL" });
  });

  test("music written by another window changes nothing: the record comes from the core's event", async () => {
    const page = await loadPage();
    page.onMusic({ event: "music", payload: playing });
    const stored = { isPlaying: false, ...playing, track_name: "Older Song", track_number: 9 };
    page.onStorageChange(storageChange("music", JSON.stringify(stored)));
    expect({ ...page.music }).toMatchObject({ isPlaying: true, track_name: "Paper Planes", track_number: 7 });
  });

  test("new pomodoro lengths reset the remaining time of a stopped timer only", async () => {
    const page = await loadPage();
    page.onStorageChange(storageChange("pomodoro", '{"workTime":3000000,"breakTime":600000}'));
    expect({ ...page.pomodoro }).toEqual({ workTime: 3000000, breakTime: 600000 });
    expect(page.pomodoroTimer.remainingTime).toBe(3000000);

    page.pomodoroTimer.isStarted = true;
    page.pomodoroTimer.remainingTime = 1234000;
    page.onStorageChange(storageChange("pomodoro", '{"workTime":60000,"breakTime":30000}'));
    expect(page.pomodoro.workTime).toBe(60000);
    expect(page.pomodoroTimer.remainingTime).toBe(1234000);

    // A break that stands takes the new break length, not the work length.
    Object.assign(page.pomodoroTimer, { isStarted: false, isBreakTime: true });
    page.onStorageChange(storageChange("pomodoro", '{"workTime":90000,"breakTime":45000}'));
    expect(page.pomodoroTimer.remainingTime).toBe(45000);
  });

  test("a value that is not JSON is ignored", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const page = await loadPage();
    expect(() => page.onStorageChange(storageChange("cat", "{broken"))).not.toThrow();
    expect({ ...page.cat }).toEqual({ type: "YELLOW", size: "MEDIUM" });
  });

  test("a value taken from another window, equal or new, is not written back, so the windows do not echo each other", async () => {
    const page = await loadPage();
    const setItem = vi.spyOn(localStorage, "setItem");
    page.onStorageChange(storageChange("musicWidgetStyle", '{"previous":true,"next":true,"playPause":true}'));
    page.onStorageChange(storageChange("cat", '{"type":"YELLOW","size":"MEDIUM"}'));
    await settle();
    expect(setItem).not.toHaveBeenCalled();
    page.onStorageChange(storageChange("cat", '{"type":"YELLOW","size":"LARGE"}'));
    page.onStorageChange(storageChange("pomodoro", '{"workTime":60000,"breakTime":30000}'));
    await settle();
    expect(page.cat.size).toBe("LARGE");
    expect(setItem).not.toHaveBeenCalled();
    page.cat.size = "SMALL";
    await settle();
    expect(setItem.mock.calls).toEqual([["cat", '{"type":"YELLOW","size":"SMALL"}']]);
  });

  test("other keys change nothing", async () => {
    const page = await loadPage();
    const before = JSON.stringify([page.settings, page.musicWidgetStyle, page.music, page.pomodoro, page.cat]);
    page.onStorageChange(storageChange("something", '{"type":"WHITE"}'));
    page.onStorageChange(storageChange(null, null));
    expect(JSON.stringify([page.settings, page.musicWidgetStyle, page.music, page.pomodoro, page.cat])).toBe(before);
  });
});

describe("settings", () => {
  test("loadSettings takes the core's player in upper case; a failure leaves it", async () => {
    const page = await loadPage();
    shell.answer("get_preferences", { music_app: "spotify", accessibility_permission: true });
    await page.loadSettings();
    expect(page.settings.musicApp).toBe("SPOTIFY");
    vi.spyOn(console, "warn").mockImplementation(() => {});
    shell.fail("get_preferences", "unavailable");
    await page.loadSettings();
    expect(page.settings.musicApp).toBe("SPOTIFY");
  });

  test("setMusicApp sets the store, then the key, then tells the core; a failure of the core keeps both", async () => {
    const page = await loadPage();
    vi.spyOn(console, "warn").mockImplementation(() => {});
    shell.hold("set_music_app");
    const chosen = page.setMusicApp("SPOTIFY");
    expect(page.settings.musicApp).toBe("SPOTIFY");
    expect(localStorage.getItem("music_app")).toBe("SPOTIFY");
    expect(shell.calls.map(({ cmd, args }) => ({ cmd, args }))).toEqual([{ cmd: "set_music_app", args: { app: "SPOTIFY" } }]);
    shell.release("set_music_app", null);
    await chosen;

    shell.fail("set_music_app", "invalid args `app` for command `set_music_app`");
    await page.setMusicApp("MUSIC");
    expect(page.settings.musicApp).toBe("MUSIC");
    expect(localStorage.getItem("music_app")).toBe("MUSIC");
  });
});
