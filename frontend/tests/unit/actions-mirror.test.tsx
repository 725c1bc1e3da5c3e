import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { Controls } from "../../src/notch/Controls";
import { Mirror } from "../../src/notch/Mirror";
import { settle } from "./shell-double";
import { useViewRoot } from "./view-root";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});
// Registered after the hooks above, so each view is unmounted before the real timers return.
const ui = useViewRoot();

const button = (label: string) => ui.root.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`)!;

describe("the actions tab", () => {
  test.each([
    ["Screenshot", "screenshot"],
    ["Screen tools", "display_tools"],
  ])("%s: hide_notch, then %s 500 ms after hide_notch answered", async (label, tool) => {
    ui.shell.hold("hide_notch");
    await act(() => render(<Controls />, ui.root));
    button(label).click();
    await settle();
    expect(ui.shell.commands()).toEqual(["hide_notch"]);
    // The wait counts from the answer, not from the click.
    await vi.advanceTimersByTimeAsync(1000);
    expect(ui.shell.commands()).toEqual(["hide_notch"]);
    ui.shell.release("hide_notch", null);
    await vi.advanceTimersByTimeAsync(499);
    expect(ui.shell.commands()).toEqual(["hide_notch"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(ui.shell.commands()).toEqual(["hide_notch", tool]);
  });

  test("a failed hide_notch ends the sequence: the tool never starts", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    ui.shell.fail("hide_notch", "no notch window");
    await act(() => render(<Controls />, ui.root));
    button("Screenshot").click();
    await vi.advanceTimersByTimeAsync(2000);
    expect(ui.shell.commands()).toEqual(["hide_notch"]);
    expect(warn).toHaveBeenCalled();
  });

  test("a failed tool shows nothing", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    ui.shell.fail("display_tools", "Failed to post key events: no display");
    await act(() => render(<Controls />, ui.root));
    const before = ui.root.innerHTML;
    button("Screen tools").click();
    await vi.advanceTimersByTimeAsync(600);
    expect(ui.shell.commands()).toEqual(["hide_notch", "display_tools"]);
    expect(ui.root.innerHTML).toBe(before);
  });
});

// A camera whose answer the test gives, with tracks that record being stopped.
function stubCamera() {
  const camera = {
    requests: [] as MediaStreamConstraints[],
    answer: (_stream: MediaStream) => {},
    refuse: (_error: Error) => {},
  };
  vi.stubGlobal("navigator", {
    mediaDevices: {
      getUserMedia: (constraints: MediaStreamConstraints) => {
        camera.requests.push(constraints);
        return new Promise<MediaStream>((resolve, reject) => {
          camera.answer = resolve;
          camera.refuse = reject;
        });
      },
    },
  });
  return camera;
}

// A stream the page's video accepts, whose tracks record being stopped.
function stream() {
  const tracks = [{ stopped: false, stop() { this.stopped = true; } }];
  return Object.assign(Object.create(MediaStream.prototype) as MediaStream, { tracks, getTracks: () => tracks }) as unknown as MediaStream & { tracks: { stopped: boolean }[] };
}

const part = (testId: string) => ui.root.querySelector<HTMLElement>(`[data-testid="${testId}"]`);

describe("the mirror", () => {
  test("asks for video only, 200 ms after it is shown, and shows the spinner until then", async () => {
    const camera = stubCamera();
    await act(() => render(<Mirror />, ui.root));
    expect(part("loader")).not.toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(199)));
    expect(camera.requests).toEqual([]);
    expect(part("mirror-video")).toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(camera.requests).toEqual([{ video: { advanced: [{ width: 640, height: 480, frameRate: 30 }] }, audio: false }]);
    const video = part("mirror-video") as HTMLVideoElement;
    expect(video.muted).toBe(true);
    expect(video.autoplay).toBe(true);
    expect(part("loader")).not.toBeNull();
  });

  test("removed within 200 ms, it never asks for the camera", async () => {
    const camera = stubCamera();
    await act(() => render(<Mirror />, ui.root));
    await act(async () => void (await vi.advanceTimersByTimeAsync(150)));
    await act(() => render(null, ui.root));
    await vi.advanceTimersByTimeAsync(1000);
    expect(camera.requests).toEqual([]);
  });

  test("removed while streaming, it stops every track", async () => {
    const camera = stubCamera();
    await act(() => render(<Mirror />, ui.root));
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    const picture = stream();
    await act(async () => camera.answer(picture));
    expect((part("mirror-video") as HTMLVideoElement).srcObject).toBe(picture);
    await act(() => render(null, ui.root));
    expect(picture.tracks.map((t) => t.stopped)).toEqual([true]);
  });

  test("a stream that arrives after the mirror was removed is stopped at once", async () => {
    const camera = stubCamera();
    await act(() => render(<Mirror />, ui.root));
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    await act(() => render(null, ui.root));
    const late = stream();
    await act(async () => camera.answer(late));
    expect(late.tracks.map((t) => t.stopped)).toEqual([true]);
  });

  test("a refused camera shows the message in place of the spinner, and asks again when shown again", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const camera = stubCamera();
    await act(() => render(<Mirror />, ui.root));
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    await act(async () => camera.refuse(new DOMException("denied", "NotAllowedError")));
    expect(part("camera-off")?.textContent).toBe("Camera permission not granted");
    expect(part("loader")).toBeNull();
    expect(part("mirror-video")).not.toBeNull();

    await act(() => render(null, ui.root));
    await act(() => render(<Mirror />, ui.root));
    expect(part("camera-off")).toBeNull();
    expect(part("loader")).not.toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(camera.requests).toHaveLength(2);
  });
});
