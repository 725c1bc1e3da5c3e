import { render } from "preact";
import { act } from "preact/test-utils";
import { subscribeKey } from "valtio/vanilla/utils";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { PomodoroClock } from "../../src/settings/PomodoroClock";
import { fieldsOf, lengthsOf, split } from "../../src/settings/pomodoroForm";
import { pomodoro } from "../../src/stores/stores";
import { settle } from "./shell-double";

const minutes = (n: number) => n * 60_000;

describe("splitting a length into the form's fields", () => {
  test.each([
    [minutes(25), [0, 25, 0]],
    [minutes(5), [0, 5, 0]],
    [0, [0, 0, 0]],
    [minutes(60) + minutes(1), [1, 1, 0]],
    // Saved as 0 hr 60 min 60 sec: shown carried the next time.
    [lengthsOf({ hrWork: 0, minWork: 60, secWork: 60, hrBreak: 0, minBreak: 0, secBreak: 0 }).workTime, [1, 1, 0]],
    [24 * 3_600_000 + minutes(60) + 60_000, [25, 1, 0]],
    [1_999, [0, 0, 1]],
  ])("%i ms is %j", (length, expected) => {
    expect(split(length)).toEqual(expected);
  });

  test("the lengths are stored as entered, without carrying", () => {
    expect(lengthsOf({ hrWork: 0, minWork: 60, secWork: 60, hrBreak: 24, minBreak: 60, secBreak: 60 })).toEqual({
      workTime: 3_660_000,
      breakTime: 24 * 3_600_000 + 3_660_000,
    });
    expect(fieldsOf({ workTime: minutes(25), breakTime: minutes(5) })).toEqual({
      hrWork: 0,
      minWork: 25,
      secWork: 0,
      hrBreak: 0,
      minBreak: 5,
      secBreak: 0,
    });
  });
});

describe("the form on the page", () => {
  let root: HTMLDivElement;
  beforeEach(async () => {
    pomodoro.workTime = minutes(25);
    pomodoro.breakTime = minutes(5);
    await settle();
    root = document.createElement("div");
    document.body.append(root);
    await act(() => render(<PomodoroClock />, root));
  });
  afterEach(() => {
    render(null, root);
    root.remove();
  });

  const boxes = () => [...root.querySelectorAll("input")];
  const values = () => boxes().map((box) => box.value);
  const button = (label: string) => [...root.querySelectorAll("button")].find((b) => b.textContent === label)!;
  const dim = () => [button("Reset").disabled, button("Save").disabled];
  const key = (box: number, key: string) =>
    act(() => {
      boxes()[box].dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
    });

  test("starts from the store with both buttons dim; a change brightens them; Reset returns and dims", async () => {
    expect(values()).toEqual(["0", "25", "0", "0", "5", "0"]);
    expect(dim()).toEqual([true, true]);
    await key(1, "3");
    expect(values()).toEqual(["0", "53", "0", "0", "5", "0"]);
    expect(dim()).toEqual([false, false]);
    // Back to the default by hand: unchanged again.
    await key(1, "Backspace");
    await key(1, "2");
    await key(1, "5");
    expect(dim()).toEqual([true, true]);
    await key(4, "0");
    await act(() => button("Reset").click());
    expect(values()).toEqual(["0", "25", "0", "0", "5", "0"]);
    expect(dim()).toEqual([true, true]);
  });

  test("Save writes the break length, then the work length, as numbers, and the saved fields become the defaults", async () => {
    // Told at each write, in the order of the writes.
    const writes: string[] = [];
    const stops = (["workTime", "breakTime"] as const).map((key) =>
      subscribeKey(pomodoro, key, (value) => writes.push(`${key}=${JSON.stringify(value)}`), true),
    );
    await key(1, "3");
    await key(5, "6");
    await key(5, "0");
    await act(() => button("Save").click());
    await settle();
    stops.forEach((stop) => stop());
    expect(writes).toEqual([`breakTime=${minutes(5) + 60_000}`, `workTime=${minutes(53)}`]);
    expect(values()).toEqual(["0", "53", "0", "0", "5", "60"]);
    expect(dim()).toEqual([true, true]);
    // Reset now returns to what was saved.
    await key(1, "Backspace");
    await act(() => button("Reset").click());
    expect(values()).toEqual(["0", "53", "0", "0", "5", "60"]);
  });
});
