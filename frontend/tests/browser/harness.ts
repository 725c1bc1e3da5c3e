import { existsSync, mkdirSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { expect, inject } from "vitest";
import { installFakeBridge, type FakeBridgeOptions } from "../../src/dev/fakeBridge";
import type { Music } from "../../src/bridge/records";

const CHROMIUM = "/usr/bin/chromium";

export const artifacts = resolve(dirname(fileURLToPath(import.meta.url)), "../../../test-artifacts/frontend");

/** Debian's Chromium, never a downloaded browser. Each launch gets a fresh temporary profile. */
export async function launchChromium(extraArgs: string[] = []): Promise<Browser> {
  if (!existsSync(CHROMIUM)) {
    throw new Error(`${CHROMIUM} is missing: run scripts/install-deps.sh (as root) to install Debian's chromium`);
  }
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      ...extraArgs,
    ],
  });
}

export interface OpenOptions {
  path?: string;
  bridge?: FakeBridgeOptions;
  /** Local storage as another run of the program left it. */
  storage?: Record<string, string>;
  colorScheme?: "light" | "dark";
  /** The window's size; the notch window's 520 × 146 when left out. */
  viewport?: { width: number; height: number };
  /** Opens the page in this context (shared local storage) instead of a new one. */
  context?: BrowserContext;
  /**
   * The camera: "none" (the default) refuses every request as a machine without one does;
   * "browser" leaves the request to the browser (a fake device, or its permission decision).
   * Requests are counted either way.
   */
  camera?: "none" | "browser";
  /** Runs before the page loads, after the stand-ins are installed: more init scripts, routes. */
  beforeLoad?: (page: Page) => Promise<unknown>;
}

export interface OpenPage {
  page: Page;
  context: BrowserContext;
  errors: Error[];
}

/** The built page in a window of the notch window's size, with the fake shell answering the bridge. */
export async function openPage(browser: Browser, options: OpenOptions = {}): Promise<OpenPage> {
  const context =
    options.context ??
    (await browser.newContext({
      viewport: options.viewport ?? { width: 520, height: 146 },
      deviceScaleFactor: 2,
      colorScheme: options.colorScheme ?? "light",
    }));
  const page = await context.newPage();
  const errors: Error[] = [];
  page.on("pageerror", (error) => errors.push(error));
  await page.addInitScript(installFakeBridge, options.bridge ?? {});
  await page.addInitScript((passOn: boolean) => {
    // Counts camera requests; the page must not make any unless the user opens the mirror.
    const win = window as unknown as { __cameraRequests: number; __cameraStreams: MediaStream[] };
    win.__cameraRequests = 0;
    win.__cameraStreams = []; // every stream handed to the page, to see that it stopped them
    const devices = navigator.mediaDevices;
    if (devices) {
      const request = devices.getUserMedia.bind(devices);
      devices.getUserMedia = (constraints?: MediaStreamConstraints) => {
        win.__cameraRequests++;
        if (passOn) return request(constraints).then((stream) => (win.__cameraStreams.push(stream), stream));
        return Promise.reject(new DOMException("no camera in tests", "NotFoundError"));
      };
    }
  }, options.camera === "browser");
  if (options.storage) {
    await page.addInitScript((entries: Record<string, string>) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, options.storage);
  }
  await options.beforeLoad?.(page);
  await page.goto(inject("pageUrl") + (options.path ?? "/"));
  return { page, context, errors };
}

/** Waits until the page's start wiring has subscribed to both events. */
export async function waitForWiring(page: Page): Promise<void> {
  await page.waitForFunction(() => {
    const bridge = (window as unknown as { __fakeBridge?: { subscribed: string[] } }).__fakeBridge;
    return !!bridge && bridge.subscribed.includes("music");
  });
}

export function emit(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, value]) => (window as unknown as { __fakeBridge: { emit(e: string, p: unknown): void } }).__fakeBridge.emit(name as string, value),
    [event, payload] as const,
  );
}

export interface ShapeBox {
  width: number;
  height: number;
  left: number;
  top: number;
  radiusLeft: number;
  radiusRight: number;
  radiusTop: number;
}

export function measureShape(page: Page): Promise<ShapeBox> {
  return page.evaluate(() => {
    const shape = document.querySelector<HTMLElement>('[data-testid="notch-shape"]')!;
    const box = shape.getBoundingClientRect();
    const style = getComputedStyle(shape);
    return {
      width: box.width,
      height: box.height,
      left: box.left,
      top: box.top,
      radiusLeft: parseFloat(style.borderBottomLeftRadius),
      radiusRight: parseFloat(style.borderBottomRightRadius),
      radiusTop: parseFloat(style.borderTopLeftRadius) + parseFloat(style.borderTopRightRadius),
    };
  });
}

/** Computed opacity of the element with the given test id. */
export function opacityOf(page: Page, testId: string): Promise<number> {
  return page.evaluate(
    (id) => parseFloat(getComputedStyle(document.querySelector(`[data-testid="${id}"]`)!).opacity),
    testId,
  );
}

export function calls(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    (window as unknown as { __fakeBridge: { calls: { cmd: string }[] } }).__fakeBridge.calls.map((call) => call.cmd),
  );
}

/**
 * The commands the user's actions made: not the page's plugin calls, its reads, nor the live
 * activities' switches it reports to the core at its start.
 */
export async function actionCalls(page: Page): Promise<string[]> {
  return (await calls(page)).filter(
    (cmd) => !cmd.startsWith("plugin:") && !cmd.startsWith("get_") && cmd !== "set_live_activities",
  );
}

/** Every call the page made, with its arguments, in order. */
export function callsWithArgs(page: Page): Promise<{ cmd: string; args: unknown }[]> {
  return page.evaluate(() =>
    (window as unknown as { __fakeBridge: { calls: { cmd: string; args: unknown }[] } }).__fakeBridge.calls.map(
      ({ cmd, args }) => ({ cmd, args }),
    ),
  );
}

export async function screenshot(page: Page, name: string): Promise<void> {
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: resolve(artifacts, `${name}.png`) });
}

export const playingTrack = {
  track_name: "Paper Planes",
  album_name: "Vellum Sessions",
  artist_name: "The Folds",
  artwork_url: "",
  track_number: "3",
  player_state: "playing",
} satisfies Music;

/** Hovers the notch through its event and waits until the panel has faded fully in. */
export async function expandPanel(page: Page): Promise<void> {
  await emit(page, "notch_hovered", true);
  await expect.poll(() => opacityOf(page, "panel-body"), { timeout: 3000 }).toBe(1);
}
