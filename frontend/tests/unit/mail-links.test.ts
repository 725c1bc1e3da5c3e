import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { feedbackAddress, mailLink, mailSubjects, openMailAndClose } from "../../src/settings/mailLinks";
import { ShellDouble, settle } from "./shell-double";

describe("mail links", () => {
  test("the feedback address is the build's default, on a domain reserved for examples", () => {
    expect(feedbackAddress).toBe("feedback@vellumbar.example");
  });

  test.each([
    [mailSubjects.suggestion, undefined, "mailto:feedback@vellumbar.example?subject=Suggestion"],
    [mailSubjects.report, undefined, "mailto:feedback@vellumbar.example?subject=Report%20Issue"],
    [mailSubjects.report, "help@example.org", "mailto:help@example.org?subject=Report%20Issue"],
  ])("subject %s to %s is %s", (subject, address, link) => {
    expect(mailLink(subject, address)).toBe(link);
  });
});

describe("opening a mail link", () => {
  let shell: ShellDouble;
  beforeEach(() => {
    shell = new ShellDouble();
  });
  afterEach(() => shell.close());

  test("hands the link to the shell, and closes the window only once the shell has answered", async () => {
    shell.hold("plugin:shell|open");
    const opening = openMailAndClose("mailto:feedback@vellumbar.example?subject=Suggestion");
    await settle();
    expect(shell.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
      ["plugin:shell|open", { path: "mailto:feedback@vellumbar.example?subject=Suggestion" }],
    ]);
    shell.release("plugin:shell|open", null);
    await opening;
    expect(shell.commands()).toEqual(["plugin:shell|open", "plugin:window|close"]);
  });

  test("keeps the window when the link could not be opened", async () => {
    shell.fail("plugin:shell|open", "xdg-open failed: exit 3");
    await openMailAndClose("mailto:feedback@vellumbar.example?subject=Suggestion");
    expect(shell.commands()).toEqual(["plugin:shell|open"]);
  });
});
