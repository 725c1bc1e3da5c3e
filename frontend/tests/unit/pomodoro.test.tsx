import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { readingOf } from "../../src/notch/countdown";
import { formatTime, hoursLabel } from "../../src/notch/pomodoroClock";
import { loadPage, storageChange } from "./page";
import { useViewRoot } from "./view-root";

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const START = new Date("2026-03-02T09:00:00Z").getTime();
const BREAK_STARTS = "🍅 It's Break Time! 🥪";
const BREAK_ENDS = "Break time is over, time to work now! 🧳";

/** The page's standard notification interface, recording what it shows. */
class FakeNotification {
  static permission: NotificationPermission = "granted";
  static answer: NotificationPermission = "granted";
  static shown: { title: string; body: string }[] = [];
  static requestPermission = vi.fn(async () => FakeNotification.answer);
  constructor(title: string, options?: NotificationOptions) {
    FakeNotification.shown.push({ title, body: options?.body ?? "" });
  }
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: START });
  FakeNotification.permission = "granted";
  FakeNotification.answer = "granted";
  FakeNotification.shown = [];
  FakeNotification.requestPermission.mockClear();
  vi.stubGlobal("Notification", FakeNotification);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});
// Registered after the hooks above, so each view is unmounted before the real timers return.
const ui = useViewRoot();

/** A notch page with the given lengths and timer state, and the timer tab drawn in the open panel. */
async function showTimer(
  lengths: { workTime: number; breakTime: number } = { workTime: 25 * MINUTE, breakTime: 5 * MINUTE },
  timer: Partial<{ remainingTime: number; date: number | null; isStarted: boolean; isBreakTime: boolean }> = {},
  panelOpen = true,
) {
  localStorage.setItem("pomodoro", JSON.stringify(lengths));
  const page = await loadPage();
  Object.assign(page.pomodoroTimer, timer);
  page.notch.isFocused = panelOpen;
  const { Pomodoro } = await import("../../src/notch/Pomodoro");
  const { Ping } = await import("../../src/notch/Ping");
  const view = {
    page,
    async mount() {
      await act(() => render(<Pomodoro />, ui.root));
    },
    async unmount() {
      await act(() => render(null, ui.root));
    },
    time: () => ui.root.querySelector('[data-testid="pomodoro-time"]')?.textContent,
    hours: () => ui.root.querySelector('[data-testid="pomodoro-hours"]')?.textContent ?? "",
    header: () => ui.root.querySelector('[data-testid="pomodoro-header"]')?.textContent,
    playPause: () => ui.root.querySelector<HTMLButtonElement>('button[aria-label="Play"], button[aria-label="Pause"]')!,
    async click(label: "Play" | "Pause" | "Reset") {
      await act(() => ui.root.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`)!.click());
    },
    /** Lets `ms` pass on the page's clock, running its timers and everything they start. */
    async pass(ms: number) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(ms);
      });
    },
    /** Opens or closes the panel, as hovering the notch does, without letting time pass. */
    async setPanelOpen(open: boolean) {
      page.notch.isFocused = open;
      await this.pass(0);
    },
    notes: () => FakeNotification.shown.map((note) => `${note.title}: ${note.body}`),
    Ping,
  };
  await view.mount();
  return view;
}

describe("the reading and its display", () => {
  test.each([
    [25 * MINUTE, "25:00", ""],
    [4 * MINUTE + 7 * SECOND, "4:07", ""],
    [9 * SECOND, "0:09", ""],
    [9 * SECOND + 499, "0:09", ""],
    [9 * SECOND + 500, "0:10", ""],
    [HOUR + 30 * MINUTE, "30:00", "1 hour and"],
    [2 * HOUR, "0:00", "2 hours and"],
    [24 * HOUR, "0:00", "24 hours and"],
    [25 * HOUR - SECOND, "59:59", "24 hours and"],
    [-5 * SECOND, "0:00", ""],
  ])("%i ms left shows %j with the label %j", (left, time, label) => {
    const reading = readingOf(START + left, START);
    expect(formatTime(reading)).toBe(time);
    expect(hoursLabel(reading)).toBe(label);
    expect(reading.total % SECOND).toBe(0);
  });
});

describe("the pomodoro timer", () => {
  test("play starts a work period at its full length and ticks once a second", async () => {
    const view = await showTimer();
    expect([view.time(), view.header(), view.playPause().getAttribute("aria-label")]).toEqual(["25:00", "Pomodoro Timer", "Play"]);
    await view.pass(5 * SECOND);
    expect(view.time()).toBe("25:00");

    await view.click("Play");
    expect({ ...view.page.pomodoroTimer }).toEqual({
      remainingTime: 25 * MINUTE, date: START + 5 * SECOND, isStarted: true, isBreakTime: false,
    });
    expect(view.playPause().getAttribute("aria-label")).toBe("Pause");
    await view.pass(SECOND);
    expect(view.time()).toBe("24:59");
    await view.pass(61 * SECOND);
    expect(view.time()).toBe("23:58");
  });

  test("periods change one second early, each with its notification, and keep running", async () => {
    const view = await showTimer({ workTime: 3 * SECOND, breakTime: 2 * SECOND });
    await view.click("Play");
    await view.pass(SECOND);
    expect(view.time()).toBe("0:02");
    await view.pass(SECOND);
    expect([view.time(), view.header()]).toEqual(["0:02", "It's Break Time!"]);
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: true, isStarted: true, remainingTime: 2 * SECOND });
    expect(view.notes()).toEqual([`Pomodoro Timer: ${BREAK_STARTS}`]);

    await view.pass(SECOND);
    expect([view.time(), view.header()]).toEqual(["0:03", "Pomodoro Timer"]);
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: false, isStarted: true, date: START + 3 * SECOND });
    expect(view.notes()).toEqual([`Pomodoro Timer: ${BREAK_STARTS}`, `Pomodoro Timer: ${BREAK_ENDS}`]);
    await view.pass(SECOND);
    expect(view.time()).toBe("0:02");
  });

  test("paused at 12:34, the timer stands and resumes from 12:34", async () => {
    const view = await showTimer();
    await view.click("Play");
    await view.pass(25 * MINUTE - (12 * MINUTE + 34 * SECOND));
    // Part of a second past the tick is not counted.
    await view.pass(700);
    expect(view.time()).toBe("12:34");
    await view.click("Pause");
    expect({ ...view.page.pomodoroTimer }).toMatchObject({ remainingTime: 12 * MINUTE + 34 * SECOND, date: null, isStarted: false });
    await view.pass(10 * MINUTE);
    expect(view.time()).toBe("12:34");

    await view.click("Play");
    expect(view.time()).toBe("12:34");
    await view.pass(SECOND);
    expect(view.time()).toBe("12:33");
    // Shown again later, the tab counts from the resumption.
    await view.unmount();
    await view.pass(MINUTE);
    await view.mount();
    expect(view.time()).toBe("11:33");
  });

  test("reset is ignored while running; stopped, it returns to a full work period, counted from the next play", async () => {
    const view = await showTimer({ workTime: 25 * MINUTE, breakTime: 5 * MINUTE }, { isBreakTime: true, remainingTime: 5 * MINUTE });
    await view.click("Play");
    await view.pass(30 * SECOND);
    await view.click("Reset");
    expect(view.page.pomodoroTimer).toMatchObject({ isStarted: true, isBreakTime: true });
    expect(view.time()).toBe("4:30");

    await view.click("Pause");
    await view.click("Reset");
    expect({ ...view.page.pomodoroTimer }).toEqual({ remainingTime: 25 * MINUTE, date: null, isStarted: false, isBreakTime: false });
    expect([view.time(), view.header()]).toEqual(["25:00", "Pomodoro Timer"]);

    // The time between the reset and the next play is not taken from the period.
    await view.pass(10 * MINUTE);
    expect(view.time()).toBe("25:00");
    await view.click("Play");
    await view.unmount();
    await view.mount();
    expect(view.time()).toBe("25:00");
    expect(view.notes()).toEqual([]);
  });

  test.each([
    ["a work period", false, "It's Break Time!", { isBreakTime: true, remainingTime: 5 * MINUTE }, "5:00"],
    ["a break", true, "Pomodoro Timer", { isBreakTime: false, remainingTime: 25 * MINUTE }, "25:00"],
  ])("play with one second left in %s moves to the other period at once, standing and silent", async (_, isBreakTime, header, after, time) => {
    const view = await showTimer(undefined, { isBreakTime, remainingTime: SECOND });
    expect(view.time()).toBe("0:01");
    await view.click("Play");
    expect(view.page.pomodoroTimer).toMatchObject({ ...after, isStarted: false, date: null });
    expect([view.time(), view.header(), view.playPause().getAttribute("aria-label")]).toEqual([time, header, "Play"]);
    await view.pass(5 * SECOND);
    expect(view.time()).toBe(time);
    expect(view.notes()).toEqual([]);
  });

  test("a timer shown again running in its last second moves to the next period and runs on", async () => {
    const view = await showTimer(undefined, { isStarted: true, date: START - 25 * MINUTE + SECOND, remainingTime: 25 * MINUTE });
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: true, isStarted: true, date: START, remainingTime: 5 * MINUTE });
    await view.pass(SECOND);
    expect(view.time()).toBe("4:59");
    expect(view.notes()).toEqual([]);
  });

  test("a period of no length stands at 0:00 showing pause, and never changes by itself", async () => {
    const view = await showTimer({ workTime: 0, breakTime: 0 }, { remainingTime: 0 });
    await view.click("Play");
    expect([view.time(), view.playPause().getAttribute("aria-label")]).toEqual(["0:00", "Pause"]);
    await view.pass(10 * SECOND);
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: false, isStarted: true });
    expect(view.notes()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);

    await view.click("Pause");
    await view.click("Reset");
    expect([view.time(), view.header(), view.playPause().getAttribute("aria-label")]).toEqual(["0:00", "Pomodoro Timer", "Play"]);
  });

  test("an empty break after work stands at 0:00 instead of handing back to work", async () => {
    const view = await showTimer({ workTime: 2 * SECOND, breakTime: 0 });
    await view.click("Play");
    await view.pass(5 * SECOND);
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: true, isStarted: true, remainingTime: 0 });
    expect(view.time()).toBe("0:00");
    expect(view.notes()).toEqual([`Pomodoro Timer: ${BREAK_STARTS}`]);
  });

  test.each([
    [HOUR + 30 * MINUTE, "1 hour and", "30:00"],
    [2 * HOUR, "2 hours and", "0:00"],
    [24 * HOUR, "24 hours and", "0:00"],
  ])("a work length of %i ms shows %j above %j", async (workTime, label, time) => {
    const view = await showTimer({ workTime, breakTime: 5 * MINUTE }, { remainingTime: workTime });
    expect([view.hours(), view.time()]).toEqual([label, time]);
  });

  test("1 h 30 min turns over to the break 1:29:59 after the start", async () => {
    const view = await showTimer({ workTime: HOUR + 30 * MINUTE, breakTime: 5 * MINUTE }, { remainingTime: HOUR + 30 * MINUTE });
    await view.click("Play");
    await view.pass(30 * MINUTE + SECOND);
    expect([view.hours(), view.time()]).toEqual(["", "59:59"]);
    await view.pass(HOUR - 3 * SECOND);
    expect([view.time(), view.header()]).toEqual(["0:02", "Pomodoro Timer"]);
    // The tick that reads 0:01 is the one that ends the period.
    await view.pass(SECOND);
    expect([view.time(), view.header()]).toEqual(["5:00", "It's Break Time!"]);
    expect(view.page.pomodoroTimer.date).toBe(START + HOUR + 29 * MINUTE + 59 * SECOND);
  });

  test.each([
    ["stopped in a work period", {}, 10 * MINUTE],
    ["stopped in a break", { isBreakTime: true, remainingTime: 4 * MINUTE }, 2 * MINUTE],
    ["paused part-way", { remainingTime: 7 * MINUTE }, 10 * MINUTE],
  ])("new lengths from the settings while %s show the period's new full length", async (_, timer, expected) => {
    const view = await showTimer(undefined, timer);
    view.page.onStorageChange(storageChange("pomodoro", JSON.stringify({ workTime: 10 * MINUTE, breakTime: 2 * MINUTE })));
    await view.pass(0);
    expect(view.page.pomodoroTimer.remainingTime).toBe(expected);
    expect(view.time()).toBe(formatTime(readingOf(expected, 0)));
  });

  test("new lengths while running leave the period as it is and apply to the next", async () => {
    const view = await showTimer({ workTime: 3 * SECOND, breakTime: 5 * MINUTE });
    await view.click("Play");
    view.page.onStorageChange(storageChange("pomodoro", JSON.stringify({ workTime: 10 * MINUTE, breakTime: 2 * MINUTE })));
    await view.pass(0);
    expect(view.time()).toBe("0:03");
    await view.pass(2 * SECOND);
    expect([view.time(), view.header()]).toEqual(["2:00", "It's Break Time!"]);
  });

  test.each([
    ["work", false, "It's Break Time!", BREAK_STARTS, "5:00"],
    ["a break", true, "Pomodoro Timer", BREAK_ENDS, "25:00"],
  ])("%s whose end passed with the tab hidden ends when the tab is shown again", async (_, isBreakTime, header, note, time) => {
    const view = await showTimer(undefined, {
      isBreakTime, isStarted: true, date: START - 3 * HOUR, remainingTime: isBreakTime ? 5 * MINUTE : 25 * MINUTE,
    });
    expect([view.time(), view.header(), view.playPause().getAttribute("aria-label")]).toEqual([time, header, "Pause"]);
    expect(view.page.pomodoroTimer).toMatchObject({ date: START, isStarted: true, isBreakTime: !isBreakTime });
    await view.pass(SECOND);
    expect(view.notes()).toEqual([`Pomodoro Timer: ${note}`]);
    await view.pass(SECOND);
    expect(view.time()).not.toBe(time);
  });

  test("an end slept through without a tick changes the period at the next tick", async () => {
    const view = await showTimer();
    await view.click("Play");
    await view.pass(10 * SECOND);
    // The machine sleeps: the clock jumps, no timer runs meanwhile.
    vi.setSystemTime(Date.now() + 40 * MINUTE);
    await view.pass(SECOND);
    expect([view.time(), view.header()]).toEqual(["5:00", "It's Break Time!"]);
    expect(view.page.pomodoroTimer).toMatchObject({ isStarted: true, date: Date.now() });
    expect(view.notes()).toEqual([`Pomodoro Timer: ${BREAK_STARTS}`]);
    await view.pass(SECOND);
    expect(view.time()).toBe("4:59");
  });

  test("with the panel closed a running timer's ticks are not drawn, and opening it draws the time left at once", async () => {
    const view = await showTimer();
    await view.click("Play");
    await view.pass(SECOND);
    expect(view.time()).toBe("24:59");

    await view.setPanelOpen(false);
    const shown: (string | undefined)[] = [];
    for (let second = 0; second < 10; second++) {
      await view.pass(SECOND);
      shown.push(view.time());
    }
    expect(new Set(shown)).toEqual(new Set(["24:59"]));
    expect(view.page.pomodoroTimer).toMatchObject({ isStarted: true, remainingTime: 25 * MINUTE });

    await view.setPanelOpen(true);
    expect(view.time()).toBe("24:49");
    await view.pass(SECOND);
    expect(view.time()).toBe("24:48");
  });

  test.each([
    ["work ends", { workTime: 3 * SECOND, breakTime: 5 * MINUTE }, {}, 5 * SECOND, "4:57", "It's Break Time!"],
    ["a left-running period is shown again", undefined, { isStarted: true, date: START - MINUTE, remainingTime: 25 * MINUTE }, 0, "24:00", "Pomodoro Timer"],
  ] as const)("with the panel closed, %s: opening draws the period as it now stands", async (_, lengths, timer, wait, time, header) => {
    const view = await showTimer(lengths, timer, false);
    if (!view.page.pomodoroTimer.isStarted) await view.click("Play");
    await view.pass(wait);
    await view.setPanelOpen(true);
    expect([view.time(), view.header()]).toEqual([time, header]);
  });

  test("with the panel closed, new lengths for a stopped timer are drawn", async () => {
    const view = await showTimer(undefined, {}, false);
    view.page.onStorageChange(storageChange("pomodoro", JSON.stringify({ workTime: 10 * MINUTE, breakTime: 2 * MINUTE })));
    await view.pass(0);
    expect(view.time()).toBe("10:00");
  });

  test("no tick runs while the timer stands or the tab is hidden", async () => {
    const view = await showTimer();
    expect(vi.getTimerCount()).toBe(0);
    await view.click("Play");
    expect(vi.getTimerCount()).toBe(1);
    await view.unmount();
    expect(vi.getTimerCount()).toBe(0);
    await view.pass(26 * MINUTE);
    expect(view.page.pomodoroTimer).toMatchObject({ isBreakTime: false, isStarted: true });
    expect(view.notes()).toEqual([]);
  });
});

describe("notify", () => {
  test.each([
    ["granted", undefined, undefined, true],
    ["denied", undefined, "granted", true],
    ["denied", undefined, "denied", false],
    ["default", true, undefined, true],
    ["default", false, "granted", true],
    ["default", false, "default", false],
  ] as const)("with permission %s, the shell answering %s and the request %s, shows: %s", async (state, shellAnswer, request, shown) => {
    FakeNotification.permission = state;
    FakeNotification.answer = request ?? "denied";
    if (shellAnswer !== undefined) ui.shell.answer("plugin:notification|is_permission_granted", shellAnswer);
    const { notify } = await import("../../src/notch/notify");
    notify("Pomodoro Timer", BREAK_STARTS);
    await vi.advanceTimersByTimeAsync(0);
    expect(FakeNotification.shown).toEqual(shown ? [{ title: "Pomodoro Timer", body: BREAK_STARTS }] : []);
    expect(FakeNotification.requestPermission).toHaveBeenCalledTimes(request === undefined ? 0 : 1);
    expect(ui.shell.commands()).toEqual(shellAnswer === undefined ? [] : ["plugin:notification|is_permission_granted"]);
  });

  test("a failing shell or a missing interface is swallowed and the timer goes on", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    FakeNotification.permission = "default";
    ui.shell.fail("plugin:notification|is_permission_granted", "no notification service");
    const view = await showTimer({ workTime: 2 * SECOND, breakTime: 5 * MINUTE });
    await view.click("Play");
    await view.pass(SECOND);
    expect(view.header()).toBe("It's Break Time!");
    expect(FakeNotification.shown).toEqual([]);
    expect(warn).toHaveBeenCalledWith("The notification was not shown:", "no notification service");

    vi.stubGlobal("Notification", undefined);
    const { notify } = await import("../../src/notch/notify");
    expect(() => notify("Pomodoro Timer", BREAK_ENDS)).not.toThrow();
    await vi.advanceTimersByTimeAsync(0);
    expect(warn).toHaveBeenCalledTimes(2);
  });
});

describe("the break indicator", () => {
  test.each([
    [false, false, false, null],
    [false, true, false, null],
    [true, false, false, "1"],
    [true, true, false, "0"],
    [true, true, true, null],
  ])("break %s, hovered %s, focused %s: opacity %s", async (isBreakTime, isHovered, isFocused, opacity) => {
    const view = await showTimer(undefined, { isBreakTime });
    const { Ping } = view;
    Object.assign(view.page.notch, { isHovered, isFocused });
    await act(() => render(<Ping />, ui.root));
    const ping = ui.root.querySelector<HTMLElement>('[data-testid="ping"]');
    expect(ping?.style.opacity ?? null).toBe(opacity);
    if (ping) {
      expect(ping.className).toMatch(/\bfixed\b.*\btop-\[27px\].*\bh-\[7px\] w-\[70px\]/);
      expect(ping.className).toContain("duration-300");
      expect(ping.firstElementChild!.className).toMatch(/h-\[5px\] w-\[96px\].*animate-ping/);
    }
  });
});
