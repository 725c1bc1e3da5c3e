import { describe, expect, test } from "vitest";
import { subtitleOf, titleOf } from "../../src/notch/MusicPlayer";
import { truncate } from "../../src/notch/truncate";

const letters = (n: number) => "abcdefghijklmnopqrstuvwxyz".repeat(2).slice(0, n);

describe("truncate", () => {
  test.each([
    [19, 19, letters(19)],
    [20, 19, `${letters(18)}…`],
    [25, 25, letters(25)],
    [26, 25, `${letters(24)}…`],
    [0, 19, ""],
  ])("a text of %i code units at limit %i gives %j", (length, limit, expected) => {
    expect(truncate(letters(length), limit)).toBe(expected);
  });

  test.each([
    // The 18th and 19th code units are one emoji: it is left out whole rather than cut in half.
    ["an emoji across the cut", `${letters(17)}🎧xyz`, `${letters(17)}…`],
    // The emoji ends exactly at the cut: kept.
    ["an emoji ending at the cut", `${letters(16)}🎧xyz`, `${letters(16)}🎧…`],
    // Joined emoji (a family, seven code units) are one character to the reader.
    ["joined emoji across the cut", `${letters(14)}👩‍👩‍👧xyz`, `${letters(14)}…`],
    // White space at the cut goes: the ellipsis follows the last word.
    ["a space just before the cut", "A Very Long Track Name", "A Very Long Track…"],
    ["several kinds of space at the cut", `${letters(12)} \t\u00A0\u3000  xyz`, `${letters(12)}…`],
    ["an emoji and a space at the cut", `${letters(15)}🎧 xyz`, `${letters(15)}🎧…`],
    ["spaces inside the kept text stay", "a b c d e f g h i j k", "a b c d e f g h i…"],
    ["nothing but spaces", " ".repeat(30), "…"],
  ])("%s", (_, text, expected) => {
    const shortened = truncate(text, 19);
    expect(shortened).toBe(expected);
    // No lone half of a surrogate pair.
    expect(shortened).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/);
  });
});

describe("the widget's lines", () => {
  test.each([
    ["", "No Music Playing"],
    ["Paper Planes", "Paper Planes"],
    ["Twenty Characters!!", "Twenty Characters!!"],
    ["Twenty Characters!!!", "Twenty Characters!…"],
  ])("title of %j is %j", (trackName, expected) => {
    expect(titleOf(trackName)).toBe(expected);
  });

  test.each([
    ["", "", ""],
    ["The Folds", "", "The Folds - "],
    ["", "Vellum Sessions", " - Vellum Sessions"],
    ["The Folds", "Vellum Sessions", "The Folds - Vellum Sessi…"],
    ["Ana", "Quiet", "Ana - Quiet"],
  ])("subtitle of artist %j and album %j is %j", (artist, album, expected) => {
    expect(subtitleOf(artist, album)).toBe(expected);
  });
});
