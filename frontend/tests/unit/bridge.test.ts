import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import * as bridge from "../../src/bridge/client";
import { ShellDouble, settle } from "./shell-double";

let shell: ShellDouble;

beforeEach(() => {
  shell = new ShellDouble();
});
afterEach(() => shell.close());

describe("invoke", () => {
  test("sends the command with its arguments, or an empty object, and resolves with the reply", async () => {
    shell.answer("get_model_id", "hw.model: Mac15,3").answer("set_music_app", null);
    await expect(bridge.invoke("get_model_id")).resolves.toBe("hw.model: Mac15,3");
    await expect(bridge.invoke("set_music_app", { app: "SPOTIFY" })).resolves.toBeNull();
    expect(shell.calls.map(({ cmd, args }) => ({ cmd, args }))).toEqual([
      { cmd: "get_model_id", args: {} },
      { cmd: "set_music_app", args: { app: "SPOTIFY" } },
    ]);
    expect(new Set(shell.calls.map((call) => call.id)).size).toBe(2);
  });

  test("rejects with the error text exactly as the core sends it", async () => {
    shell.fail("play", "execution error: Not authorized to send Apple events to Music. (-1743)");
    await expect(bridge.invoke("play")).rejects.toBe("execution error: Not authorized to send Apple events to Music. (-1743)");
  });

  test("matches replies to calls by id, whatever their order", async () => {
    shell.hold("get_preferences").hold("get_model_id");
    const preferences = bridge.invoke("get_preferences");
    const model = bridge.invoke("get_model_id");
    shell.release("get_model_id", "Unknown Mac Device");
    shell.release("get_preferences", { music_app: "SPOTIFY", accessibility_permission: true });
    await expect(model).resolves.toBe("Unknown Mac Device");
    await expect(preferences).resolves.toEqual({ music_app: "SPOTIFY", accessibility_permission: true });
  });

  test("ignores malformed replies and replies nobody waits for", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    shell.hold("hide_notch");
    const hidden = bridge.invoke("hide_notch");
    document.dispatchEvent(new CustomEvent("vellumbar:reply", { detail: "{not json" }));
    shell.reply(9999, { ok: true, value: "stray" });
    const call = shell.calls[0];
    shell.reply(call.id, { ok: true, value: null });
    shell.reply(call.id, { ok: false, error: "second reply" });
    await expect(hidden).resolves.toBeNull();
    expect(errors).toHaveBeenCalledTimes(1);
    errors.mockRestore();
  });

  test("runs plugin operations by their full name; closing the window sends an empty object", async () => {
    await bridge.closeWindow();
    expect(shell.calls.map(({ cmd, args }) => ({ cmd, args }))).toEqual([{ cmd: "plugin:window|close", args: {} }]);
  });
});

describe("listen", () => {
  test("resolves once the subscription is in place and hands every listener an event record", async () => {
    shell.hold("plugin:event|listen");
    const first = vi.fn();
    const second = vi.fn();
    let placed = false;
    const subscribed = bridge.listen("notch_hovered", first).then(() => (placed = true));
    const again = bridge.listen("notch_hovered", second);
    await settle();
    expect(placed).toBe(false);
    // one subscription per event name, so each delivery reaches each listener once
    expect(shell.calls.map(({ cmd, args }) => ({ cmd, args }))).toEqual([{ cmd: "plugin:event|listen", args: { event: "notch_hovered" } }]);
    shell.release("plugin:event|listen", null);
    await subscribed;
    await again;

    shell.deliver("notch_hovered", true);
    shell.deliver("music", { track_name: "x" });
    expect(first.mock.calls).toEqual([[{ event: "notch_hovered", payload: true }]]);
    expect(second.mock.calls).toEqual([[{ event: "notch_hovered", payload: true }]]);
  });

  test("rejects with the shell's error when the subscription fails, and that listener hears nothing", async () => {
    shell.fail("plugin:event|listen", "event.listen not allowed");
    const handler = vi.fn();
    await expect(bridge.listen("music", handler)).rejects.toBe("event.listen not allowed");
    shell.deliver("music", {});
    expect(handler).not.toHaveBeenCalled();
  });

  test("a listener that throws does not keep the others from the event", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const after = vi.fn();
    await bridge.listen("music", () => {
      throw new Error("broken view");
    });
    await bridge.listen("music", after);
    shell.deliver("music", { track_name: "x" });
    expect(after).toHaveBeenCalledOnce();
    errors.mockRestore();
  });
});
