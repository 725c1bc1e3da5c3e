// The Wayland harness itself: headless sway at scale 1 and 2 (grim's pixels where the tree
// says a window is; the virtual pointer's enter, motion, clicks and leave as the window sees
// them), outputs added at run time, sway's Xwayland, headless mutter, and WaylandSession's
// environment for the program. A plain GTK window (pointer_witness.py) stands in for the
// program, which needs its Wayland backend to run here.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { waitFor } from '../harness.mjs';
import { Unsupported, leftoverProcesses, startMutter, startSway, waylandDir } from './compositor.mjs';
import { WaylandSession } from './wayland_session.mjs';

const python = '/usr/bin/python3';  // Debian's, which has python3-gi
const witnessScript = path.join(waylandDir, 'pointer_witness.py');
const isRoot = process.getuid() === 0;

// A pointer_witness.py window on `env`'s display; its printed lines, awaitable.
function startWitness(env, { title, width, height, colour }) {
  const child = spawn(python, [witnessScript, title, String(width), String(height), colour], {
    env: { ...env, NO_AT_BRIDGE: '1' }, stdio: ['pipe', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (err += d));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return {
    // The pointer's lines (enter, motion, leave, press, release) so far.
    pointerLines: () => out.split('\n').filter((line) => /^(enter|motion|leave|press|release)\b/.test(line)),
    async line(pattern, what = String(pattern)) {
      try {
        return await waitFor(() => {
          if (child.exitCode !== null) throw new Error(`the window ended: ${err}`);
          return out.split('\n').find((line) => pattern.test(line));
        }, { timeout: 20000, what: `the window to print ${what}` });
      } catch (error) {
        throw new Error(`${error.message} (it printed ${JSON.stringify(out)}; ${err})`);
      }
    },
    async close() {
      child.stdin.end();
      await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
      if (child.exitCode === null) child.kill('SIGKILL');
      await exited;
    },
  };
}

// Waits until the window's lines after the first `from` are exactly `expected`.
async function pointerLinesBecome(witness, from, expected) {
  await waitFor(() => witness.pointerLines().length >= from + expected.length, { timeout: 10000, what: JSON.stringify(expected) })
    .catch((error) => { throw new Error(`${error.message} (saw ${JSON.stringify(witness.pointerLines().slice(from))})`); });
  assert.deepEqual(witness.pointerLines().slice(from), expected);
}

async function assertStoppedClean(compositor) {
  await compositor.stop();
  assert.deepEqual(leftoverProcesses(compositor), [], 'a process the compositor started still runs');
  assert.equal(fs.existsSync(compositor.dir), process.env.KEEP_E2E_TMP ? true : false);
}

// Where sway puts a floating window: a whole logical pixel, odd on purpose, so that a
// scale mistake shows as a shift.
const PLACE = { x: 301, y: 203 };
// (By title: an X window has no app_id.)
const floating = ['for_window [title="^witness$"] floating enable'];

async function placedWindow(sway, title, width, height) {
  await sway.window(title);
  sway.command(`[title="^${title}$"]`, 'move', 'position', String(PLACE.x), String(PLACE.y));
  return waitFor(() => {
    const window = sway.windows().find((w) => w.name === title);
    const c = window?.content;
    return c && c.x === PLACE.x && c.y === PLACE.y && c.width === width && c.height === height && window;
  }, { timeout: 10000, what: `${title} at ${PLACE.x},${PLACE.y}, ${width}x${height}` })
    .catch((error) => { throw new Error(`${error.message} (windows: ${JSON.stringify(sway.windows().map((w) => [w.name, w.content]))})`); });
}

describe('headless sway', () => {
  for (const scale of [1, 2]) {
    test(`at scale ${scale}: the window's colour is where the tree says, and the virtual pointer enters, moves, clicks and leaves it`, async () => {
      const sway = await startSway({ scale, extraConfig: floating });
      let witness;
      try {
        const output = sway.outputs()[0];
        assert.equal(output.scale, scale);
        assert.deepEqual(output.rect, { x: 0, y: 0, width: 1512 / scale, height: 982 / scale });

        const [width, height, colour] = [120, 80, '#d02060'];
        witness = startWitness({ ...sway.clientEnv(), GDK_BACKEND: 'wayland' }, { title: 'witness', width, height, colour });
        await witness.line(/^display GdkWaylandDisplay$/, 'that it is a Wayland client');
        const { content } = await placedWindow(sway, 'witness', width, height);

        // The colour fills exactly the window's rectangle, `scale` pixels to the point; the
        // background shows one pixel outside every edge.
        const background = sway.pixel(5, 5);
        if (spawnSync('sh', ['-c', 'command -v swaybg'], { stdio: 'ignore' }).status === 0) assert.equal(background, '#ffffff');
        assert.notEqual(background, colour);
        const margin = 2;
        await waitFor(() => sway.pixel(content.x + 1, content.y + 1) === colour, { timeout: 10000, what: 'the window to be drawn' });
        const image = sway.capture({ x: content.x - margin, y: content.y - margin, width: width + 2 * margin, height: height + 2 * margin });
        assert.equal(image.scale, scale);
        assert.equal(image.count(colour), width * height * scale * scale);
        const [left, top] = [margin * scale, margin * scale];
        const [right, bottom] = [left + width * scale - 1, top + height * scale - 1];
        for (const [x, y] of [[left, top], [right, top], [left, bottom], [right, bottom]]) assert.equal(image.rgb(x, y), colour, `pixel ${x},${y}`);
        for (const [x, y] of [[left - 1, top], [left, top - 1], [right + 1, bottom], [right, bottom + 1]]) assert.equal(image.rgb(x, y), background, `pixel ${x},${y}`);

        // The pointer, in the layout's logical coordinates; the window reports its own.
        const pointer = await sway.pointer();
        await pointer.move(content.x + 40, content.y + 30);
        await pointerLinesBecome(witness, 0, ['enter 40 30']);
        await pointer.move(content.x + 41, content.y + 31);
        await pointerLinesBecome(witness, 1, ['motion 41 31']);
        await pointer.click();
        await pointerLinesBecome(witness, 2, ['press 1 41 31', 'release 1 41 31']);
        await pointer.down();
        await pointer.move(content.x + width - 1, content.y + height - 1);
        await pointer.up();
        await pointerLinesBecome(witness, 4, ['press 1 41 31', `motion ${width - 1} ${height - 1}`, `release 1 ${width - 1} ${height - 1}`]);
        await pointer.move(content.x + width + 20, content.y);
        await pointerLinesBecome(witness, 7, ['leave']);
        await assert.rejects(pointer.move(1512 / scale + 1, 0), /outside/);
      } finally {
        await witness?.close();
        await assertStoppedClean(sway);
      }
    });
  }

  test('an output made at run time is in get_outputs and offered to clients, and a pointer maps onto it', async (t) => {
    const sway = await startSway({ extraConfig: floating });
    let witness;
    try {
      const pointer = await sway.pointer();
      assert.deepEqual(await pointer.clientOutputs(), ['HEADLESS-1']);
      const name = await sway.addOutput();
      assert.equal(name, 'HEADLESS-2');
      const added = sway.outputs().find((o) => o.name === name);
      assert.equal(added.active, true);
      assert.equal(added.rect.x, 1512, 'the new output is placed to the right of the first');
      assert.deepEqual((await pointer.clientOutputs()).sort(), ['HEADLESS-1', 'HEADLESS-2']);
      assert.equal(sway.layout().width, 1512 + added.rect.width);

      // A pointer mapped onto the new output: its absolute motion spans that output alone, so
      // it lands in a window there only when the mapping holds.
      const [x, y, width, height] = [added.rect.x + 101, 57, 120, 80];
      witness = startWitness({ ...sway.clientEnv(), GDK_BACKEND: 'wayland' }, { title: 'witness', width, height, colour: '#d0a020' });
      await sway.window('witness');
      sway.command('[title="^witness$"]', 'move', 'absolute', 'position', String(x), String(y));
      await waitFor(() => {
        const c = sway.windows().find((w) => w.name === 'witness')?.content;
        return c && c.x === x && c.y === y;
      }, { timeout: 10000, what: `the window at ${x},${y}` });
      await waitFor(() => sway.pixel(x + 60, y + 40) === '#d0a020', { timeout: 10000, what: 'the window drawn on the new output' });
      const mapped = await sway.pointer({ output: name });
      await mapped.move(x + 20, y + 10);
      await pointerLinesBecome(witness, 0, ['enter 20 10']);

      await t.test('unplugging it takes it away', async (st) => {
        try {
          await sway.removeOutput(name);
        } catch (error) {
          if (!(error instanceof Unsupported)) throw error;
          // Still there, to clients too: sway claims success for "disable" and fails to commit.
          assert.deepEqual((await pointer.clientOutputs()).sort(), ['HEADLESS-1', 'HEADLESS-2']);
          st.skip(error.message);
          return;
        }
        assert.deepEqual(sway.outputs().map((o) => o.name), ['HEADLESS-1']);
        assert.deepEqual(await pointer.clientOutputs(), ['HEADLESS-1']);
      });
    } finally {
      await witness?.close();
      await assertStoppedClean(sway);
    }
  });

  test('Xwayland: root\'s X clients are let in, and both the virtual pointer and XTest reach an X window', async () => {
    const sway = await startSway({ xwayland: true, extraConfig: floating });
    let witness;
    try {
      assert.match(sway.display, /^:\d+$/);
      const info = spawnSync('xdpyinfo', [], { env: sway.x11Env(), encoding: 'utf8' });
      assert.equal(info.status, 0, info.stderr);
      assert.match(info.stdout, new RegExp(`name of display:\\s+${sway.display}\\b`));

      const [width, height] = [120, 80];
      witness = startWitness(sway.x11Env(), { title: 'witness', width, height, colour: '#2060d0' });
      await witness.line(/^display GdkX11Display$/, 'that it is an X client');
      const window = await placedWindow(sway, 'witness', width, height);
      assert.equal(window.shell, 'xwayland');
      const { content } = window;
      // Xwayland's pointer starts mid-screen, so the window may see it enter when it maps
      // there: count from now.
      await witness.line(/^mapped /);

      const pointer = await sway.pointer();
      await pointer.move(content.x + width + 20, content.y);
      let from = witness.pointerLines().length;
      await pointer.move(content.x + 10, content.y + 20);
      await pointer.move(content.x + 11, content.y + 21);
      await pointer.click();
      await waitFor(() => witness.pointerLines().slice(from).includes('release 1 11 21'), { timeout: 10000, what: 'the click through Xwayland' });
      const seen = witness.pointerLines().slice(from);
      assert.ok(seen.includes('enter 10 20'), JSON.stringify(seen));
      assert.ok(seen.includes('motion 11 21'), JSON.stringify(seen));
      assert.ok(seen.includes('press 1 11 21'), JSON.stringify(seen));

      // XTest moves Xwayland's own pointer: X windows see it (the compositor's cursor stays).
      from = witness.pointerLines().length;
      const xdotool = (...args) => spawnSync('xdotool', args, { env: sway.x11Env(), encoding: 'utf8' });
      assert.equal(xdotool('mousemove', String(content.x + 30), String(content.y + 40)).status, 0);
      assert.equal(xdotool('click', '1').status, 0);
      await waitFor(() => witness.pointerLines().slice(from).includes('release 1 30 40'), { timeout: 10000, what: 'the XTest click' });
      assert.ok(witness.pointerLines().slice(from).includes('motion 30 40'), JSON.stringify(witness.pointerLines().slice(from)));
    } finally {
      await witness?.close();
      const display = sway.display;
      await assertStoppedClean(sway);
      assert.equal(fs.existsSync(`/tmp/.X${display.slice(1)}-lock`), false, 'Xwayland left its lock file');
    }
  });
});

describe('headless mutter', () => {
  test('runs; its Xwayland takes X clients with the cookie it wrote, and a Wayland window maps', { skip: isRoot ? false : 'mutter\'s Xwayland needs a private /tmp/.X11-unix here, which needs root (a mount namespace)' }, async () => {
    const mutter = await startMutter({ width: 1280, height: 800 });
    let witness;
    try {
      assert.match(mutter.display, /^:\d+$/);
      assert.match(path.basename(mutter.xauthority), /^\.mutter-Xwaylandauth\./);
      const info = spawnSync('xdpyinfo', [], { env: mutter.x11Env(), encoding: 'utf8' });
      assert.equal(info.status, 0, info.stderr);
      assert.match(info.stdout, /dimensions:\s+1280x800 pixels/);
      // Without the cookie it is turned away: the cookie is what lets the program in.
      const { XAUTHORITY, ...withoutCookie } = mutter.x11Env();
      assert.ok(XAUTHORITY);
      assert.notEqual(spawnSync('xdpyinfo', [], { env: { ...withoutCookie, XAUTHORITY: '/dev/null' }, stdio: 'ignore' }).status, 0);

      witness = startWitness({ ...mutter.clientEnv(), GDK_BACKEND: 'wayland' }, { title: 'witness', width: 120, height: 80, colour: '#20d060' });
      await witness.line(/^display GdkWaylandDisplay$/, 'that it is a Wayland client');
      await witness.line(/^mapped 120 80$/, 'that it mapped');
      assert.throws(() => mutter.pixel(0, 0), Unsupported);
    } finally {
      await witness?.close();
      await assertStoppedClean(mutter);
    }
  });
});

describe('WaylandSession', () => {
  // The "program" is the witness window, started as the harness starts the program.
  function witnessProgram(session, title) {
    const file = path.join(session.tmp, 'witness-program');
    fs.writeFileSync(file, `#!/bin/sh\nexec ${python} '${witnessScript}' ${title} 100 60 '#60d020'\n`, { mode: 0o755 });
    session.options.program = file;
  }

  async function programPrints(session, text) {
    await waitFor(() => session.stdout.includes(text), { timeout: 20000, what: `the program to print "${text}"` })
      .catch((error) => { throw new Error(`${error.message} (it printed ${JSON.stringify(session.stdout)}; ${session.stderr})`); });
  }

  function programEnvironment(session) {
    const entries = fs.readFileSync(`/proc/${session.program.pid}/environ`, 'utf8').split('\0').filter(Boolean);
    return Object.fromEntries(entries.map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]));
  }

  for (const xwayland of [false, true]) {
    test(`the program runs on sway at scale 2 ${xwayland ? 'with' : 'without'} Xwayland, with WAYLAND_DISPLAY${xwayland ? ' and DISPLAY' : ' and no DISPLAY'}`, async () => {
      const session = new WaylandSession({ scale: 2, xwayland, swayConfig: floating, env: { NO_AT_BRIDGE: '1' } });
      try {
        witnessProgram(session, 'witness');
        await session.start();
        await programPrints(session, 'mapped 100 60');
        assert.match(session.stdout, /^display GdkWaylandDisplay$/m);
        const env = programEnvironment(session);
        assert.equal(env.WAYLAND_DISPLAY, session.compositor.socket);
        assert.ok(path.isAbsolute(env.WAYLAND_DISPLAY));
        assert.equal(env.XDG_SESSION_TYPE, 'wayland');
        assert.equal(env.XDG_RUNTIME_DIR, session.runtimeDir);
        assert.equal(env.DBUS_SESSION_BUS_ADDRESS, session.busAddress);
        if (xwayland) assert.equal(env.DISPLAY, session.compositor.display);
        else assert.equal(env.DISPLAY, undefined);

        const { content } = await placedWindow(session.compositor, 'witness', 100, 60);
        await waitFor(() => session.pixel(content.x + 50, content.y + 30) === '#60d020', { timeout: 10000, what: 'the program\'s window on screen' });
        const pointer = await session.pointer();
        await pointer.move(content.x + 50, content.y + 30);
        await programPrints(session, 'enter 50 30');
      } finally {
        await session.stop();
      }
      assert.deepEqual(leftoverProcesses(session.compositor), []);
      assert.equal(session.program.exitCode !== null || session.program.signalCode !== null, true);
    });
  }
});
