import { describe, expect, test } from "vitest";
import { valueAfterKey } from "../../src/settings/inputKeys";

/** Types `keys` into a box holding `start`, as one key after another. */
function typed(start: number, keys: string[], max: number): number {
  return keys.reduce((value, key) => valueAfterKey(value, key, max) ?? value, start);
}

describe("the keys of a pomodoro box", () => {
  test.each([
    ["a minutes box: 25 then 3 gives 53", 25, ["3"], 60, 53],
    ["a minutes box: 53 then 7 gives 37", 53, ["7"], 60, 37],
    ["a minutes box: 6 then 1 would be 61, so it stays 6", 6, ["1"], 60, 6],
    ["a minutes box takes 60 itself", 6, ["0"], 60, 60],
    ["an hours box: 2 then 5 would be 25, so it stays 2", 2, ["5"], 24, 2],
    ["an hours box takes 24", 2, ["4"], 24, 24],
    ["Backspace sets 0, then 4 gives 4", 37, ["Backspace", "4"], 60, 4],
    ["a digit replaces a 0", 0, ["7"], 60, 7],
    ["a 0 typed into 0 stays 0", 0, ["0", "0"], 60, 0],
    ["letters and other keys change nothing", 25, ["a", "Z", "Enter", "Tab", "Delete", "ArrowUp", "-", " "], 60, 25],
  ])("%s", (_, start, keys, max, expected) => {
    expect(typed(start, keys, max)).toBe(expected);
  });

  test("keys the box leaves to their ordinary effect are told apart from ignored digits", () => {
    expect(valueAfterKey(25, "Tab", 60)).toBeUndefined();
    expect(valueAfterKey(25, "a", 60)).toBeUndefined();
    // An ignored digit is still the box's key: it must not reach the field as text.
    expect(valueAfterKey(6, "1", 60)).toBe(6);
  });
});
