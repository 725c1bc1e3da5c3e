import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, expect, test } from "vitest";
import { loadPage } from "./page";
import { ShellDouble, settle } from "./shell-double";

let shell: ShellDouble;
beforeEach(() => {
  localStorage.clear();
  shell = new ShellDouble();
});
afterEach(() => shell.close());

test("useSettings reloads the player from the core once when the view is first shown, and redraws on changes", async () => {
  const page = await loadPage();
  shell.answer("get_preferences", { music_app: "spotify", accessibility_permission: true });
  function Player() {
    const { musicApp } = page.useSettings();
    return <span>{musicApp}</span>;
  }
  const root = document.createElement("div");
  await act(() => render(<Player />, root));
  expect(shell.commands()).toEqual(["get_preferences"]);
  await act(settle);
  expect(root.textContent).toBe("SPOTIFY");

  await act(async () => {
    page.onStorageChange({ key: "music_app", newValue: "MUSIC", storageArea: null } as unknown as StorageEvent);
    await settle();
  });
  expect(root.textContent).toBe("MUSIC");
  await act(() => render(<Player />, root));
  expect(shell.commands()).toEqual(["get_preferences"]);
});
