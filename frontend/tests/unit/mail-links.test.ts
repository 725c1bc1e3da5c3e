import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { feedbackAddress, mailLink, mailSubjects, openMailAndClose } from "../../src/settings/mailLinks";
import { ShellDouble, settle } from "./shell-double";

describe("the feedback address", () => {
  test("is the build's setting, by default on a domain reserved for examples", () => {
    expect(feedbackAddress).toBe(process.env.VELLUMBAR_FEEDBACK_ADDRESS || "feedback@vellumbar.example");
  });

  afterEach(() => vi.unstubAllEnvs());
  const buildWith = async (address: string) => {
    vi.stubEnv("VELLUMBAR_FEEDBACK_ADDRESS", address);
    vi.resetModules();
    return (await import("../../vite.config")).default as { define: Record<string, string> };
  };

  test.each([
    ["", "feedback@vellumbar.example"],
    ["help@example.org", "help@example.org"],
  ])("a build with the setting %j puts %s into the page", async (setting, address) => {
    expect((await buildWith(setting)).define.__FEEDBACK_ADDRESS__).toBe(JSON.stringify(address));
  });

  test.each(["help@example.org?subject=Other", "a@b&cc=c@d", "help@example.org#x", "not an address", "x@y/z"])(
    "a build with %j stops, since the address would change the links",
    async (setting) => {
      await expect(buildWith(setting)).rejects.toThrow(/VELLUMBAR_FEEDBACK_ADDRESS is not a plain mail address/);
    },
  );
});

describe("mail links", () => {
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
