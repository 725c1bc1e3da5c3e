// The settings window's display options: the "Show on" list from the core's monitors, a choice
// sent whole and shown only once the core has kept it, and the full-screen switch disabled
// with its reason where the desktop does not tell.
import { render } from "preact";
import { act } from "preact/test-utils";
import { expect, test } from "vitest";
import { DisplayOptions, showOnChoices } from "../../src/settings/DisplayOptions";
import { useViewRoot } from "./view-root";

const ui = useViewRoot();
const select = () => ui.root.querySelector<HTMLSelectElement>('[data-testid="show-on"]')!;
const hideSwitch = () => ui.root.querySelector<HTMLInputElement>('[data-testid="hide-over-full-screen"]')!;
const unsupported = () => ui.root.querySelector('[data-testid="hide-over-full-screen-unsupported"]');
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

async function show(options: object, monitors: string, canHide: boolean) {
  ui.shell
    .answer("get_display_options", options)
    .answer("list_monitors", monitors)
    .answer("can_hide_over_full_screen", canHide);
  await act(() => render(<DisplayOptions />, ui.root));
  await settle();
}

test("the choices are the two rules, then each monitor; a chosen one not connected stays listed", () => {
  const chosen = { show_on: "MONITOR" as const, monitor: "DP-2", hide_over_full_screen: false };
  expect(showOnChoices(["eDP-1", "HDMI-A-1"], chosen).map((c) => c.label)).toEqual([
    "Built-in display",
    "Primary display",
    "eDP-1",
    "HDMI-A-1",
    "DP-2 (not connected)",
  ]);
  expect(showOnChoices(["DP-2"], chosen).map((c) => c.value)).toEqual(["BUILT_IN", "PRIMARY", "MONITOR:DP-2"]);
});

test("a monitor chosen in the list is sent whole, and shown once the core has kept it", async () => {
  await show({ show_on: "BUILT_IN", monitor: "", hide_over_full_screen: true }, "eDP-1\nHDMI-A-1", true);
  expect(select().value).toBe("BUILT_IN");
  ui.shell.hold("set_display_options");
  await act(() => {
    select().value = "MONITOR:HDMI-A-1";
    select().dispatchEvent(new Event("change"));
  });
  const call = ui.shell.calls.find((c) => c.cmd === "set_display_options")!;
  expect(call.args).toEqual({ show_on: "MONITOR", monitor: "HDMI-A-1", hide_over_full_screen: true });
  expect(select().value).toBe("BUILT_IN");
  expect(select().disabled).toBe(true);
  await act(() => ui.shell.release("set_display_options", null));
  await settle();
  expect(select().value).toBe("MONITOR:HDMI-A-1");
});

test("a refused change leaves the choice as it was and says why", async () => {
  await show({ show_on: "PRIMARY", monitor: "", hide_over_full_screen: false }, "eDP-1", true);
  ui.shell.fail("set_display_options", "Failed to save the display options: disk full");
  await act(() => hideSwitch().click());
  await settle();
  expect(hideSwitch().checked).toBe(false);
  expect(ui.root.querySelector('[data-testid="display-options-error"]')?.textContent).toContain("disk full");
});

test("the full-screen switch is disabled, with the reason beside it, where the desktop does not tell", async () => {
  await show({ show_on: "BUILT_IN", monitor: "", hide_over_full_screen: false }, "HEADLESS-1", false);
  expect(hideSwitch().disabled).toBe(true);
  expect(unsupported()?.textContent).toBe("not supported on this desktop");
  expect(select().disabled).toBe(false);
});

test("where it does tell, the switch works and no reason is shown", async () => {
  await show({ show_on: "BUILT_IN", monitor: "", hide_over_full_screen: false }, "eDP-1", true);
  expect(unsupported()).toBeNull();
  await act(() => hideSwitch().click());
  await settle();
  expect(ui.shell.calls.find((c) => c.cmd === "set_display_options")?.args).toEqual({
    show_on: "BUILT_IN",
    monitor: "",
    hide_over_full_screen: true,
  });
  expect(hideSwitch().checked).toBe(true);
});
