import { afterEach, beforeEach, expect, test } from "vitest";
import { pressPermission, type PermissionPress } from "../../src/setup/permission";
import { ShellDouble } from "./shell-double";

let shell: ShellDouble;
beforeEach(() => {
  shell = new ShellDouble();
});
afterEach(() => shell.close());

test.each<[string, boolean, { answer: boolean } | { error: string }, PermissionPress]>([
  ["the first press only relabels, though the answer is true", false, { answer: true }, "asked"],
  ["the first press relabels when the answer is false", false, { answer: false }, "asked"],
  ["a second press with true moves on", true, { answer: true }, "granted"],
  ["a second press with false stays", true, { answer: false }, "unchanged"],
  ["a failing first press changes nothing", false, { error: "no answer" }, "unchanged"],
  ["a failing second press changes nothing", true, { error: "no answer" }, "unchanged"],
])("%s", async (_, askedOnce, reply, outcome) => {
  if ("answer" in reply) shell.answer("ask_accessibility_permission", reply.answer);
  else shell.fail("ask_accessibility_permission", reply.error);
  expect(await pressPermission(askedOnce)).toBe(outcome);
  // Each press asks once, and the wizard calls nothing else.
  expect(shell.commands()).toEqual(["ask_accessibility_permission"]);
});
