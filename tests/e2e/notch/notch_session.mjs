// A harness session with what the notch overlay needs around it: a window manager
// (openbox, or xfwm4; so stacking, desktops and focus are real), a status-area host on the
// private bus, and probes for the overlay's X11 state.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { before, after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Session, sleep, waitFor } from '../harness.mjs';
import { MAIN_PAGE, centreScript, notchHovered, notchHoveredCount, preferencesFile, recordNotchHovered, recordPermission } from './notch_page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const python = '/usr/bin/python3';  // Debian's, which has python3-gi
export { MAIN_PAGE, SETUP_PAGE } from './notch_page.mjs';

// xdotool's arguments that put the pointer at (x, y) with a last step of device motion.
function deviceMove(x, y) {
  const from = x > 0 ? x - 1 : x + 1;
  return ['mousemove', String(from), String(y), 'mousemove_relative', '--', String(x - from), '0'];
}

export class NotchSession extends Session {
  // options.permission: write a preferences file with the permission recorded.
  // options.model: what the fake `sysctl hw.model` names ("Mac15,3", a 254-ppi notch of
  // 210 × 37.2 points); null leaves the system's own sysctl, which knows no Mac model.
  constructor(options = {}) {
    super({ ...options, trayWatcher: true });
    const model = options.model === undefined ? 'Mac15,3' : options.model;
    if (model !== null) this.fake('sysctl', `echo "hw.model: ${model}"`);
    if (options.permission) this.recordPermission();
  }

  // Starts the program and waits for the overlay window and its page; records the
  // page's "notch_hovered" events from then on. Returns the overlay's window id.
  async startOverlay() {
    await this.start();
    this.overlay = await this.window('vellumbar');
    await this.target(MAIN_PAGE);
    await this.recordNotchHovered();
    return this.overlay;
  }

  // Waits until the overlay's client area is at {x, y, width, height} device pixels.
  async overlayPlacedAt(expected) {
    await waitFor(() => {
      const g = this.geometry(this.overlay);
      return g.x === expected.x && g.y === expected.y && g.width === expected.width && g.height === expected.height;
    }, { timeout: 5000, what: `the overlay's placement ${JSON.stringify(expected)} (${JSON.stringify(this.geometry(this.overlay))})` });
  }

  get preferencesFile() {
    return preferencesFile(this.home);
  }

  recordPermission() {
    recordPermission(this.home);
  }

  desktopEnv() {
    return { DISPLAY: this.displayName, DBUS_SESSION_BUS_ADDRESS: this.busAddress, HOME: this.home };
  }

  // The harness starts the bus right before the program: the window manager comes in between.
  // options.windowManager: "openbox" (the default) or "xfwm4" (Xfce's, compositing).
  async startBus() {
    await super.startBus();
    const [program, args] = this.options.windowManager === 'xfwm4'
      ? ['xfwm4', ['--compositor=on', '--vblank=off', '--sm-client-disable']]
      : ['openbox', ['--sm-disable']];
    // A window manager can still end at once while the display settles: start it again until it stays.
    let wm = this.helper(program, args, this.desktopEnv());
    let starts = 1;
    await waitFor(() => {
      if (wm.exitCode !== null) {
        if (starts++ >= 5) throw new Error(`${program} ended: ${wm.output()}`);
        wm = this.helper(program, args, this.desktopEnv());
        return false;
      }
      return this.x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id');
    }, { timeout: 20000, what: 'the window manager' });
  }

  // Runs an X client on this display and returns its standard output.
  x(program, ...args) {
    try {
      return execFileSync(program, args, { env: { ...process.env, ...this.desktopEnv() }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      if (error.stdout !== undefined) return error.stdout;
      throw error;
    }
  }

  // Visible client windows whose title is exactly `title`.
  windowsTitled(title) {
    return this.x('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean).map(Number);
  }

  async window(title) {
    return waitFor(() => this.windowsTitled(title)[0], { what: `a visible window titled ${title}` });
  }

  // {x, y, width, height} of the client area in device pixels.
  geometry(id) {
    const info = this.x('xwininfo', '-id', String(id));
    const field = (name) => Number(info.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
    return { x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height') };
  }

  // The root's children, the top of the stack first (as xwininfo lists them).
  stackingTopFirst() {
    return [...this.x('xwininfo', '-root', '-children').matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => Number(m[1]));
  }

  // The child of the root that holds `id`: its frame under a window manager, or itself.
  topLevelOf(id) {
    for (;;) {
      const tree = this.x('xwininfo', '-tree', '-id', String(id));
      const root = Number(tree.match(/Root window id: (0x[0-9a-f]+)/)[1]);
      const parent = Number(tree.match(/Parent window id: (0x[0-9a-f]+)/)[1]);
      if (parent === root) return id;
      id = parent;
    }
  }

  // Whether the window manager leaves the window alone (override-redirect).
  overrideRedirect(id) {
    return /Override Redirect State: yes/.test(this.x('xwininfo', '-id', String(id), '-all'));
  }

  // xprop's text for the window's properties.
  properties(id, ...names) {
    return this.x('xprop', '-id', String(id), ...names);
  }

  inputShape(id) {
    return JSON.parse(this.x(python, path.join(here, 'input_shape.py'), String(id)));
  }

  // Moves the pointer as a mouse does. xdotool's absolute move is a warp, which reports
  // no device motion (the program, at rest, waits for motion and sees a warp only within two
  // seconds); the one-pixel relative step that ends at (x, y) is a device's motion.
  movePointer(x, y) {
    this.x('xdotool', ...deviceMove(x, y));
  }

  click(x, y) {
    this.x('xdotool', ...deviceMove(x, y), 'click', '1');
  }

  // A plain window at device pixels (x, y) that reports every click it gets.
  async clickTarget(x, y, width, height) {
    const target = this.helper(python, [path.join(here, 'click_target.py'), x, y, width, height].map(String), this.desktopEnv());
    await waitFor(() => target.output().includes('ready'), { what: 'the click target' });
    target.clicks = () => [...target.output().matchAll(/click (\d+) (\d+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
    return target;
  }

  // The screen point (device pixels) at the centre of the overlay page's element `selector`,
  // for a page drawn at `scale` device pixels a point.
  async pointOf(selector, scale = 2) {
    const box = await waitFor(() => this.evaluateJson(MAIN_PAGE, centreScript(selector)), { timeout: 5000, what: selector });
    const window = this.geometry(this.overlay);
    return [Math.round(window.x + box.x * scale), Math.round(window.y + box.y * scale)];
  }

  recordNotchHovered(page = MAIN_PAGE) {
    return recordNotchHovered(this, page);
  }

  notchHovered(page = MAIN_PAGE) {
    return notchHovered(this, page);
  }

  notchHoveredCount(count, page = MAIN_PAGE) {
    return notchHoveredCount(this, count, page);
  }

  async trayRegistered() {
    await waitFor(() => this.trayItems().length > 0, { what: 'the tray icon to register' });
  }
}

// A session for the whole test file: before its tests it starts the program with the
// overlay ready (startOverlay), after them it ends everything.
export function overlaySession(options) {
  const session = new NotchSession(options);
  before(() => session.startOverlay());
  after(() => session.stop());
  return session;
}

export { sleep, waitFor };
