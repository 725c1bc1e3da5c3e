// A harness session (../harness.mjs) whose display is a headless Wayland compositor instead
// of Xvfb: the program gets WAYLAND_DISPLAY (the socket's path), XDG_SESSION_TYPE=wayland, and
// DISPLAY only when the compositor runs Xwayland.
//
//   import { WaylandSession } from './wayland_session.mjs';
//   const session = new WaylandSession({ scale: 2 });     // headless sway, one 1512x982 output
//   try {
//     await session.start();                              // sway, D-Bus, the program
//     const pointer = await session.pointer();            // logical coordinates of the layout
//     await pointer.move(756, 10);
//     session.pixel(756, 10);                             // "#rrggbb", by grim
//   } finally {
//     await session.stop();                               // the program, then the compositor
//   }
//
// Options, besides Session's (its screen, gdkScale and compositor do not apply):
//   compositor: 'sway' (the default) or 'mutter' (GNOME's: no layer-shell, no screen capture,
//     no virtual pointer);
//   resolution ('1512x982'), scale (1), outputs (a count or sway's output list, see
//     startSway), swayConfig (more sway configuration lines): sway only, but for resolution;
//   xwayland (false): run Xwayland too, and give the program its DISPLAY.
import { execFileSync } from 'node:child_process';
import { Session } from '../harness.mjs';
import { DEFAULT_RESOLUTION, Unsupported, startMutter, startSway } from './compositor.mjs';

export class WaylandSession extends Session {
  constructor(options = {}) {
    const {
      compositor = 'sway', resolution = DEFAULT_RESOLUTION, scale = 1, outputs, xwayland = false, swayConfig = [],
      ...sessionOptions
    } = options;
    if (compositor !== 'sway' && compositor !== 'mutter') throw new Error(`no compositor "${compositor}" (sway or mutter)`);
    if (compositor === 'mutter' && (scale !== 1 || outputs !== undefined || swayConfig.length))
      throw new Unsupported('the headless mutter here has one virtual monitor at scale 1');
    // Session's own `compositor` option means xcompmgr on its X display: not passed on.
    super(sessionOptions);
    this.wayland = { compositor, resolution, scale, outputs, xwayland, swayConfig };
    this.compositor = null;  // the running Sway or Mutter (compositor.mjs), once started
  }

  // Xwayland's display, or '' when there is none (Session puts this in its helpers' DISPLAY;
  // helper() takes an empty one out).
  get displayName() {
    if (!this.compositor) throw new Error('the display is known only once the session has started');
    return this.compositor.display ?? '';
  }

  async startDisplay() {
    if (this.compositor) return;
    const { compositor, resolution, scale, outputs, xwayland, swayConfig } = this.wayland;
    if (compositor === 'mutter') {
      const [width, height] = resolution.split('x').map(Number);
      this.compositor = await startMutter({ width, height, xwayland });
    } else {
      this.compositor = await startSway({ resolution, scale, outputs, xwayland, extraConfig: swayConfig });
    }
  }

  // What a client of the compositor needs, for the program and the session's helpers alike.
  compositorEnv() {
    const env = {
      WAYLAND_DISPLAY: this.compositor.socket,
      XDG_SESSION_TYPE: 'wayland',
      // Taken out (undefined) unless Xwayland runs: a caller's own X display must not leak in.
      DISPLAY: this.compositor.display ?? undefined,
      XAUTHORITY: (this.compositor.display && this.compositor.xauthority) || undefined,
      GDK_BACKEND: undefined,
      WAYLAND_SOCKET: undefined,
    };
    return env;
  }

  environment() {
    const env = super.environment();
    for (const [name, value] of Object.entries(this.compositorEnv())) {
      if (value === undefined) delete env[name];
      else env[name] = value;
    }
    // The test's own variables still have the last word.
    return { ...env, ...(this.options.env ?? {}) };
  }

  helper(command, args, env = {}, stdio) {
    const merged = { ...this.compositorEnv(), ...env };
    if (merged.DISPLAY === '') merged.DISPLAY = undefined;
    return super.helper(command, args, merged, stdio);
  }

  // A virtual pointer (compositor.mjs VirtualPointer): move(x, y) in the layout's logical
  // coordinates, down(), up(), click(). sway only.
  pointer(options) {
    return this.compositor.pointer(options);
  }

  // sway's IPC (compositor.mjs Sway.swaymsg), JSON parsed.
  swaymsg(...args) {
    if (this.wayland.compositor !== 'sway') throw new Unsupported(`${this.wayland.compositor} has no swaymsg`);
    return this.compositor.swaymsg(...args);
  }

  // A PNG of the whole layout at `file` (or of `region`, logical), by grim. sway only: mutter
  // offers no capture a test can use, and its rootless Xwayland has no root window to read.
  screenshot(file, region) {
    return this.compositor.screenshot(file, region);
  }

  // The colour at logical (x, y) of the layout as "#rrggbb" (by grim: the outputs' scale
  // decides how many pixels a point has; this reads the first). The cursor is drawn into the
  // screen's pixels, so keep the pointer away from where this reads.
  pixel(x, y) {
    return this.compositor.pixel(x, y);
  }

  // The pixels of `region` {x, y, width, height} (logical) as an Image (compositor.mjs).
  capture(region, options) {
    return this.compositor.capture(region, options);
  }

  // xdotool on the compositor's Xwayland (its XTest moves reach X windows only: README.md).
  xdotool(...args) {
    return execFileSync('xdotool', args, { env: this.compositor.x11Env(), encoding: 'utf8' }).trim();
  }

  async stop() {
    try {
      await super.stop();
    } finally {
      await this.compositor?.stop();
    }
  }
}
