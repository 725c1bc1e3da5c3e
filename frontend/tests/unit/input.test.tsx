import { render } from "preact";
import { act } from "preact/test-utils";
import { useState } from "preact/hooks";
import { afterEach, beforeEach, expect, test } from "vitest";
import { Input } from "../../src/settings/Input";

let root: HTMLDivElement;
let field: HTMLInputElement;
let changes: number[];

function Box() {
  const [value, setValue] = useState(25);
  return (
    <Input
      label="min"
      max={60}
      value={value}
      onChange={(next) => {
        changes.push(next);
        setValue(next);
      }}
    />
  );
}

beforeEach(async () => {
  changes = [];
  root = document.createElement("div");
  document.body.append(root);
  await act(() => render(<Box />, root));
  field = root.querySelector("input")!;
});
afterEach(() => {
  render(null, root);
  root.remove();
});

async function press(key: string): Promise<boolean> {
  let event!: KeyboardEvent;
  await act(() => {
    event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
    field.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

test("digits and Backspace change the value and never reach the field as text", async () => {
  expect(await press("3")).toBe(true);
  expect(field.value).toBe("53");
  expect(await press("Backspace")).toBe(true);
  expect(await press("4")).toBe(true);
  expect(field.value).toBe("4");
  expect(changes).toEqual([53, 0, 4]);
});

test("a letter and Tab keep their ordinary effect and leave the value alone", async () => {
  expect(await press("a")).toBe(false);
  expect(await press("Tab")).toBe(false);
  expect(field.value).toBe("25");
  expect(changes).toEqual([]);
});

test("typed text, paste and drop are stopped before they reach the field", async () => {
  for (const event of [
    new InputEvent("beforeinput", { inputType: "insertText", data: "a", bubbles: true, cancelable: true }),
    new Event("paste", { bubbles: true, cancelable: true }),
    new Event("drop", { bubbles: true, cancelable: true }),
  ]) {
    field.dispatchEvent(event);
    expect(event.defaultPrevented, event.type).toBe(true);
  }
});

test("text that got in anyway (input-method composition) is put back at once", async () => {
  field.value = "25か";
  await act(() => {
    field.dispatchEvent(new InputEvent("input", { inputType: "insertCompositionText", data: "か", bubbles: true }));
  });
  expect(field.value).toBe("25");
  expect(changes).toEqual([]);
});
