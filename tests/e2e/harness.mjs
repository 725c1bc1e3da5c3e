// End-to-end harness: runs the real build/vellumbar on a private virtual X display and
// talks to its pages through WebKit's own remote inspector.
//
// Usage (node 20 with --experimental-websocket, for the global WebSocket):
//
//   import { Session } from './harness.mjs';
//   const session = new Session();                       // free display and port, picked at start
//   try {
//     session.fake('sysctl', 'echo "hw.model: Mac15,3"');  // fake programs first on PATH
//     await session.start();                               // Xvfb, D-Bus, the program
//     const text = await session.evaluate('vellumbar://localhost/', 'document.title');
//     const calls = session.calls('sysctl');               // each fake records its arguments
//   } finally {
//     await session.stop();                                // ends everything it started
//   }
//
// Each session picks a free display number (Xvfb -displayfd) and a free inspector port
// when it starts, so tests, benchmarks and a running program never collide.
// Options: display and inspectorPort (only to pin them), screen ("1280x800x24"), gdkScale, compositor (xcompmgr,
// which paints the desktop behind windows mid-grey), trayWatcher (a StatusNotifierWatcher
// on the private bus, see trayItems(), trayMenu(), trayClick()), notifications (dunst on the private bus), env (extra variables for
// the program), program (defaults to build/vellumbar), home (a HOME to reuse), beforeProgram
// (an async function given the session once the display and the bus are up, to start
// desktop services such as media players before the program).
// Everything lives in one temporary folder, removed by stop() unless KEEP_E2E_TMP is set.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
const python = '/usr/bin/python3';  // Debian's, which has python3-gi
const trayHost = path.join(here, 'tray_host.py');
export const defaultProgram = process.env.VELLUMBAR_BINARY ?? path.join(repoRoot, 'build', 'vellumbar');
// The page the program was built with: its build folder's frontend/dist (frontend/CMakeLists.txt).
export const builtPage = path.join(path.dirname(defaultProgram), 'frontend', 'dist');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it returns a value other than undefined/false, or fails after `timeout` ms.
export async function waitFor(probe, { timeout = 20000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let lastError;
  while (Date.now() < end) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false && value !== null) return value;
    } catch (error) {
      lastError = error;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
}

// A TCP port on 127.0.0.1 that nothing listens on right now, picked by the system.
// Why a test that needs Xorg with the dummy driver cannot run here, or null when it can.
export function dummyXorgSkipReason() {
  if (process.getuid?.() !== 0) return 'Xorg with the dummy driver starts only as root';
  if (!fs.existsSync('/usr/lib/xorg/modules/drivers/dummy_drv.so')) return 'the Xorg dummy driver is not installed';
  return null;
}

// Why a test cannot mount a small tmpfs here (with `options`, e.g. "ro"), or false when it can:
// the same mount, tried once and taken down again.
export function tmpfsMountSkipReason(options = '') {
  if (process.getuid?.() !== 0) return 'mounting a tmpfs needs root';
  const probe = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-mount-probe-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', [options, 'size=16k'].filter(Boolean).join(','), 'tmpfs', probe], { stdio: 'ignore' });
    execFileSync('umount', [probe]);
    return false;
  } catch {
    return 'this system does not let the test mount a tmpfs';
  } finally {
    fs.rmdirSync(probe);
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function processAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export class Session {
  constructor(options = {}) {
    this.options = { screen: '1280x800x24', ...options, program: options.program ?? defaultProgram };
    this.tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-e2e-'));
    this.home = options.home ?? path.join(this.tmp, 'home');
    this.fakeDir = path.join(this.tmp, 'fakes');
    this.callDir = path.join(this.tmp, 'calls');
    this.runtimeDir = path.join(this.tmp, 'runtime');
    for (const dir of [this.home, this.fakeDir, this.callDir]) fs.mkdirSync(dir, { recursive: true });
    fs.mkdirSync(this.runtimeDir, { recursive: true, mode: 0o700 });
    this.children = [];  // started helpers, ended in reverse order
    this.stdout = '';
    this.stderr = '';
    this.exit = null;    // {code, signal} once the program has ended
    this.sockets = new Map();
    this.nextId = 1;
  }

  get displayName() {
    if (this.options.display === undefined) throw new Error('the display is known only once the session has started');
    return `:${this.options.display}`;
  }

  // Writes an executable fake program `name`, first on the program's PATH. Every call
  // records its arguments in calls/<name>.log, then runs `body` (sh) with them.
  fake(name, body = 'exit 0') {
    const log = path.join(this.callDir, `${name}.log`);
    // Plain sh, so a fake costs no interpreter start: arguments end with \037, calls with \036.
    const script = `#!/bin/sh
{ for arg in "$@"; do printf '%s\\037' "$arg"; done; printf '\\036'; } >> '${log}'
${body}
`;
    const file = path.join(this.fakeDir, name);
    fs.writeFileSync(file, script, { mode: 0o755 });
    return file;
  }

  // The argument lists of every call of fake `name`, in order.
  calls(name) {
    const log = path.join(this.callDir, `${name}.log`);
    if (!fs.existsSync(log)) return [];
    return fs.readFileSync(log, 'utf8').split('\x1e').slice(0, -1).map((call) => call.split('\x1f').slice(0, -1));
  }

  // A variable that `env` sets to undefined is taken out of the helper's environment.
  helper(command, args, env = {}, stdio = ['ignore', 'pipe', 'pipe']) {
    const merged = Object.fromEntries(Object.entries({ ...process.env, ...env }).filter(([, value]) => value !== undefined));
    const child = spawn(command, args, { env: merged, stdio });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    child.output = () => output;
    this.children.push(child);
    return child;
  }

  async startDisplay() {
    if (this.xvfb) return;  // started early by the test, to set the display up first
    if (this.options.display !== undefined) return this.startPinnedDisplay();
    if (this.options.server === 'xorg-dummy') return this.startDummyXorg();
    // Xvfb picks the first free display number itself and writes it to fd 3 once it
    // listens. -noreset: the server stays up when its last client leaves, so a client
    // connecting at that moment is never turned away.
    await this.startAnnouncingServer('Xvfb', ['-screen', '0', this.options.screen, '-nolisten', 'tcp', '-noreset'], 10000);
  }

  // Starts an X server with -displayfd 3 and waits until it has written the display number it
  // picked and answers there.
  async startAnnouncingServer(program, args, timeout) {
    this.xvfb = this.helper(program, ['-displayfd', '3', ...args], {}, ['ignore', 'pipe', 'pipe', 'pipe']);
    let announced = '';
    this.xvfb.stdio[3].on('data', (d) => (announced += d));
    this.options.display = await waitFor(() => {
      if (this.xvfb.exitCode !== null) throw new Error(`${program} ended: ${this.xvfb.output()}`);
      return /\n/.test(announced) && Number(announced.trim());
    }, { timeout, what: `${program} to pick a display` });
    await this.displayAnswers();
  }

  // Xorg with the dummy video driver instead of Xvfb, for tests that change monitors at run
  // time: its outputs take RandR mode, position and primary changes, which Xvfb refuses.
  // Xorg starts only as root here (dummyXorgSkipReason says why not otherwise).
  async startDummyXorg() {
    const config = path.join(this.tmp, 'xorg-dummy.conf');
    fs.writeFileSync(config, `Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2560
  EndSubSection
EndSection
`);
    await this.startAnnouncingServer('Xorg', ['-config', config, '-logfile', path.join(this.tmp, 'xorg.log'),
      '-nolisten', 'tcp', '-noreset'], 20000);
  }

  // A display number the caller chose (the display option).
  async startPinnedDisplay() {
    const n = this.options.display;
    const lock = `/tmp/.X${n}-lock`;
    if (fs.existsSync(lock)) {
      // A lock left by a crashed server of our own display number; a live one is an error.
      const pid = Number(fs.readFileSync(lock, 'utf8').trim());
      if (pid && processAlive(pid)) throw new Error(`display :${n} is already in use (pid ${pid})`);
      fs.rmSync(lock, { force: true });
      fs.rmSync(`/tmp/.X11-unix/X${n}`, { force: true });
    }
    this.xvfb = this.helper('Xvfb', [this.displayName, '-screen', '0', this.options.screen, '-nolisten', 'tcp', '-noreset']);
    await waitFor(() => fs.existsSync(`/tmp/.X11-unix/X${n}`), { timeout: 10000, what: `Xvfb on :${n}` });
    await this.displayAnswers();
  }

  async displayAnswers() {
    await waitFor(() => {
      try {
        execFileSync('xdpyinfo', ['-display', this.displayName], { stdio: 'ignore' });
        return true;
      } catch {
        return false;
      }
    }, { timeout: 10000, what: 'the display to answer' });
  }

  async startBus() {
    const out = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], {
      encoding: 'utf8',
    }).trim().split('\n');
    this.busAddress = out[0];
    this.busPid = Number(out[1]);
  }

  environment() {
    const env = { ...process.env };
    // A developer's Wayland session (WAYLAND_DISPLAY, XDG_SESSION_TYPE) would change how the program
    // sees the pointer and posts keys; the private display is a plain X11 one.
    for (const name of ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'WAYLAND_DISPLAY', 'XDG_SESSION_TYPE', 'GDK_SCALE', 'GDK_BACKEND'])
      delete env[name];
    Object.assign(env, {
      DISPLAY: this.displayName,
      HOME: this.home,
      XDG_RUNTIME_DIR: this.runtimeDir,
      DBUS_SESSION_BUS_ADDRESS: this.busAddress,
      PATH: `${this.fakeDir}:${process.env.PATH}`,
      NO_AT_BRIDGE: '1',
      // WebKit's own variable: serves the remote inspector to the tests.
      WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${this.options.inspectorPort}`,
    });
    if (this.options.gdkScale) env.GDK_SCALE = String(this.options.gdkScale);
    return { ...env, ...(this.options.env ?? {}) };
  }

  // Starts the display, the bus, the optional desktop helpers and the program.
  async start() {
    if (!this.options.inspectorPort) this.options.inspectorPort = await freePort();
    await this.startDisplay();
    await this.startBus();
    const desktop = { DISPLAY: this.displayName, DBUS_SESSION_BUS_ADDRESS: this.busAddress };
    if (this.options.compositor) {
      execFileSync('xsetroot', ['-display', this.displayName, '-solid', 'white']);
      this.helper('xcompmgr', ['-d', this.displayName], desktop);
    }
    if (this.options.trayWatcher) {
      // A stand-in for the desktop's tray host, on the private bus (tray_host.py).
      this.watcher = this.helper(python, [trayHost, 'watch'], desktop);
      await waitFor(() => this.watcher.output().includes('watcher ready'), { timeout: 10000, what: 'the tray watcher' });
    }
    if (this.options.notifications) {
      // Every Notify call on the private bus, as dbus-monitor prints it.
      this.notificationMonitor = this.helper('dbus-monitor', ['--session', "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"], desktop);
      this.helper('dunst', [], { ...desktop, HOME: this.home });
      await waitFor(() => {
        try {
          execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus.GetNameOwner', 'string:org.freedesktop.Notifications'], { env: { ...process.env, ...desktop }, stdio: 'ignore' });
          return true;
        } catch {
          return false;
        }
      }, { timeout: 10000, what: 'the notification daemon' });
    }
    if (this.options.beforeProgram) await this.options.beforeProgram(this);
    this.startedAt = Date.now();
    this.program = spawn(this.options.program, [], { env: this.environment(), cwd: this.tmp, stdio: ['ignore', 'pipe', 'pipe'] });
    this.program.stdout.on('data', (d) => (this.stdout += d));
    this.program.stderr.on('data', (d) => (this.stderr += d));
    this.exited = new Promise((resolve) => this.program.on('exit', (code, signal) => resolve((this.exit = { code, signal }))));
  }

  // The text dbus-monitor printed for the Notify calls so far (needs `notifications`).
  notifications() {
    return this.notificationMonitor ? this.notificationMonitor.output() : '';
  }

  // The tray items registered with the watcher so far: [{name, path}] (needs `trayWatcher`).
  trayItems() {
    if (!this.watcher) return [];
    return [...this.watcher.output().matchAll(/^item (\S+) (\S+)$/gm)].map(([, name, objectPath]) => ({ name, path: objectPath }));
  }

  // The labels of the first tray item's menu, mnemonics removed (needs `trayWatcher`).
  trayMenu() {
    return JSON.parse(this.trayHost('menu'));
  }

  // Chooses the entry `label` of the first tray item's menu, as a click on it does.
  trayClick(label) {
    this.trayHost('click', label);
  }

  trayHost(command, ...args) {
    const [item] = this.trayItems();
    if (!item) throw new Error('no tray item has registered');
    return execFileSync(python, [trayHost, command, item.name, item.path, ...args], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.busAddress }, encoding: 'utf8',
    });
  }

  // Runs gdbus on the session's private bus and returns its output, e.g.
  // gdbus('call', '--dest', name, '--object-path', path, '--method', 'org.freedesktop.DBus.Properties.GetAll', 'org.kde.StatusNotifierItem').
  gdbus(command, ...args) {
    return execFileSync('gdbus', [command, '--session', ...args], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.busAddress }, encoding: 'utf8',
    }).trim();
  }

  // Resolves with {code, signal} when the program ends, or fails after `timeout` ms.
  async waitForExit(timeout = 10000) {
    return Promise.race([this.exited, sleep(timeout).then(() => { throw new Error('the program did not end'); })]);
  }

  // The inspector's targets: [{title, url, socket}].
  async targets() {
    const response = await fetch(`http://127.0.0.1:${this.options.inspectorPort}/`);
    const html = await response.text();
    const rows = [...html.matchAll(/class="targetname">(.*?)<\/div><div class="targeturl">(.*?)<\/div>.*?ws=' \+ window\.location\.host \+ '([^']+)'/g)];
    return rows.map(([, title, url, socket]) => ({ title, url, socket }));
  }

  // The target whose title or address equals `match` (a text) or matches it (a RegExp).
  async target(match, timeout = 20000) {
    const fits = (t) => (match instanceof RegExp ? match.test(t.title) || match.test(t.url) : t.title === match || t.url === match);
    return waitFor(async () => {
      if (this.exit) throw new Error(`the program ended (${JSON.stringify(this.exit)}): ${this.stderr}`);
      return (await this.targets()).find(fits);
    }, { timeout, what: `an inspectable page matching ${match}` });
  }

  async connect(socketPath) {
    if (this.sockets.has(socketPath)) return this.sockets.get(socketPath);
    const ws = new WebSocket(`ws://127.0.0.1:${this.options.inspectorPort}${socketPath}`);
    const connection = { ws, pending: new Map(), targetId: null, onEvent: null };
    const ready = new Promise((resolve, reject) => {
      ws.onerror = () => reject(new Error(`cannot connect to the inspector at ${socketPath}`));
      ws.onmessage = (message) => {
        const data = JSON.parse(message.data);
        if (data.method === 'Target.targetCreated') {
          connection.targetId = data.params.targetInfo.targetId;
          resolve();
        } else if (data.method === 'Target.dispatchMessageFromTarget') {
          const inner = JSON.parse(data.params.message);
          // Events the page's inspector sends on its own (no id) go to whoever listens.
          if (inner.method && inner.id === undefined) connection.onEvent?.(inner);
          const waiter = connection.pending.get(inner.id);
          if (waiter) {
            connection.pending.delete(inner.id);
            waiter(inner);
          }
        }
      };
    });
    await Promise.race([ready, sleep(10000).then(() => { throw new Error('the inspector announced no target'); })]);
    this.sockets.set(socketPath, connection);
    return connection;
  }

  // Sends one inspector command to the page behind `connection` and returns its result.
  async send(connection, method, params, timeout = 20000) {
    const id = this.nextId++;
    const answer = new Promise((resolve) => connection.pending.set(id, resolve));
    connection.ws.send(JSON.stringify({
      id,
      method: 'Target.sendMessageToTarget',
      params: { targetId: connection.targetId, message: JSON.stringify({ id, method, params }) },
    }));
    // The bound's timer is cleared once answered, so it never keeps the test process alive.
    let timer;
    const bound = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`no answer to ${method}`)), timeout); });
    const inner = await Promise.race([answer, bound]).finally(() => clearTimeout(timer));
    if (inner.error) throw new Error(`inspector error: ${inner.error.message}`);
    return inner.result;
  }

  // Evaluates `expression` in the main world of the page matching `match` (see target())
  // and returns its value (JSON-like values come back by value); promises are awaited.
  // A thrown error or a rejection fails with its text.
  async evaluate(match, expression, { timeout = 20000 } = {}) {
    const target = await this.target(match, timeout);
    const connection = await this.connect(target.socket);
    // WebKit's Runtime.evaluate does not await promises itself: evaluate to a promise,
    // then await it by its object id.
    const evaluated = await this.send(connection, 'Runtime.evaluate', { expression: `Promise.resolve((${expression}))` }, timeout);
    if (evaluated.wasThrown) throw new Error(`page error: ${evaluated.result.description}`);
    const awaited = await this.send(connection, 'Runtime.awaitPromise', { promiseObjectId: evaluated.result.objectId, returnByValue: true }, timeout);
    if (awaited.wasThrown) throw new Error(`page error: ${awaited.result.description ?? JSON.stringify(awaited.result.value)}`);
    return awaited.result.value;
  }

  // Like evaluate(), for expressions whose value is any JSON value: it crosses the
  // inspector as JSON text (objects returned by value can arrive empty).
  async evaluateJson(match, expression, options) {
    const text = await this.evaluate(match, `Promise.resolve(${expression}).then((value) => JSON.stringify(value === undefined ? null : value))`, options);
    return JSON.parse(text);
  }

  // Calls `cmd` with `args` through the bridge from the page matching `match`, like the
  // page's client does, and returns the reply {id, ok, value | error}.
  call(match, cmd, args = {}, options) {
    return this.evaluateJson(match, callExpression(cmd, args), options);
  }

  // Makes the call without waiting for its reply (for calls that close their own page).
  async callWithoutReply(match, cmd, args = {}) {
    const detail = JSON.stringify({ id: `no-wait-${this.nextId++}`, cmd, args });
    // Sent a moment later, so the inspector's answer leaves before the page may go.
    await this.evaluate(match, `(setTimeout(() => document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: ${JSON.stringify(detail)} })), 100), true)`);
  }

  // A screenshot of the whole display as PNG, at `file`.
  screenshot(file) {
    execFileSync('/usr/bin/import', ['-display', this.displayName, '-window', 'root', file]);
    return file;
  }

  // The colour of the screen pixel at (x, y) as "#rrggbb".
  pixel(x, y) {
    const text = execFileSync('/usr/bin/import', ['-display', this.displayName, '-window', 'root', '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'], { encoding: 'utf8' });
    const match = text.match(/#([0-9A-Fa-f]{6})/);
    if (!match) throw new Error(`cannot read the pixel at ${x},${y}: ${text}`);
    return `#${match[1].toLowerCase()}`;
  }

  // Runs xdotool on the session's display and returns its output.
  xdotool(...args) {
    return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: this.displayName }, encoding: 'utf8' }).trim();
  }

  // Closes the connections to the pages' inspectors (the program keeps running).
  disconnect() {
    for (const { ws } of this.sockets.values()) ws.close();
    this.sockets.clear();
  }

  // Ends the program (if it still runs) and everything else the session started.
  async stop() {
    this.disconnect();
    if (this.program && !this.exit) {
      this.program.kill('SIGTERM');
      await Promise.race([this.exited, sleep(3000)]);
      if (!this.exit) this.program.kill('SIGKILL');
      await Promise.race([this.exited, sleep(2000)]);
    }
    const running = (child) => child.exitCode === null && child.signalCode === null;
    for (const child of this.children.reverse()) if (running(child)) child.kill('SIGTERM');
    // The display number and the files are free for the next session only once they have ended.
    await waitFor(() => !this.children.some(running), { timeout: 5000, interval: 50, what: 'the helpers to end' })
      .catch(() => this.children.filter(running).forEach((child) => child.kill('SIGKILL')));
    if (this.busPid && processAlive(this.busPid)) process.kill(this.busPid, 'SIGTERM');
    if (!process.env.KEEP_E2E_TMP) fs.rmSync(this.tmp, { recursive: true, force: true });
  }
}

// Main-world script that calls the bridge exactly as the page's client does and
// resolves with the reply object {id, ok, value | error}.
export function callExpression(cmd, args = {}, id = Math.floor(Math.random() * 1e9)) {
  return `new Promise((resolve) => {
    const id = ${JSON.stringify(id)};
    const onReply = (event) => {
      const reply = JSON.parse(event.detail);
      if (reply.id !== id) return;
      document.removeEventListener('vellumbar:reply', onReply);
      resolve(reply);
    };
    document.addEventListener('vellumbar:reply', onReply);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: ${JSON.stringify(cmd)}, args: ${JSON.stringify(args)} }) }));
  })`;
}
