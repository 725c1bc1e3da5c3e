import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { showCamera } from "../../src/setup/camera";

// A camera whose answer the test gives when it wants, with tracks that record being stopped.
let answer: (stream: MediaStream) => void;
let refuse: (error: Error) => void;
let requests: MediaStreamConstraints[];
const track = () => ({ stopped: false, stop() { this.stopped = true; } });
const stream = () => {
  const tracks = [track()];
  return { tracks, getTracks: () => tracks } as unknown as MediaStream & { tracks: ReturnType<typeof track>[] };
};

beforeEach(() => {
  requests = [];
  vi.stubGlobal("navigator", {
    mediaDevices: {
      getUserMedia: (constraints: MediaStreamConstraints) => {
        requests.push(constraints);
        return new Promise<MediaStream>((resolve, reject) => {
          answer = resolve;
          refuse = reject;
        });
      },
    },
  });
});
afterEach(() => vi.unstubAllGlobals());

const video = () => ({ srcObject: null }) as unknown as HTMLVideoElement;
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

test("asks for video only and shows the picture; leaving stops it", async () => {
  const view = video();
  const release = showCamera(view);
  expect(requests).toEqual([{ video: { advanced: [{ width: 640, height: 480, frameRate: 30 }] }, audio: false }]);
  const picture = stream();
  answer(picture);
  await flush();
  expect(view.srcObject).toBe(picture);
  release();
  expect(picture.tracks.map((t) => t.stopped)).toEqual([true]);
  expect(view.srcObject).toBe(null);
});

test("a picture that arrives after the page was left is stopped at once and never shown", async () => {
  const view = video();
  const release = showCamera(view);
  release();
  const picture = stream();
  answer(picture);
  await flush();
  expect(picture.tracks.map((t) => t.stopped)).toEqual([true]);
  expect(view.srcObject).toBe(null);
});

test("a refused camera leaves the picture empty and is reported", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  const failures: unknown[] = [];
  const view = video();
  const release = showCamera(view, (error) => failures.push(error));
  const refusal = new Error("NotAllowedError");
  refuse(refusal);
  await flush();
  expect(view.srcObject).toBe(null);
  expect(failures).toEqual([refusal]);
  release();
  expect(warn).toHaveBeenCalled();
});

test("a refusal that comes after the release is not reported", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  const failures: unknown[] = [];
  const release = showCamera(video(), (error) => failures.push(error));
  release();
  refuse(new Error("NotAllowedError"));
  await flush();
  expect(failures).toEqual([]);
});

test("a page without media devices reports the failure at once", () => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.stubGlobal("navigator", {});
  const failures: unknown[] = [];
  showCamera(video(), (error) => failures.push(error))();
  expect(failures).toHaveLength(1);
});
