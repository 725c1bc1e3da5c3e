// @vitest-environment node
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterEach, beforeEach, expect, test } from "vitest";

const script = resolve(__dirname, "../../scripts/gen-commands.mjs");
let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "gen-commands-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

function generate(commands: unknown) {
  writeFileSync(join(dir, "commands.json"), JSON.stringify(commands));
  const run = spawnSync(process.execPath, [script, join(dir, "commands.json"), join(dir, "out.ts")], { encoding: "utf8" });
  return { status: run.status, stderr: run.stderr, output: run.status === 0 ? readFileSync(join(dir, "out.ts"), "utf8") : "" };
}

test("a new command is one entry in the list", () => {
  const { status, output } = generate({
    get_model_id: { args: {}, reply: "string", runs: "in_order" },
    set_volume: { args: { level: "number", app: "string" }, reply: "boolean", runs: "in_order" },
  });
  expect(status).toBe(0);
  expect(output).toContain("  get_model_id: { args: Record<string, never>; reply: string };");
  expect(output).toContain("  set_volume: { args: { level: number; app: string }; reply: boolean };");
});

test.each([
  [{ play: { args: {}, reply: "Song" } }, 'unknown reply kind "Song"'],
  [{ play: { args: { app: "list" }, reply: "null" } }, 'unknown kind "list"'],
  [{ "Play-It": { args: {}, reply: "null" } }, "not lower snake case"],
])("an entry the client cannot type stops the build: %j", (commands, message) => {
  const { status, stderr } = generate(commands);
  expect(status).not.toBe(0);
  expect(stderr).toContain(message);
});

test("the project's own list generates the client's types", () => {
  const { status, output } = generate(JSON.parse(readFileSync(resolve(__dirname, "../../../src/commands.json"), "utf8")));
  expect(status).toBe(0);
  expect(output.match(/^ {2}[a-z_]+: \{ args/gm)).toHaveLength(18);
  expect(output).toContain("  get_preferences: { args: Record<string, never>; reply: Preferences };");
});
