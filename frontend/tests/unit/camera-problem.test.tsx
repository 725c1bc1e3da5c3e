// What the mirror and setup page 3 say when the camera gives no picture: a refusal and an absent
// camera are told apart by getUserMedia's error name.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { Mirror } from "../../src/notch/Mirror";
import { cameraProblem, showCamera } from "../../src/setup/camera";
import { ThirdPage } from "../../src/setup/ThirdPage";
import { useViewRoot } from "./view-root";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});
const ui = useViewRoot();

// getUserMedia's failures as browsers name them, and what the user is told.
const failures = [
  ["NotAllowedError", "Camera permission not granted"], // the user or the program refused
  ["SecurityError", "Camera permission not granted"], // the page may not use the camera
  ["NotFoundError", "No camera found"], // no capture device at all
  ["OverconstrainedError", "No camera found"], // no device meets the request
  ["NotReadableError", "Camera permission not granted"],
] as const;

test.each(failures)("%s reads: %s", (name, text) => {
  expect(cameraProblem(new DOMException("camera", name))).toBe(text);
});

test("a page without media devices has no camera to ask for", () => {
  vi.stubGlobal("navigator", {});
  const reported: unknown[] = [];
  showCamera({ srcObject: null } as unknown as HTMLVideoElement, (error) => reported.push(error))();
  expect(reported.map(cameraProblem)).toEqual(["No camera found"]);
});

/** A camera that fails every request with the error `name`, counting the requests. */
function failingCamera(name: string) {
  const camera = { requests: 0 };
  vi.stubGlobal("navigator", {
    mediaDevices: {
      getUserMedia: () => {
        camera.requests++;
        return Promise.reject(new DOMException("camera", name));
      },
    },
  });
  return camera;
}

const part = (testId: string) => ui.root.querySelector<HTMLElement>(`[data-testid="${testId}"]`);

describe.each(failures)("with the camera failing as %s", (name, text) => {
  test(`the mirror says "${text}" in place of the spinner`, async () => {
    const camera = failingCamera(name);
    await act(() => render(<Mirror />, ui.root));
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    await act(async () => void (await vi.advanceTimersByTimeAsync(0))); // the refusal's answer
    expect(camera.requests).toBe(1);
    expect(part("camera-off")?.textContent).toBe(text);
    expect(part("loader")).toBeNull();
  });

  test(`setup page 3's circle says "${text}" after the click`, async () => {
    const camera = failingCamera(name);
    await act(() => render(<ThirdPage />, ui.root));
    expect(part("camera-problem")).toBeNull();
    await act(async () => part("camera-button")!.click());
    await act(async () => void (await vi.advanceTimersByTimeAsync(0))); // the refusal's answer
    expect(camera.requests).toBe(1);
    expect(part("camera-circle")?.contains(part("camera-problem"))).toBe(true);
    expect(part("camera-problem")?.textContent).toBe(text);
  });
});
