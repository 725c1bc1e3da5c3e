import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { emit, launchChromium, opacityOf, openPage, playingTrack, screenshot, waitForWiring, type OpenOptions } from "./harness";

// Two browsers: one whose camera is Chromium's generated picture, granted without asking, and one
// that has the same camera but refuses it, as a user who said no.
let withCamera: Browser;
let refusing: Browser;
beforeAll(async () => {
  withCamera = await launchChromium(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
  refusing = await launchChromium(["--use-fake-device-for-media-stream", "--deny-permission-prompts"]);
});
afterAll(async () => {
  await withCamera?.close();
  await refusing?.close();
});

async function openPanel(browser: Browser, options: OpenOptions = {}) {
  const opened = await openPage(browser, options);
  await waitForWiring(opened.page);
  await emit(opened.page, "music", playingTrack);
  await emit(opened.page, "notch_hovered", true);
  await expect.poll(() => opacityOf(opened.page, "panel-body"), { timeout: 3000 }).toBe(1);
  return opened;
}

/** A CSS colour as the RGBA bytes it paints (engines print the same colour in different notations). */
const paintedIn = (page: Page, colour: string) =>
  page.evaluate((css) => {
    const context = document.createElement("canvas").getContext("2d")!;
    context.fillStyle = css;
    context.fillRect(0, 0, 1, 1);
    return Array.from(context.getImageData(0, 0, 1, 1).data);
  }, colour);
const WHITE_15 = [255, 255, 255, 38];
const WHITE_80 = [255, 255, 255, 204];

const chooseTab = (page: Page, label: string) => page.click(`nav button[aria-label="${label}"]`);

type Call = { cmd: string; at: number; answeredAt?: number };
const bridgeCalls = (page: Page) =>
  page.evaluate(() => (window as unknown as { __fakeBridge: { calls: Call[] } }).__fakeBridge.calls);

describe("the actions tab", () => {
  test.each([
    ["Screenshot", "screenshot"],
    ["Screen tools", "display_tools"],
  ])("%s collapses the notch, then calls %s at least 500 ms after hide_notch answered", async (label, tool) => {
    const { page, context } = await openPanel(withCamera, { bridge: { delays: { hide_notch: 300 } } });
    await chooseTab(page, "Actions");
    await page.click(`[data-testid="controls"] button[aria-label="${label}"]`);
    await expect.poll(async () => (await bridgeCalls(page)).some((call) => call.cmd === tool), { timeout: 3000 }).toBe(true);
    const calls = (await bridgeCalls(page)).filter((call) => call.cmd === "hide_notch" || call.cmd === tool);
    expect(calls.map((call) => call.cmd)).toEqual(["hide_notch", tool]);
    const [hide, started] = calls;
    expect(hide.answeredAt! - hide.at).toBeGreaterThanOrEqual(299);
    expect(started.at - hide.answeredAt!).toBeGreaterThanOrEqual(500);
    // The panel went away with the notch.
    await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 1000 }).toBe(0);
    await context.close();
  });

  test("a failed hide_notch never starts the tool", async () => {
    const { page, context } = await openPanel(withCamera, { bridge: { failures: { hide_notch: "no notch window" } } });
    await chooseTab(page, "Actions");
    await page.click('[data-testid="controls"] button[aria-label="Screenshot"]');
    await expect.poll(async () => (await bridgeCalls(page)).some((call) => call.cmd === "hide_notch")).toBe(true);
    // Measured against the page's own clock: well past the 500 ms the tool would have waited.
    await page.waitForFunction(() => {
      const calls = (window as unknown as { __fakeBridge: { calls: Call[] } }).__fakeBridge.calls;
      return performance.now() - calls.find((call) => call.cmd === "hide_notch")!.at > 800;
    });
    expect((await bridgeCalls(page)).map((call) => call.cmd)).not.toContain("screenshot");
    await context.close();
  });

  test("its buttons are 56 × 56 with 28 and 36 px icons, 8 px apart", async () => {
    const { page, context } = await openPanel(withCamera);
    await chooseTab(page, "Actions");
    const boxes = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLButtonElement>('[data-testid="controls"] button')].map((button) => {
        const box = button.getBoundingClientRect();
        const icon = button.querySelector("svg")!.getBoundingClientRect();
        const style = getComputedStyle(button);
        return { box: [box.left, box.width, box.height], icon: [icon.width, icon.height], radius: style.borderTopLeftRadius, bg: style.backgroundColor };
      }),
    );
    expect(boxes.map((b) => ({ box: b.box.slice(1), icon: b.icon, radius: b.radius }))).toEqual([
      { box: [56, 56], icon: [28, 28], radius: "24px" },
      { box: [56, 56], icon: [36, 36], radius: "24px" },
    ]);
    for (const { bg } of boxes) expect(await paintedIn(page, bg)).toEqual(WHITE_15);
    expect(boxes[1].box[0] - (boxes[0].box[0] + 56)).toBe(8);
    await screenshot(page, "panel-actions");
    await context.close();
  });
});

const mirrorState = (page: Page) =>
  page.evaluate(() => {
    const video = document.querySelector<HTMLVideoElement>('[data-testid="mirror-video"]');
    const streams = (window as unknown as { __cameraStreams: MediaStream[] }).__cameraStreams;
    return {
      requests: (window as unknown as { __cameraRequests: number }).__cameraRequests,
      playing: !!video && video.readyState >= 2 && !video.paused && video.videoWidth > 0,
      tracks: streams.flatMap((stream) => stream.getTracks().map((track) => `${track.kind}:${track.readyState}`)),
      message: document.querySelector('[data-testid="camera-off"]')?.textContent ?? null,
      loader: !!document.querySelector('[data-testid="loader"]'),
    };
  });

/**
 * How far the picture on screen is from the current camera frame drawn as it is and drawn mirrored,
 * as mean differences per channel (0–255). The picture is paused first so both show the same frame.
 */
async function mirrorDistances(page: Page): Promise<{ asIs: number; mirrored: number }> {
  // A fresh frame, then paused, and two frames drawn since, so the picture on screen is the one the
  // video element holds.
  await page.evaluate(async () => {
    const video = document.querySelector<HTMLVideoElement>('[data-testid="mirror-video"]')!;
    await video.play();
    await new Promise((resolve) => video.requestVideoFrameCallback(resolve));
    video.pause();
    for (let i = 0; i < 2; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  });
  const box = (await page.locator('[data-testid="mirror-video"]').boundingBox())!;
  // The inner part only: the rounded corners clip the picture.
  const clip = { x: box.x + box.width * 0.25, y: box.y + box.height * 0.25, width: box.width / 2, height: box.height / 2 };
  const shot = (await page.screenshot({ clip })).toString("base64");
  return page.evaluate(
    async ({ png, box }) => {
      const video = document.querySelector<HTMLVideoElement>('[data-testid="mirror-video"]')!;
      const screen = new Image();
      screen.src = `data:image/png;base64,${png}`;
      await screen.decode();
      const w = screen.width;
      const h = screen.height;
      const pixels = (draw: (context: CanvasRenderingContext2D) => void) => {
        const canvas = document.createElement("canvas");
        canvas.width = w;
        canvas.height = h;
        const context = canvas.getContext("2d")!;
        draw(context);
        return context.getImageData(0, 0, w, h).data;
      };
      const shown = pixels((context) => context.drawImage(screen, 0, 0));
      // The frame fitted whole into the box (object-fit: contain), in the clip's pixels.
      const scale = Math.min(box.width / video.videoWidth, box.height / video.videoHeight);
      const fitted = { width: video.videoWidth * scale, height: video.videoHeight * scale };
      const toClip = w / (box.width / 2);
      const frame = (mirror: boolean) =>
        pixels((context) => {
          context.scale(toClip, toClip);
          context.translate(-box.width * 0.25, -box.height * 0.25);
          if (mirror) {
            context.translate(box.width, 0);
            context.scale(-1, 1);
          }
          context.drawImage(video, (box.width - fitted.width) / 2, (box.height - fitted.height) / 2, fitted.width, fitted.height);
        });
      const distance = (other: Uint8ClampedArray) => {
        let sum = 0;
        for (let i = 0; i < shown.length; i += 4) for (let c = 0; c < 3; c++) sum += Math.abs(shown[i + c] - other[i + c]);
        return sum / ((shown.length / 4) * 3);
      };
      return { asIs: distance(frame(false)), mirrored: distance(frame(true)) };
    },
    { png: shot, box },
  );
}

describe("the mirror tab", () => {
  test("shows the camera's moving picture, mirrored, fitted in 74 × 56 with 19 px corners at 1.35 times", async () => {
    const { page, context, errors } = await openPanel(withCamera, { camera: "browser" });
    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).playing, { timeout: 5000 }).toBe(true);
    expect((await mirrorState(page)).tracks).toEqual(["video:live"]);

    const layout = await page.evaluate(() => {
      const video = document.querySelector<HTMLVideoElement>('[data-testid="mirror-video"]')!;
      const frame = video.parentElement!;
      const box = frame.getBoundingClientRect();
      return {
        size: [frame.offsetWidth, frame.offsetHeight],
        onScreen: [Math.round(box.width), Math.round(box.height)],
        radius: getComputedStyle(frame).borderTopLeftRadius,
        fit: getComputedStyle(video).objectFit,
        muted: video.muted,
      };
    });
    expect(layout).toEqual({ size: [74, 56], onScreen: [100, 76], radius: "19px", fit: "contain", muted: true });

    // Moving: two frames a moment apart differ.
    const sample = () =>
      page.evaluate(() => {
        const video = document.querySelector<HTMLVideoElement>('[data-testid="mirror-video"]')!;
        const canvas = document.createElement("canvas");
        canvas.width = 64;
        canvas.height = 48;
        const context = canvas.getContext("2d")!;
        context.drawImage(video, 0, 0, 64, 48);
        return Array.from(context.getImageData(0, 0, 64, 48).data);
      });
    const first = await sample();
    await expect.poll(async () => (await sample()).some((value, i) => value !== first[i]), { timeout: 3000 }).toBe(true);

    await screenshot(page, "panel-mirror");
    // The generated picture turns a figure about the centre: when it points up or down the frame is
    // its own mirror image and the two distances tie, so a later frame is measured. A picture shown
    // unmirrored never passes: its distance to the mirrored frame is never the smaller.
    let distances = { asIs: 0, mirrored: 0 };
    await expect
      .poll(
        async () => {
          distances = await mirrorDistances(page);
          return distances.mirrored < distances.asIs / 2;
        },
        { timeout: 5000 },
      )
      .toBe(true);
    expect(distances.mirrored).toBeLessThan(distances.asIs / 2);
    expect(errors).toEqual([]);
    await context.close();
  });

  test("leaving the tab stops every track, and collapsing the notch does too", async () => {
    const { page, context } = await openPanel(withCamera, { camera: "browser" });
    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).playing, { timeout: 5000 }).toBe(true);
    await chooseTab(page, "Timer");
    await expect.poll(async () => (await mirrorState(page)).tracks).toEqual(["video:ended"]);

    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).tracks, { timeout: 5000 }).toEqual(["video:ended", "video:live"]);
    await emit(page, "notch_hovered", false);
    await expect.poll(async () => (await mirrorState(page)).tracks).toEqual(["video:ended", "video:ended"]);
    await context.close();
  });

  test("leaving within 200 ms never asks for the camera", async () => {
    const { page, context } = await openPanel(withCamera, { camera: "browser" });
    // Both clicks in one run of the page's own code, so no 200 ms can pass between them.
    await page.evaluate(() => {
      document.querySelector<HTMLButtonElement>('nav button[aria-label="Mirror"]')!.click();
      setTimeout(() => document.querySelector<HTMLButtonElement>('nav button[aria-label="Timer"]')!.click(), 100);
    });
    await page.waitForFunction(() => document.querySelector('[data-testid="tab-content"]')!.getAttribute("data-tab") === "TIMER");
    // An absence can only be shown by letting the time pass: twice the mirror's wait.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));
    expect((await mirrorState(page)).requests).toBe(0);
    await context.close();
  });

  test("with the camera refused it shows the message, and asks again each time the tab is chosen", async () => {
    const { page, context } = await openPanel(refusing, { camera: "browser" });
    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).message, { timeout: 5000 }).toBe("Camera permission not granted");
    expect((await mirrorState(page)).loader).toBe(false);
    const text = await page.evaluate(() => {
      const message = document.querySelector('[data-testid="camera-off"] p')!;
      const style = getComputedStyle(message);
      const icon = document.querySelector('[data-testid="camera-off"] svg')!.getBoundingClientRect();
      return { size: style.fontSize, line: style.lineHeight, color: style.color, icon: [icon.width / 1.35, icon.height / 1.35] };
    });
    expect(text).toMatchObject({ size: "6px", line: "8px" });
    expect(await paintedIn(page, text.color)).toEqual(WHITE_80);
    for (const side of text.icon) expect(side).toBeCloseTo(16, 3);
    await screenshot(page, "panel-mirror-refused");
    await chooseTab(page, "Timer");
    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).requests, { timeout: 5000 }).toBe(2);
    await expect.poll(async () => (await mirrorState(page)).message, { timeout: 5000 }).toBe("Camera permission not granted");
    await context.close();
  });
});

describe("the mirror without a camera", () => {
  // The harness's stand-in camera fails as a machine without a capture device does (NotFoundError);
  // the browser whose camera is refused answers NotAllowedError: each gets its own words.
  test.each([
    ["no capture device", "No camera found", () => withCamera, "none"],
    ["the camera refused", "Camera permission not granted", () => refusing, "browser"],
  ] as const)("with %s it says %s", async (name, text, browser, camera) => {
    const { page, context } = await openPanel(browser(), { camera });
    await chooseTab(page, "Mirror");
    await expect.poll(async () => (await mirrorState(page)).message, { timeout: 5000 }).toBe(text);
    const state = await mirrorState(page);
    expect(state).toMatchObject({ requests: 1, playing: false, tracks: [], loader: false });
    await screenshot(page, `panel-mirror-${name.replaceAll(" ", "-")}`);
    await context.close();
  });
});

describe("the loader", () => {
  test("twelve spokes fading by twelfths behind the brightest, turning clockwise in 30° steps every 0.833 s", async () => {
    const { page, context } = await openPanel(withCamera, { bridge: {}, camera: "none" });
    await page.evaluate(() => {
      // Keep the mirror at its spinner: no camera answer ever comes.
      navigator.mediaDevices.getUserMedia = () => new Promise(() => {});
    });
    await chooseTab(page, "Mirror");
    const loader = await page.evaluate(() => {
      const svg = document.querySelector<SVGSVGElement>('[data-testid="loader"]')!;
      const spokes = [...svg.querySelectorAll("line")].map((line) => ({
        angle: Number(/rotate\((\d+)/.exec(line.getAttribute("transform")!)![1]),
        opacity: Number(line.getAttribute("opacity")),
      }));
      // The turn, frozen at moments of its revolution: the angle it shows then, clockwise.
      const [turn] = svg.getAnimations();
      turn.pause();
      const angleAt = (ms: number) => {
        turn.currentTime = ms;
        const [a, b] = new DOMMatrix(getComputedStyle(svg).transform).toFloat64Array();
        return (Math.round((Math.atan2(b, a) * 180) / Math.PI) + 360) % 360;
      };
      return {
        width: getComputedStyle(svg).width,
        viewBox: svg.getAttribute("viewBox"),
        spokes,
        turn: [0, 60, 75, 140, 420, 800, 834].map((ms) => [ms, angleAt(ms)]),
        linecap: getComputedStyle(svg).strokeLinecap,
      };
    });
    expect(loader.width).toBe("15px");
    expect(loader.viewBox).toBe("0 0 24 24");
    expect(loader.linecap).toBe("round");
    expect(loader.spokes.map((s) => s.angle)).toEqual([0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330]);
    // Clockwise turn: the spoke just ahead of the brightest (30°) is the faintest; behind it
    // (330°, 300°, …) they fade one twelfth at a time.
    const byAngle = Object.fromEntries(loader.spokes.map((s) => [s.angle, s.opacity]));
    expect([0, 330, 300, 270, 240, 210, 180, 150, 120, 90, 60, 30].map((a) => byAngle[a])).toEqual([
      1, 0.917, 0.833, 0.75, 0.667, 0.583, 0.5, 0.417, 0.333, 0.25, 0.167, 0.083,
    ]);
    // 30° every 833/12 ≈ 69.4 ms, in jumps; a new revolution at 833 ms.
    expect(loader.turn).toEqual([[0, 0], [60, 0], [75, 30], [140, 60], [420, 180], [800, 330], [834, 0]]);
    await context.close();
  });
});
