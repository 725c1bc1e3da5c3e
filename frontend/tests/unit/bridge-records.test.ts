// @vitest-environment node
// The page's side of the bridge's records and data, generated from src/bridge_schema.json: the same
// wire forms as the core's serialisers (tests/bridge/record_cases.json, shared with
// tests/core/bridge_records_test.cpp), the same density table, the commands' types and the core's
// command list from the same entries, and a generator that stops the build on an entry it cannot
// generate.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { DEFAULT_PPI, MODEL_LABEL, ppi } from "@generated/bridge.gen";
import { densityOf } from "../../src/notch/geometry";
import { fitsRecord, type RecordName } from "./wireKinds";

const repo = resolve(__dirname, "../../..");
const schemaText = readFileSync(resolve(repo, "src/bridge_schema.json"), "utf8");
const cases = JSON.parse(readFileSync(resolve(repo, "tests/bridge/record_cases.json"), "utf8")) as {
  round_trip: { record: RecordName; wire: string }[];
  refused: { record: RecordName; wire: string }[];
};

describe("records", () => {
  test.each(cases.round_trip)("the core's $record form reads as the page's type and writes back unchanged: $wire", ({ record, wire }) => {
    const value = JSON.parse(wire);
    expect(fitsRecord(record, value)).toBe(true);
    expect(JSON.stringify(value)).toBe(wire);
  });

  test.each(cases.refused)("a $record form the core refuses does not fit the page's type either: $wire", ({ record, wire }) => {
    expect(fitsRecord(record, JSON.parse(wire))).toBe(false);
  });
});

test("the density table and the model label are the schema's, as the core's are", () => {
  const schema = JSON.parse(schemaText);
  expect(ppi).toEqual(schema.pixel_density.models);
  expect(DEFAULT_PPI).toBe(schema.pixel_density.default);
  expect(MODEL_LABEL).toBe(schema.model_label);
  for (const [model, density] of Object.entries(schema.pixel_density.models)) expect(densityOf(model)).toBe(density);
  expect(densityOf("Mac99,9")).toBe(schema.pixel_density.default);
});

describe("the generator", () => {
  const script = resolve(__dirname, "../../scripts/gen-bridge.mjs");
  let dir: string;
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), "gen-bridge-"));
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  function generate(change: (schema: Record<string, any>) => void) {
    const schema = JSON.parse(schemaText);
    change(schema);
    writeFileSync(join(dir, "schema.json"), JSON.stringify(schema));
    return spawnSync(process.execPath, [script, join(dir, "schema.json"), "--ts", join(dir, "out.ts"), "--cpp", dir], {
      encoding: "utf8",
    });
  }

  /** The command list the core compiles in, read back from the generated header's raw text. */
  function coreCommandList() {
    const header = readFileSync(join(dir, "bridge_schema.gen.hpp"), "utf8");
    const text = header.match(/command_list = R"command_list\(([\s\S]*?)\)command_list";/);
    expect(text).not.toBeNull();
    return JSON.parse(text![1]);
  }

  test("generates both sides from the project's own table", () => {
    const run = generate(() => {});
    expect(run.status).toBe(0);
    const ts = readFileSync(join(dir, "out.ts"), "utf8");
    expect(ts).toContain("  music_app: MusicApp;");
    expect(ts.match(/^ {2}[a-z_]+: \{ args/gm)).toHaveLength(Object.keys(JSON.parse(schemaText).commands).length);
    expect(ts).toContain("  get_preferences: { args: Record<string, never>; reply: Preferences };");
    const cpp = readFileSync(join(dir, "bridge_records.gen.cpp"), "utf8");
    expect(cpp).toContain('json["music_app"] = music_app_text(preferences.music_app);');
    expect(readFileSync(join(dir, "bridge_schema.gen.hpp"), "utf8")).toContain('{"Mac15,3", 254},');
    expect(coreCommandList()).toEqual(JSON.parse(schemaText).commands);
  });

  test("a new command is one entry, on both sides", () => {
    const run = generate((s) => {
      s.commands.set_volume = { args: { level: "number", app: "string" }, reply: "Music", runs: "async" };
    });
    expect(run.status).toBe(0);
    expect(readFileSync(join(dir, "out.ts"), "utf8")).toContain("  set_volume: { args: { level: number; app: string }; reply: Music };");
    expect(coreCommandList().set_volume).toEqual({ args: { level: "number", app: "string" }, reply: "Music", runs: "async" });
  });

  test("a field that may be absent: optional on the page, std::optional in the core, left out of the wire form", () => {
    const run = generate((s) => (s.records.Preferences.volume = "number?"));
    expect(run.status).toBe(0);
    expect(readFileSync(join(dir, "out.ts"), "utf8")).toContain("  volume?: number;");
    const cpp = readFileSync(join(dir, "bridge_records.gen.cpp"), "utf8");
    expect(cpp).toContain("decltype(Preferences::volume), std::optional<double>>");
    expect(cpp).toContain('if (preferences.volume) json["volume"] = *preferences.volume;');
    expect(cpp).toContain('if (json.size() < 2 || json.size() > 3) return platform::fail("Preferences: not 2 to 3 fields");');
  });

  test.each<[string, (schema: Record<string, any>) => void, string]>([
    ["an optional field of an unknown kind", (s) => (s.records.Music.volume = "float?"), 'field "volume" of "Music" has the unknown kind "float"'],
    ["an event that may be absent", (s) => (s.events.volume = "boolean?"), 'event "volume" has the unknown kind "boolean?"'],
    ["a field of an unknown kind", (s) => (s.records.Music.volume = "float"), 'field "volume" of "Music" has the unknown kind "float"'],
    ["a field name the wire does not use", (s) => (s.records.Music.trackName = "string"), 'field "trackName" of "Music" is not lower snake case'],
    ["a record without fields", (s) => (s.records.Empty = {}), 'record "Empty" has no fields'],
    ["an event of an unknown payload", (s) => (s.events.volume = "Volume"), 'event "volume" has the unknown kind "Volume"'],
    ["an enumeration value in lower case", (s) => (s.enums.MusicApp = ["SPOTIFY", "music"]), 'value "music" of "MusicApp"'],
    ["a density that is not whole", (s) => (s.pixel_density.models["Mac15,3"] = 254.5), 'pixel density 254.5 of "Mac15,3"'],
    ["a model name that would end the C++ text", (s) => (s.pixel_density.models['Mac"1'] = 254), 'model name "Mac\\"1"'],
    ["an unknown section", (s) => (s.routes = {}), 'unknown section "routes"'],
    ["a command reply of an unknown kind", (s) => (s.commands.play.reply = "Song"), 'command "play" has the unknown reply kind "Song"'],
    ["a command reply of an enumeration", (s) => (s.commands.play.reply = "MusicApp"), 'command "play" has the unknown reply kind "MusicApp"'],
    ["an argument of an unknown kind", (s) => (s.commands.play.args = { app: "list" }), 'argument "app" of "play" has the unknown kind "list"'],
    ["an argument name the wire does not use", (s) => (s.commands.play.args = { appName: "string" }), 'argument "appName" of "play" is not lower snake case'],
    ["a command name the wire does not use", (s) => (s.commands["Play-It"] = s.commands.play), 'command name "Play-It" is not lower snake case'],
    ["a command without its arguments", (s) => delete s.commands.play.args, 'command "play" needs "args"'],
    ["a command that runs nowhere known", (s) => (s.commands.play.runs = "main"), 'command "play" runs "main"'],
    ["a misspelt key of a command", (s) => (s.commands.play.replies = "null"), 'command "play" has the unknown key "replies"'],
    ["a queue of its own for a command not in order", (s) => (s.commands.play.runs = "async"), 'command "play" runs on a queue of its own but not in order'],
    ["merging without a queue of its own", (s) => delete s.commands.play.queue, 'command "play" merges but has no queue of its own'],
    ["a queue name the core cannot look up", (s) => (s.commands.play.queue = ""), 'command "play": "queue" is not a lower snake case name'],
    ["a merge group that is not a name", (s) => (s.commands.play.merges = ["play"]), 'command "play": "merges" is not a lower snake case name'],
  ])("refuses %s", (_name, change, message) => {
    const run = generate(change);
    expect(run.status).not.toBe(0);
    expect(run.stderr).toContain(message);
  });
});
