// Headless Wayland compositors for end-to-end tests: sway (wlroots; screenshots with grim, a
// virtual pointer, outputs added at run time) and mutter (GNOME's; no layer-shell,
// no screen capture a test can use). Each runs in a folder of its own, with its own sockets, so
// tests in parallel and a running desktop never meet.
//
//   import { startSway } from './compositor.mjs';
//   const sway = await startSway({ scale: 2, xwayland: true });
//   try {
//     const env = sway.clientEnv();              // WAYLAND_DISPLAY (a socket path), DISPLAY, ...
//     const pointer = await sway.pointer();      // moves in the layout's logical coordinates
//     await pointer.move(100, 40);
//     await pointer.click();
//     sway.pixel(100, 40);                       // "#rrggbb", by grim
//   } finally {
//     await sway.stop();                         // ends everything it started
//   }
//
// sway refuses to run as root, so it runs as an unprivileged user (nobody by default);
// clients running as root still reach its sockets.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defaultProgram, processAlive, sleep, waitFor } from '../harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The virtual-pointer client (pointer_client.c), built as the vb_wayland_pointer target.
// Its test registration names it; by default it sits in the program's build tree.
export const pointerClientPath = process.env.VELLUMBAR_WAYLAND_POINTER
  ?? path.join(path.dirname(defaultProgram), 'tests', 'e2e', 'wayland', 'vb_wayland_pointer');

export const DEFAULT_RESOLUTION = '1512x982';

function which(program) {
  return (process.env.PATH ?? '/usr/bin:/bin').split(':').some((dir) => {
    try {
      fs.accessSync(path.join(dir, program), fs.constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}

function userIds(user) {
  const uid = Number(execFileSync('id', ['-u', user], { encoding: 'utf8' }).trim());
  const gid = Number(execFileSync('id', ['-g', user], { encoding: 'utf8' }).trim());
  return { uid, gid };
}

// Processes whose environment has XDG_RUNTIME_DIR=`dir`: what a compositor started, including
// what it started in sessions of their own (sway's Xwayland, swaybg and exec'd programs are not
// its children once it has forked them away).
function processesOfRuntimeDir(dir) {
  const marker = Buffer.from(`XDG_RUNTIME_DIR=${dir}\0`);
  const pids = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      const environ = fs.readFileSync(`/proc/${entry}/environ`);
      // A zombie's environment reads empty; it is gone already and needs no signal.
      if (environ.length && (environ.indexOf(marker) === 0 || environ.indexOf(Buffer.concat([Buffer.from('\0'), marker])) >= 0))
        pids.push(Number(entry));
    } catch {
      // Ended while we looked, or not ours to read.
    }
  }
  return pids;
}

function running(pid) {
  try {
    // A zombie has ended; only its parent's wait is missing.
    return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The processes a compositor started that still run (none once stop() has returned).
export function leftoverProcesses(compositor) {
  return processesOfRuntimeDir(compositor.runtimeDir).filter(running);
}

// Ends every process started with XDG_RUNTIME_DIR=`dir`: SIGTERM, then SIGKILL after `grace` ms.
async function endProcessesOf(dir, grace = 3000) {
  let pids = processesOfRuntimeDir(dir).filter(running);
  for (const pid of pids) try { process.kill(pid, 'SIGTERM'); } catch { /* already gone */ }
  try {
    await waitFor(() => (pids = pids.filter(running)).length === 0, { timeout: grace, interval: 50, what: 'the compositor\'s processes to end' });
  } catch {
    for (const pid of pids) try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
    await waitFor(() => pids.filter(running).length === 0, { timeout: 2000, interval: 50, what: 'the compositor\'s processes to die' });
  }
}

// The X servers' socket folder, which a compositor's Xwayland (running as an unprivileged user)
// would otherwise create owned by that user and not world-writable.
function ensureX11SocketFolder() {
  const dir = '/tmp/.X11-unix';
  if (fs.existsSync(dir)) return;
  try {
    fs.mkdirSync(dir, { mode: 0o1777 });
    fs.chmodSync(dir, 0o1777);
  } catch (error) {
    if (error.code !== 'EEXIST') throw error;
  }
}

// What a compositor here cannot do at all (rather than did not manage to).
export class Unsupported extends Error {
  constructor(message) {
    super(message);
    this.name = 'Unsupported';
  }
}

// A PPM (P6) image: `width` × `height` pixels, three bytes each.
export class Image {
  constructor(width, height, data, scale = 1) {
    Object.assign(this, { width, height, data, scale });
  }

  static fromPpm(buffer, scale = 1) {
    // Header: "P6", width, height, maximum value, each after whitespace, then one whitespace byte.
    let offset = 0;
    const token = () => {
      while (/\s/.test(String.fromCharCode(buffer[offset]))) offset++;
      if (buffer[offset] === 0x23) { // a comment runs to the end of its line
        while (buffer[offset] !== 0x0a) offset++;
        return token();
      }
      const start = offset;
      while (offset < buffer.length && !/\s/.test(String.fromCharCode(buffer[offset]))) offset++;
      return buffer.toString('latin1', start, offset);
    };
    if (token() !== 'P6') throw new Error('not a binary PPM image');
    const width = Number(token());
    const height = Number(token());
    const max = Number(token());
    if (max !== 255) throw new Error(`PPM images of maximum ${max} are not read here`);
    const data = buffer.subarray(offset + 1);
    if (data.length < width * height * 3) throw new Error(`the PPM image is short: ${data.length} bytes for ${width}x${height}`);
    return new Image(width, height, data, scale);
  }

  // The image pixel at (x, y) as "#rrggbb".
  rgb(x, y) {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) throw new Error(`(${x}, ${y}) is outside the ${this.width}x${this.height} image`);
    const i = (y * this.width + x) * 3;
    return `#${[0, 1, 2].map((c) => this.data[i + c].toString(16).padStart(2, '0')).join('')}`;
  }

  // The colour at logical (x, y) of the captured region (the image has `scale` pixels per point).
  at(x, y) {
    return this.rgb(Math.floor(x * this.scale), Math.floor(y * this.scale));
  }

  // How many of the image's pixels are `colour`.
  count(colour) {
    let n = 0;
    for (let y = 0; y < this.height; y++) for (let x = 0; x < this.width; x++) if (this.rgb(x, y) === colour) n++;
    return n;
  }
}

// What every compositor here has: a folder, a Wayland socket, maybe an Xwayland, and stop().
class Compositor {
  constructor(name) {
    this.name = name;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), `vellumbar-${name}-`));
    // Whoever runs the compositor must reach its runtime folder below this one.
    fs.chmodSync(this.dir, 0o711);
    this.runtimeDir = path.join(this.dir, 'runtime');
    // Clients' own runtime folder (dconf, GTK's files), apart from the compositor's.
    this.clientRuntimeDir = path.join(this.dir, 'client-runtime');
    fs.mkdirSync(this.clientRuntimeDir, { mode: 0o700 });
    this.socket = null;      // absolute path of the Wayland socket: WAYLAND_DISPLAY accepts one
    this.display = null;     // Xwayland's ":N", when one runs
    this.xauthority = null;  // the cookie file Xwayland asks for, when it asks for one
    this.process = null;
    this.output = '';
    this.pointers = [];
    this.stopped = false;
  }

  // The environment a client of this compositor needs (on top of `base`): DISPLAY only when
  // Xwayland runs, never one left over from the caller's desktop.
  clientEnv(base = process.env) {
    const env = { ...base };
    for (const name of ['DISPLAY', 'XAUTHORITY', 'WAYLAND_SOCKET', 'SWAYSOCK', 'I3SOCK', 'GDK_BACKEND']) delete env[name];
    Object.assign(env, { WAYLAND_DISPLAY: this.socket, XDG_SESSION_TYPE: 'wayland', XDG_RUNTIME_DIR: this.clientRuntimeDir });
    if (this.display) env.DISPLAY = this.display;
    if (this.display && this.xauthority) env.XAUTHORITY = this.xauthority;
    return env;
  }

  // The environment of an X client on this compositor's Xwayland.
  x11Env(base = process.env) {
    if (!this.display) throw new Error(`${this.name} runs no Xwayland`);
    const env = this.clientEnv(base);
    delete env.WAYLAND_DISPLAY;
    env.GDK_BACKEND = 'x11';
    return env;
  }

  launch(command, args, env) {
    this.process = spawn(command, args, { env, cwd: this.dir, stdio: ['ignore', 'pipe', 'pipe'] });
    this.process.stdout.on('data', (d) => (this.output += d));
    this.process.stderr.on('data', (d) => (this.output += d));
    this.exited = new Promise((resolve) => this.process.on('exit', (code, signal) => resolve({ code, signal })));
  }

  // Throws with the compositor's own words when it has ended.
  checkRunning() {
    if (this.process && (this.process.exitCode !== null || this.process.signalCode !== null))
      throw new Error(`${this.name} ended (${this.process.exitCode ?? this.process.signalCode}): ${this.output.slice(-4000)}`);
  }

  // Waits for an X client to be let in on this compositor's Xwayland.
  async xAnswers(timeout = 20000) {
    await waitFor(() => {
      this.checkRunning();
      return spawnSync('xdpyinfo', [], { env: this.x11Env(), stdio: 'ignore' }).status === 0;
    }, { timeout, what: `${this.name}'s Xwayland on ${this.display} to answer` });
  }

  // A virtual pointer on this compositor (see VirtualPointer); ended by stop().
  async pointer(options = {}) {
    const pointer = new VirtualPointer(this, options);
    this.pointers.push(pointer);
    await pointer.ready;
    return pointer;
  }

  async stop() {
    if (this.stopped) return;
    this.stopped = true;
    for (const pointer of this.pointers) await pointer.close();
    if (this.process && this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill('SIGTERM');
      await Promise.race([this.exited, sleep(5000)]);
      if (this.process.exitCode === null && this.process.signalCode === null) {
        this.process.kill('SIGKILL');
        await this.exited;
      }
    }
    await endProcessesOf(this.runtimeDir);
    await this.afterStop?.();
    if (!process.env.KEEP_E2E_TMP) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export class Sway extends Compositor {
  constructor(options) {
    super('sway');
    this.options = options;
  }

  config() {
    const { outputs, background, extraConfig } = this.options;
    // Every output gets a position, left to right unless given: sway moves the outputs it
    // places itself whenever another one appears, which would shift the layout under a test.
    let left = 0;
    const lines = outputs.map((output, i) => {
      const name = output.name ?? `HEADLESS-${i + 1}`;
      const [width] = output.resolution.split('x').map(Number);
      const position = output.position ?? `${left},0`;
      left += Math.ceil(width / output.scale);
      return `output ${name} resolution ${output.resolution} scale ${output.scale} position ${position}`;
    });
    // swaybg paints the background; without it sway leaves its default grey.
    if (background && which('swaybg')) lines.push(`output * bg ${background} solid_color`);
    // No bar, no borders: a window's rectangle in the tree is exactly what it draws.
    lines.push('default_border none', 'default_floating_border none');
    // `force` starts Xwayland now rather than at the first X client, so its display is known
    // and root let in before the test begins.
    lines.push(this.options.xwayland ? 'xwayland force' : 'xwayland disable');
    lines.push(`exec sh ${this.announceScript}`);
    lines.push(...extraConfig);
    return `${lines.join('\n')}\n`;
  }

  get announceScript() {
    return path.join(this.dir, 'announce.sh');
  }

  async start() {
    // As root, sway runs as `user`, who owns its runtime folder; otherwise as ourselves.
    const asRoot = process.getuid() === 0;
    const { uid, gid } = asRoot ? userIds(this.options.user) : { uid: process.getuid(), gid: process.getgid() };
    fs.mkdirSync(this.runtimeDir, { mode: 0o700 });
    if (asRoot) fs.chownSync(this.runtimeDir, uid, gid);
    // Run by sway once its configuration has run: writes the names sway gives its children
    // (and first lets root's X clients in on Xwayland, which admits only its own user).
    fs.writeFileSync(this.announceScript, `${this.options.xwayland ? 'xhost +si:localuser:root > /dev/null || exit 1\n' : ''}\
printf '%s\\n%s\\n%s\\n' "$WAYLAND_DISPLAY" "$SWAYSOCK" "$DISPLAY" > "$XDG_RUNTIME_DIR/ready.tmp"
mv "$XDG_RUNTIME_DIR/ready.tmp" "$XDG_RUNTIME_DIR/ready"
`, { mode: 0o644 });
    const config = path.join(this.dir, 'sway.config');
    fs.writeFileSync(config, this.config(), { mode: 0o644 });
    if (this.options.xwayland) ensureX11SocketFolder();
    // A clean environment: nothing of the caller's desktop (its WAYLAND_DISPLAY would make
    // sway nest in it; its DISPLAY would make Xwayland clients go astray).
    const env = {
      PATH: process.env.PATH ?? '/usr/bin:/bin',
      HOME: this.runtimeDir,
      XDG_RUNTIME_DIR: this.runtimeDir,
      LANG: 'C.UTF-8',
      WLR_BACKENDS: 'headless',
      WLR_LIBINPUT_NO_DEVICES: '1',
      WLR_RENDERER: 'pixman',
      WLR_HEADLESS_OUTPUTS: String(this.options.outputs.length),
    };
    const command = ['sway', '-c', config];
    if (asRoot) {
      // sway will not run as root ("Unable to drop root"): it runs as `user`, without root's groups.
      this.launch('setpriv', [`--reuid=${uid}`, `--regid=${gid}`, '--clear-groups', ...command], env);
    } else {
      this.launch(command[0], command.slice(1), env);
    }
    // The exec line writes the sockets' names once the configuration has run (and, with
    // Xwayland, once root's clients are let in).
    const ready = path.join(this.runtimeDir, 'ready');
    const [wayland, swaysock, display] = await waitFor(() => {
      this.checkRunning();
      return fs.existsSync(ready) && fs.readFileSync(ready, 'utf8').split('\n');
    }, { timeout: 20000, what: 'sway to start' });
    this.socket = path.isAbsolute(wayland) ? wayland : path.join(this.runtimeDir, wayland);
    this.swaysock = swaysock;
    this.display = this.options.xwayland ? display : null;
    await waitFor(() => this.outputs().filter((o) => o.active).length === this.options.outputs.length,
      { timeout: 10000, what: `${this.options.outputs.length} active outputs` });
    if (this.display) await this.xAnswers();
  }

  // Runs swaymsg on this sway and returns its JSON answer parsed. Commands (no -t, or
  // -t command) that sway refuses throw with sway's error text.
  swaymsg(...args) {
    const result = spawnSync('swaymsg', ['-s', this.swaysock, '-r', ...args], { encoding: 'utf8' });
    let answer;
    try {
      answer = JSON.parse(result.stdout);
    } catch {
      throw new Error(`swaymsg ${args.join(' ')}: ${result.stderr || result.stdout || `exit ${result.status}`}`);
    }
    const failed = Array.isArray(answer) && answer.find((entry) => entry && entry.success === false);
    if (failed) throw new Error(`swaymsg ${args.join(' ')}: ${failed.error}`);
    if (result.status !== 0) throw new Error(`swaymsg ${args.join(' ')}: ${result.stderr || result.stdout}`);
    return answer;
  }

  // A sway command (as in its configuration), e.g. command('create_output').
  command(...words) {
    return this.swaymsg(...words);
  }

  outputs() {
    return this.swaymsg('-t', 'get_outputs');
  }

  // Adds a headless output (HEADLESS-N, the next number); returns its name once it is active.
  async addOutput({ timeout = 10000 } = {}) {
    const before = new Set(this.outputs().map((o) => o.name));
    this.command('create_output');
    return waitFor(() => this.outputs().find((o) => !before.has(o.name) && o.active)?.name,
      { timeout, what: 'the new output' });
  }

  // Unplugs output `name` (sway 1.8 on) and waits until get_outputs no longer lists it.
  // sway 1.7 cannot take a headless output away at all: it has no `unplug`, and wlroots
  // 0.15's headless backend refuses to disable an output ("Unsupported output state fields:
  // 0x8"; sway answers success and logs "Failed to commit output"). There this throws
  // an Unsupported error, for a test to skip on.
  async removeOutput(name, { timeout = 10000 } = {}) {
    try {
      this.command('output', name, 'unplug');
    } catch (error) {
      if (/Invalid output subcommand: unplug/.test(error.message))
        throw new Unsupported(`sway ${this.version().human_readable} cannot unplug a headless output (no "output … unplug"), nor disable one (wlroots' headless backend refuses)`);
      throw error;
    }
    await waitFor(() => !this.outputs().some((o) => o.name === name), { timeout, what: `output ${name} to go` });
  }

  version() {
    return this.swaymsg('-t', 'get_version');
  }

  tree() {
    return this.swaymsg('-t', 'get_tree');
  }

  // The smallest rectangle around the active outputs, in logical coordinates.
  layout() {
    const rects = this.outputs().filter((o) => o.active).map((o) => o.rect);
    if (!rects.length) throw new Error('sway has no active output');
    const x = Math.min(...rects.map((r) => r.x));
    const y = Math.min(...rects.map((r) => r.y));
    return {
      x, y,
      width: Math.max(...rects.map((r) => r.x + r.width)) - x,
      height: Math.max(...rects.map((r) => r.y + r.height)) - y,
    };
  }

  // Every client window in the tree, with `content`: where its surface is in the layout.
  windows() {
    const found = [];
    const walk = (node) => {
      if ((node.type === 'con' || node.type === 'floating_con') && node.pid) {
        const { rect, window_rect: inner } = node;
        found.push({ ...node, content: { x: rect.x + inner.x, y: rect.y + inner.y, width: inner.width, height: inner.height } });
      }
      for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child);
    };
    walk(this.tree());
    return found;
  }

  // Waits for a window whose title (or app_id, or X11 class) matches `match` and that has its
  // size; returns it as windows() does.
  async window(match, { timeout = 20000 } = {}) {
    const fits = (text) => text != null && (match instanceof RegExp ? match.test(text) : text === match);
    return waitFor(() => {
      this.checkRunning();
      return this.windows().find((w) => (fits(w.name) || fits(w.app_id) || fits(w.window_properties?.class)) && w.content.width > 0);
    }, { timeout, what: `a window matching ${match}` });
  }

  grim(args, options = {}) {
    return execFileSync('grim', args, { env: { ...process.env, WAYLAND_DISPLAY: this.socket }, maxBuffer: 256 * 1024 * 1024, ...options });
  }

  // A PNG of the layout (or of `region` {x, y, width, height}, logical) at `file`.
  screenshot(file, region) {
    this.grim([...(region ? ['-g', `${region.x},${region.y} ${region.width}x${region.height}`] : []), file]);
    return file;
  }

  // The pixels of `region` (logical) as an Image; `scale` pixels a point (the outputs'
  // greatest scale unless given).
  capture(region, { scale } = {}) {
    const args = ['-t', 'ppm', '-g', `${region.x},${region.y} ${region.width}x${region.height}`];
    if (scale) args.push('-s', String(scale));
    const image = Image.fromPpm(this.grim([...args, '-']));
    image.scale = image.width / region.width;
    return image;
  }

  // The colour at logical (x, y) as "#rrggbb". The pointer's cursor is drawn into the
  // screen's pixels: park it elsewhere before reading where it is.
  pixel(x, y) {
    return this.capture({ x, y, width: 1, height: 1 }).rgb(0, 0);
  }
}

// Starts a headless sway. Options:
//   outputs: a count, or [{resolution: 'WxH', scale, position: 'X,Y'}] (HEADLESS-1, -2, ...);
//   resolution ('1512x982') and scale (1) for outputs that do not say;
//   xwayland (false): start Xwayland at once and let root's X clients in;
//   background ('#ffffff', when swaybg is installed; null for sway's grey);
//   extraConfig: more configuration lines; user ('nobody'): whom sway runs as when we are root.
export async function startSway(options = {}) {
  const { resolution = DEFAULT_RESOLUTION, scale = 1 } = options;
  let outputs = options.outputs ?? 1;
  if (typeof outputs === 'number') outputs = Array.from({ length: outputs }, () => ({}));
  outputs = outputs.map((o) => ({ resolution, scale, ...o }));
  return started(new Sway({
    xwayland: false, background: '#ffffff', extraConfig: [], user: 'nobody', ...options, outputs, scale,
  }));
}

// Starts `compositor`; one that fails to start is stopped, so nothing of it is left behind.
async function started(compositor) {
  try {
    await compositor.start();
  } catch (error) {
    await compositor.stop();
    throw error;
  }
  return compositor;
}

export class Mutter extends Compositor {
  constructor(options) {
    super('mutter');
    this.options = options;
  }

  async start() {
    const { width, height, xwayland } = this.options;
    fs.mkdirSync(this.runtimeDir, { mode: 0o700 });
    const env = {
      PATH: process.env.PATH ?? '/usr/bin:/bin',
      HOME: this.runtimeDir,
      XDG_RUNTIME_DIR: this.runtimeDir,
      XDG_CONFIG_HOME: path.join(this.runtimeDir, 'config'),
      XDG_DATA_HOME: path.join(this.runtimeDir, 'data'),
      LANG: 'C.UTF-8',
      // Settings in memory: no dconf service activated on the bus, none left behind.
      GSETTINGS_BACKEND: 'memory',
      NO_AT_BRIDGE: '1',
    };
    // mutter wants a session bus (its D-Bus interfaces); a private one, ended with it.
    const bus = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], { env, encoding: 'utf8' })
      .trim().split('\n');
    this.busAddress = bus[0];
    this.busPid = Number(bus[1]);
    env.DBUS_SESSION_BUS_ADDRESS = this.busAddress;
    const command = ['mutter', '--headless', '--wayland', '--virtual-monitor', `${width}x${height}`];
    if (!xwayland) command.push('--no-x11');
    if (xwayland) {
      // mutter will not start Xwayland when /tmp/.X11-unix belongs to anyone but root or
      // itself, and an unprivileged Xwayland (sway's) may have made it. In a mount namespace of
      // its own it gets a fresh one; X clients outside reach its Xwayland by the abstract
      // socket, which does not live in the file system.
      if (process.getuid() !== 0) throw new Error('mutter with Xwayland needs root here (a private /tmp/.X11-unix)');
      this.launch('unshare', ['--mount', '--propagation', 'private', '--', 'sh', '-c',
        'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$@"', 'sh', ...command], env);
    } else {
      this.launch(command[0], command.slice(1), env);
    }
    // mutter names its displays in its log.
    const wayland = await waitFor(() => {
      this.checkRunning();
      const match = this.output.match(/Using Wayland display name '([^']+)'/);
      return match && fs.existsSync(path.join(this.runtimeDir, match[1])) && match[1];
    }, { timeout: 20000, what: 'mutter\'s Wayland display' });
    this.socket = path.join(this.runtimeDir, wayland);
    if (xwayland) {
      this.display = await waitFor(() => {
        this.checkRunning();
        return this.output.match(/Using public X11 display (:\d+)/)?.[1];
      }, { timeout: 20000, what: 'mutter\'s X11 display' });
      this.xauthority = await waitFor(() => {
        const cookie = fs.readdirSync(this.runtimeDir).find((name) => name.startsWith('.mutter-Xwaylandauth.'));
        return cookie && path.join(this.runtimeDir, cookie);
      }, { timeout: 20000, what: 'mutter\'s Xwayland cookie' });
      await this.xAnswers();
    }
  }

  async afterStop() {
    if (this.busPid && processAlive(this.busPid)) {
      process.kill(this.busPid, 'SIGTERM');
      await waitFor(() => !running(this.busPid), { timeout: 3000, interval: 50, what: 'mutter\'s bus to end' })
        .catch(() => process.kill(this.busPid, 'SIGKILL'));
    }
  }

  // gdbus on mutter's private bus, e.g. gdbus('introspect', '--dest', 'org.gnome.Mutter.RemoteDesktop', ...).
  gdbus(command, ...args) {
    return execFileSync('gdbus', [command, '--session', ...args], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.busAddress }, encoding: 'utf8',
    }).trim();
  }

  screenshot() {
    throw new Unsupported('mutter offers no screen capture to a test: no wlroots screencopy for grim, its ScreenCast needs PipeWire, and its rootless Xwayland has no root window to read');
  }

  pixel() {
    return this.screenshot();
  }

  capture() {
    return this.screenshot();
  }

  // Its RemoteDesktop interface moves the pointer only relatively without a screen cast
  // (see README.md); no virtual-pointer protocol.
  async pointer() {
    throw new Unsupported('mutter has no virtual-pointer protocol');
  }
}

// Starts a headless mutter with one virtual monitor of width × height; with `xwayland`
// (the default) its Xwayland, reachable with clientEnv()'s DISPLAY and XAUTHORITY.
export async function startMutter({ width = 1512, height = 982, xwayland = true } = {}) {
  return started(new Mutter({ width, height, xwayland }));
}

// A pointer of wlroots' virtual-pointer protocol, driven through pointer_client: each step
// resolves once the compositor has handled it. Positions are in the layout's logical
// coordinates (those of swaymsg's rectangles), whatever the outputs' scale.
export class VirtualPointer {
  constructor(compositor, { output } = {}) {
    this.compositor = compositor;
    this.output = output;  // an output's name: absolute motion then spans that output alone
    this.client = spawn(pointerClientPath, output ? [output] : [], {
      env: { ...process.env, WAYLAND_DISPLAY: compositor.socket }, stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.lines = [];
    this.waiters = [];
    this.errors = '';
    let partial = '';
    this.client.stdout.on('data', (d) => {
      partial += d;
      const lines = partial.split('\n');
      partial = lines.pop();
      for (const line of lines) (this.waiters.shift() ?? ((l) => this.lines.push(l)))(line);
    });
    this.client.stderr.on('data', (d) => (this.errors += d));
    this.exited = new Promise((resolve) => this.client.on('exit', (code, signal) => {
      this.exit = { code, signal };
      for (const waiter of this.waiters.splice(0)) waiter(null);
      resolve(this.exit);
    }));
    this.client.on('error', (error) => (this.errors += error.message));
    this.ready = this.nextLine().then((line) => {
      if (line !== 'ready') throw new Error(`the pointer client did not start: ${line ?? ''} ${this.errors}`);
    });
  }

  nextLine(timeout = 10000) {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    if (this.exit) return Promise.resolve(null);
    let timer;
    return Promise.race([
      new Promise((resolve) => this.waiters.push(resolve)),
      new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`the pointer client did not answer: ${this.errors}`)), timeout); }),
    ]).finally(() => clearTimeout(timer));
  }

  // Sends one command and waits for its "ok"; returns what follows it.
  async send(command) {
    if (this.exit) throw new Error(`the pointer client has ended: ${this.errors}`);
    const answer = this.nextLine();
    this.client.stdin.write(`${command}\n`);
    const line = await answer;
    if (line !== 'ok' && !line?.startsWith('ok ')) throw new Error(`pointer "${command}": ${line ?? `the client ended: ${this.errors}`}`);
    return line.slice(3);
  }

  // The names of the outputs the compositor offers its clients now (wl_output globals).
  async clientOutputs() {
    return (await this.send('outputs')).split(' ').filter(Boolean);
  }

  // Puts the pointer at logical (x, y) of the layout (of its output, with `output`).
  async move(x, y) {
    let box;
    if (this.output) {
      const output = this.compositor.outputs().find((o) => o.name === this.output);
      if (!output) throw new Error(`no output ${this.output}`);
      box = output.rect;
    } else {
      box = this.compositor.layout();
    }
    const [px, py] = [Math.round(x - box.x), Math.round(y - box.y)];
    if (px < 0 || py < 0 || px > box.width || py > box.height) throw new Error(`(${x}, ${y}) is outside ${JSON.stringify(box)}`);
    await this.send(`move ${px} ${py} ${box.width} ${box.height}`);
  }

  // Moves the pointer by (dx, dy) logical pixels.
  motion(dx, dy) {
    return this.send(`motion ${dx} ${dy}`);
  }

  down(button) {
    return this.send(button === undefined ? 'down' : `down ${button}`);
  }

  up(button) {
    return this.send(button === undefined ? 'up' : `up ${button}`);
  }

  click(button) {
    return this.send(button === undefined ? 'click' : `click ${button}`);
  }

  async close() {
    if (!this.exit) {
      this.client.stdin.end();
      await Promise.race([this.exited, sleep(3000)]);
      if (!this.exit) {
        this.client.kill('SIGKILL');
        await this.exited;
      }
    }
  }
}

export { here as waylandDir };
