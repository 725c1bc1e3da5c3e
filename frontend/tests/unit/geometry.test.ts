import { describe, expect, test } from "vitest";
import { catBox, densityOf, filletSize, peekRowShown, ppi, restingSize, shapeTarget, type NotchInputs } from "../../src/notch/geometry";

describe("ppi", () => {
  test("holds the 27 models of the core's table", () => {
    expect(Object.keys(ppi)).toHaveLength(27);
    const byDensity = (value: number) => Object.keys(ppi).filter((model) => ppi[model] === value).sort();
    expect(byDensity(227)).toEqual(["Mac14,7", "MacBookAir10,1"]);
    expect(byDensity(224)).toEqual(["Mac14,15", "Mac14,2", "Mac15,12", "Mac15,13"]);
    expect(byDensity(254)).toHaveLength(21);
  });

  test.each([
    ["Mac15,3", 254],
    ["MacBookAir10,1", 227],
    ["macbookair10,1", 219],
    ["Unknown Mac Device", 219],
    ["", 219],
    ["constructor", 219],
  ])("%j has density %d", (model, density) => {
    expect(densityOf(model)).toBe(density);
  });

  test.each([
    ["Mac15,3", 185.0, 32.2],
    ["Mac14,7", 165.33, 28.78],
    ["Mac14,2", 163.15, 28.4],
    ["", 159.51, 27.76],
  ])("the resting notch of %j is %d × %d", (model, width, height) => {
    const size = restingSize(model);
    expect(size.width).toBeCloseTo(width, 2);
    expect(size.height).toBeCloseTo(height, 2);
  });
});

const at = (overrides: Partial<NotchInputs>): NotchInputs => ({
  modelId: "Mac15,3",
  isPlaying: false,
  isHovered: false,
  isFocused: false,
  isShowingNotif: false,
  ...overrides,
});

describe("shape targets", () => {
  test.each([
    ["at rest", {}, 185, 32.2, 10],
    ["at rest, playing", { isPlaying: true }, 192, 32.2, 10],
    ["at rest, 219 ppi, playing", { modelId: "", isPlaying: true }, 166.51, 27.76, 10],
    ["peek without music (cannot happen, nothing changes)", { isShowingNotif: true }, 185, 32.2, 10],
    ["hovered", { isHovered: true }, 214, 36, 12],
    ["hovered, playing", { isHovered: true, isPlaying: true }, 262, 36, 12],
    ["peek, playing", { isShowingNotif: true, isPlaying: true }, 262, 36, 10],
    ["peek and hovered, playing", { isShowingNotif: true, isHovered: true, isPlaying: true }, 262, 36, 12],
    ["expanded", { isHovered: true, isFocused: true }, 434, 126, 30],
    ["expanded, playing, peek", { isHovered: true, isFocused: true, isPlaying: true, isShowingNotif: true }, 434, 126, 30],
  ])("%s: %d × %d, radius %d", (_, inputs, width, height, radius) => {
    const target = shapeTarget(at(inputs));
    expect(target.width).toBeCloseTo(width, 2);
    expect(target.height).toBeCloseTo(height, 2);
    expect(target.radius).toBe(radius);
  });

  test.each([
    [{ isPlaying: true, isHovered: true }, true],
    [{ isPlaying: true, isShowingNotif: true }, true],
    [{ isPlaying: true }, false],
    [{ isHovered: true }, false],
    [{ isPlaying: true, isHovered: true, isFocused: true }, false],
  ])("peek row shown for %j: %s", (inputs, shown) => {
    expect(peekRowShown(at(inputs))).toBe(shown);
  });

  test("fillets are 6 px, 18 px while expanded", () => {
    expect([filletSize(false), filletSize(true)]).toEqual([6, 18]);
  });
});

describe("the cat's box", () => {
  const playing = { isPlaying: true };
  test.each([
    ["at rest", { ...playing }, "MEDIUM", "TIMER", { width: 20, right: 15, top: 6, shown: true }],
    ["hovered", { ...playing, isHovered: true }, "MEDIUM", "TIMER", { width: 20, right: 15, top: 8, shown: true }],
    ["peek", { ...playing, isShowingNotif: true }, "LARGE", "TIMER", { width: 20, right: 15, top: 8, shown: true }],
    ["expanded, small", { ...playing, isHovered: true, isFocused: true }, "SMALL", "TIMER", { width: 35, right: 25, top: 8, shown: true }],
    ["expanded, medium", { ...playing, isHovered: true, isFocused: true }, "MEDIUM", "ACTIONS", { width: 45, right: 33, top: 16, shown: true }],
    ["expanded, large", { ...playing, isHovered: true, isFocused: true }, "LARGE", "TIMER", { width: 55, right: 41, top: 16, shown: true }],
    ["expanded, unknown size", { ...playing, isHovered: true, isFocused: true }, "HUGE", "TIMER", { width: 55, right: 41, top: 16, shown: true }],
    ["mirror, small", { ...playing, isHovered: true, isFocused: true }, "SMALL", "MIRROR", { width: 35, right: 25, top: 70, shown: true }],
    ["mirror, medium", { ...playing, isHovered: true, isFocused: true }, "MEDIUM", "MIRROR", { width: 45, right: 33, top: 63, shown: true }],
    ["mirror while collapsed", { ...playing }, "SMALL", "MIRROR", { width: 20, right: 15, top: 6, shown: true }],
    ["not playing, expanded, large", { isHovered: true, isFocused: true }, "LARGE", "TIMER", { width: 55, right: 15, top: 16, shown: false }],
    ["not playing, at rest", {}, "MEDIUM", "TIMER", { width: 20, right: 15, top: 6, shown: false }],
  ])("%s", (_, inputs, catSize, tab, box) => {
    expect(catBox({ ...at(inputs), catSize, tab })).toEqual(box);
  });
});
