// The real build/vellumbar under Xvfb, driven through its real stored page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { Session, builtPage, freePort, sleep, waitFor } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
// A port of this machine on which an outside server listens, picked free in before().
let OUTSIDE_PORT;
// HOME outlives the first session: the last test starts the program again on it.
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-e2e-home-'));
const session = new Session({ notifications: true, compositor: true, home });
let outside;            // an HTTP server that no page may reach
const outsideHits = [];

before(async () => {
  session.fake('sysctl', 'echo "hw.model: Mac15,3"');
  session.fake('xdg-open');
  outside = http.createServer((request, response) => {
    outsideHits.push(request.url);
    // Readable from any origin, so only the page's policy can keep a page from it.
    response.setHeader('Access-Control-Allow-Origin', '*');
    if (request.url.startsWith('/foreign.js')) {
      response.setHeader('Content-Type', 'text/javascript');
      return response.end('window.__foreignRan = true;');
    }
    response.end('<p>outside</p>');
  });
  await new Promise((resolve) => outside.listen(0, '127.0.0.1', resolve));
  OUTSIDE_PORT = outside.address().port;
  await session.start();
  await session.target(PAGE);
});

after(async () => {
  await session.stop();
  outside.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('the main window shows the entry page from the stored files', async () => {
  assert.equal(await session.evaluate(PAGE, 'location.href'), PAGE);
  assert.equal(await session.evaluate(PAGE, 'document.getElementById("root") !== null'), true);
  // The page's module scripts (loaded with crossorigin) ran: importing them again resolves
  // from the module map, and would reject had their load failed.
  const modules = await session.evaluateJson(PAGE, `Promise.all([...document.querySelectorAll('script[type=module]')].map((s) => import(s.src).then(() => s.getAttribute('src'))))`);
  assert.ok(modules.length >= 1 && modules.every((src) => src.startsWith('/assets/')), JSON.stringify(modules));
  const served = await session.evaluate(PAGE, 'fetch("/index.html").then((r) => r.text())');
  assert.equal(served, fs.readFileSync(path.join(builtPage, 'index.html'), 'utf8'));
});

test('every stored file is answered byte for byte with its content type', async () => {
  const dist = builtPage;
  const files = fs.readdirSync(dist, { recursive: true }).filter((f) => fs.statSync(path.join(dist, f)).isFile());
  assert.ok(files.length >= 2, 'the build stored the page and its script');
  const answers = await session.evaluateJson(PAGE, `Promise.all(${JSON.stringify(files.map((f) => '/' + f))}.map(async (p) => {
    const response = await fetch(p);
    const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
    return { path: p, type: response.headers.get('content-type'),
             sha: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') };
  }))`);
  for (const answer of answers) {
    const expected = crypto.createHash('sha256').update(fs.readFileSync(path.join(dist, answer.path))).digest('hex');
    assert.equal(answer.sha, expected, answer.path);
    if (answer.path.endsWith('.js')) assert.match(answer.type, /^text\/javascript/);
    if (answer.path.endsWith('.html')) assert.match(answer.type, /^text\/html/);
  }
});

test('the main window is transparent where its page draws nothing', async () => {
  const id = session.xdotool('search', '--onlyvisible', '--name', '^vellumbar$').split('\n')[0];
  const geometry = Object.fromEntries(session.xdotool('getwindowgeometry', '--shell', id).split('\n').map((l) => l.split('=')));
  const [x, y] = [Number(geometry.X), Number(geometry.Y)];
  // The set-up hook has made it the 520 × 146 notch overlay.
  const [width, height] = [Number(geometry.WIDTH), Number(geometry.HEIGHT)];
  assert.deepEqual([width, height], [520, 146]);
  // A page that paints its background and one opaque square, then nothing at all.
  await session.evaluate(PAGE, `(() => {
    const square = document.createElement('div');
    square.id = 'e2e-square';
    square.style.cssText = 'position:fixed;left:0;top:0;width:100px;height:100px;background:#ff0000';
    document.body.appendChild(square);
    document.documentElement.style.background = 'transparent';
    document.body.style.background = 'transparent';
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));
  })()`);
  await waitFor(() => session.pixel(x + 50, y + 50) === '#ff0000', { what: 'the square to be drawn' });
  const desktop = session.pixel(1270, 790);  // outside the window (the screen is 1280 x 800)
  assert.ok(x + width < 1270 && y + height < 790, 'the window leaves the corner free');
  assert.notEqual(desktop, '#ffffff');
  assert.notEqual(desktop, '#000000');
  assert.equal(session.pixel(x + 400, y + 120), desktop);
  assert.equal(session.pixel(x + width - 10, y + height - 10), desktop);
  await session.evaluate(PAGE, `(document.getElementById('e2e-square').remove(), document.documentElement.style.background = '', document.body.style.background = '', true)`);
});

test('routes and unknown paths get the page document', async () => {
  const index = fs.readFileSync(path.join(builtPage, 'index.html'), 'utf8');
  for (const route of ['/settings', '/setup', '/no/such/file.txt']) {
    const answer = await session.evaluateJson(PAGE, `fetch(${JSON.stringify(route)}).then(async (r) => ({ type: r.headers.get('content-type'), text: await r.text() }))`);
    assert.equal(answer.text, index, route);
    assert.match(answer.type, /^text\/html/);
  }
});

test('a command call round-trips with its reply', async () => {
  const reply = await session.call(PAGE, 'get_model_id');
  assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: 'hw.model: Mac15,3' });
  assert.deepEqual(session.calls('sysctl').at(-1), ['hw.model']);
});

test('unknown commands and bad arguments are rejected with their errors', async () => {
  const cases = [
    ['get_model', {}, 'command get_model not found'],
    ['close', {}, 'command close not found'],
    ['set_music_app', { app: 5 }, 'invalid args `app` for command `set_music_app`: expected a string, found a number'],
    ['set_music_app', {}, 'invalid args `app` for command `set_music_app`: missing required key app'],
    ['plugin:window|no_such_op', {}, 'command plugin:window|no_such_op not found'],
  ];
  for (const [cmd, args, error] of cases) {
    const reply = await session.call(PAGE, cmd, args);
    assert.deepEqual({ ok: reply.ok, error: reply.error }, { ok: false, error }, cmd);
  }
});

test('malformed calls get one error reply and leave the bridge working', async () => {
  const replies = await session.evaluateJson(PAGE, `new Promise((resolve) => {
    const seen = [];
    const onReply = (event) => { seen.push(JSON.parse(event.detail)); if (seen.length === 3) resolve(seen); };
    document.addEventListener('vellumbar:reply', onReply);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: 'not json at all' }));
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id: 'x1', args: {} }) }));
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id: 'x2', cmd: 'get_model_id', args: 7 }) }));
  })`);
  const byId = Object.fromEntries(replies.map((r) => [String(r.id), r]));
  assert.equal(byId.null.ok, false);
  assert.match(byId.null.error, /malformed call/);
  assert.match(byId.x1.error, /"cmd" must be a text/);
  assert.match(byId.x2.error, /invalid args for command `get_model_id`/);
  assert.equal((await session.call(PAGE, 'get_model_id')).ok, true);
});

test('a call with lone surrogates settles with its id, each surrogate read as U+FFFD', async () => {
  const replies = await session.evaluateJson(PAGE, `Promise.all(['\\ud800', 'a\\udfffb', '\\ud83d\\ude00'].map((text, n) => new Promise((resolve) => {
    const id = 'lone-' + n + '\\ud800';
    const onReply = (event) => {
      const reply = JSON.parse(event.detail);
      if (reply.id !== id.replace('\\ud800', '\\ufffd')) return;
      document.removeEventListener('vellumbar:reply', onReply);
      resolve(reply);
    };
    document.addEventListener('vellumbar:reply', onReply);
    document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: 'plugin:event|emit', args: { event: 'e2e-text', payload: text } }) }));
  })))`);
  assert.deepEqual(replies.map((r) => [r.id, r.ok]), [['lone-0\ufffd', true], ['lone-1\ufffd', true], ['lone-2\ufffd', true]]);
});

test('granted plugin operations work and an ungranted one is refused', async () => {
  const name = await session.call(PAGE, 'plugin:app|name');
  assert.deepEqual({ ok: name.ok, value: name.value }, { ok: true, value: 'vellumbar' });
  const size = await session.call(PAGE, 'plugin:window|inner_size');
  assert.equal(size.ok, true);
  assert.ok(size.value.width > 0 && size.value.height > 0);
  const refused = await session.call(PAGE, 'plugin:window|set_title', { title: 'changed' });
  assert.equal(refused.ok, false);
  assert.equal(refused.error, 'plugin:window|set_title not allowed on window "main"');
  assert.equal((await session.call(PAGE, 'plugin:window|title')).value, 'vellumbar');
  const update = await session.call(PAGE, 'plugin:updater|check');
  assert.deepEqual({ ok: update.ok, error: update.error }, { ok: false, error: 'updates are not configured: no update endpoint is set' });
});

test('window operations refuse numbers the windowing system does not accept, and the program keeps running', async () => {
  const before = await session.call(PAGE, 'plugin:window|inner_size');
  for (const [op, args, error] of [
    ['set_size', { width: 1e9, height: 100 }, /width of 1000000000 points is more than the windowing system accepts/],
    ['set_size', { width: 100, height: 32768 }, /height of 32768 points/],
    ['set_size', { width: 0, height: 100 }, /width must be at least 1/],
    ['set_position', { x: 1e12, y: 0 }, /x of 1000000000000 is outside what the windowing system accepts/],
    ['set_position', { x: 0, y: -40000 }, /y of -40000 is outside/],
  ]) {
    const refused = await session.call(PAGE, `plugin:window|${op}`, args);
    assert.equal(refused.ok, false, `${op} ${JSON.stringify(args)}`);
    assert.match(refused.error, error);
  }
  assert.equal(session.exit, null);
  assert.deepEqual((await session.call(PAGE, 'plugin:window|inner_size')).value, before.value);
});

test('a window acts on itself only: the setup page cannot close or move the main window', async () => {
  const SETUP = 'vellumbar://localhost/setup';
  for (const op of ['close', 'set_position', 'inner_size']) {
    const refused = await session.call(SETUP, `plugin:window|${op}`, { label: 'main', x: 0, y: 0 });
    assert.equal(refused.ok, false, op);
    assert.equal(refused.error, `plugin:window|${op}: window "setup" may not act on window "main": a window acts on itself unless a grant names the other window`);
  }
  const own = await session.call(SETUP, 'plugin:window|inner_size', { label: 'setup' });
  assert.equal(own.ok, true);
  assert.equal(await session.evaluate(PAGE, 'location.href'), PAGE);
});

test('an event emitted by a page reaches the listeners, in order', async () => {
  const received = await session.evaluateJson(PAGE, `(async () => {
    const call = (cmd, args) => new Promise((resolve) => {
      const id = Math.random();
      const onReply = (e) => { const r = JSON.parse(e.detail); if (r.id === id) { document.removeEventListener('vellumbar:reply', onReply); resolve(r); } };
      document.addEventListener('vellumbar:reply', onReply);
      document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd, args }) }));
    });
    const got = [];
    document.addEventListener('vellumbar:event', (e) => { const m = JSON.parse(e.detail); if (m.event === 'e2e-ping') got.push(m.payload); });
    await call('plugin:event|emit', { event: 'e2e-ping', payload: 'before listening' });
    await call('plugin:event|listen', { event: 'e2e-ping' });
    for (let i = 0; i < 5; i++) await call('plugin:event|emit', { event: 'e2e-ping', payload: { n: i, text: 'é"\\u2028' } });
    await call('plugin:event|emit_to', { target: 'main', event: 'e2e-ping', payload: 'to main' });
    await call('plugin:event|emit_to', { target: 'settings', event: 'e2e-ping', payload: 'to settings' });
    await new Promise((r) => setTimeout(r, 300));
    await call('plugin:event|unlisten', { event: 'e2e-ping' });
    await call('plugin:event|emit', { event: 'e2e-ping', payload: 'after unlisten' });
    await new Promise((r) => setTimeout(r, 300));
    return got;
  })()`);
  assert.deepEqual(received, [0, 1, 2, 3, 4].map((n) => ({ n, text: 'é"\u2028' })).concat(['to main']));
});

test('no frame reaches the bridge but the program\'s own top-level page', async () => {
  assert.equal(await session.evaluate(PAGE, 'typeof window.webkit?.messageHandlers?.vellumbar'), 'undefined');
  const frame = await session.evaluateJson(PAGE, `new Promise((resolve) => {
    const iframe = document.createElement('iframe');
    iframe.src = '/index.html';
    iframe.onload = () => {
      const inner = iframe.contentWindow;
      let replied = false;
      inner.document.addEventListener('vellumbar:reply', () => { replied = true; });
      inner.document.dispatchEvent(new inner.CustomEvent('vellumbar:call', { detail: JSON.stringify({ id: 1, cmd: 'get_model_id', args: {} }) }));
      setTimeout(() => resolve({ handler: typeof inner.webkit?.messageHandlers?.vellumbar, replied }), 1000);
    };
    document.body.appendChild(iframe);
  })`);
  assert.deepEqual(frame, { handler: 'undefined', replied: false });
});

test('navigation away from the program\'s pages is refused', async () => {
  const before = session.calls('xdg-open').length;
  await session.evaluate(PAGE, `(() => {
    const iframe = document.createElement('iframe');
    iframe.src = 'http://127.0.0.1:${OUTSIDE_PORT}/frame';
    document.body.appendChild(iframe);
    setTimeout(() => { location.href = 'http://127.0.0.1:${OUTSIDE_PORT}/top'; }, 100);
    return true;
  })()`);
  await sleep(1500);
  assert.equal(await session.evaluate(PAGE, 'location.href'), PAGE);
  assert.deepEqual(outsideHits, []);
  // An empty document is no page of the program's either: it would blank the window.
  for (const away of ["location.href = 'about:blank'", "location.replace('about:blank')", "location.href = 'about:srcdoc'"]) {
    await session.evaluate(PAGE, `(setTimeout(() => { ${away}; }, 50), true)`);
    await sleep(500);
    assert.equal(await session.evaluate(PAGE, 'location.href'), PAGE, away);
  }
  assert.equal(session.calls('xdg-open').length, before);
});

test('the page policy keeps foreign scripts, eval, inline scripts and foreign connections out', async () => {
  const hitsBefore = outsideHits.length;
  const outcome = await session.evaluateJson(PAGE, `(async () => {
    const outcome = {};
    outcome.script = await new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = 'http://127.0.0.1:${OUTSIDE_PORT}/foreign.js';
      script.onload = () => resolve('loaded');
      script.onerror = () => resolve('refused');
      document.head.appendChild(script);
    });
    outcome.ran = window.__foreignRan === true;
    try { outcome.fetched = await (await fetch('http://127.0.0.1:${OUTSIDE_PORT}/data')).text(); } catch (error) { outcome.fetched = 'refused'; }
    const inline = document.createElement('script');
    inline.textContent = 'window.__inlineRan = true;';
    document.head.appendChild(inline);
    outcome.inline = window.__inlineRan === true;
    try { outcome.eval = window.eval('1 + 1'); } catch (error) { outcome.eval = error.name; }
    try { outcome.fn = new Function('return 2')(); } catch (error) { outcome.fn = error.name; }
    const own = await fetch('/index.html');
    outcome.ownFetch = own.status;
    outcome.policy = own.headers.get('Content-Security-Policy');
    return outcome;
  })()`);
  assert.deepEqual({ ...outcome, policy: undefined }, {
    script: 'refused', ran: false, fetched: 'refused', inline: false, eval: 'EvalError', fn: 'EvalError', ownFetch: 200, policy: undefined,
  });
  assert.match(outcome.policy, /script-src 'self' vellumbar:\/\/localhost;/);
  assert.match(outcome.policy, /connect-src 'self' vellumbar:\/\/localhost;/);
  assert.deepEqual(outsideHits.slice(hitsBefore), []);
});

// A real click (xdotool) on a link that covers the whole window.
async function clickLink(href) {
  await session.evaluate(PAGE, `(() => {
    document.getElementById('e2e-link')?.remove();
    const link = document.createElement('a');
    link.id = 'e2e-link';
    link.href = ${JSON.stringify(href)};
    link.target = '_blank';
    link.textContent = 'link';
    link.style.cssText = 'position:fixed;inset:0;display:block;background:#888;z-index:99999';
    document.body.appendChild(link);
    return true;
  })()`);
  // The notch overlay is click-through until hovered, and 520 × 146 points.
  await session.call(PAGE, 'plugin:window|set_ignore_cursor_events', { ignore: false });
  await sleep(200);
  const id = session.xdotool('search', '--onlyvisible', '--name', '^vellumbar$').split('\n')[0];
  session.xdotool('mousemove', '--window', id, '100', '50', 'click', '1');
  await sleep(300);
}

test('a _blank link to the outside opens the system handler, never a web view', async () => {
  const before = session.calls('xdg-open').length;
  const pagesBefore = (await session.targets()).length;  // the main page, and "Setup" on a first run
  for (const href of ['https://example.com/feedback?subject=Hi', 'mailto:help@example.com?subject=Suggestion', 'file:///etc/passwd', '/settings'])
    await clickLink(href);
  await waitFor(() => session.calls('xdg-open').length >= before + 2, { what: 'xdg-open calls' });
  await sleep(500);
  assert.deepEqual(session.calls('xdg-open').slice(before), [['https://example.com/feedback?subject=Hi'], ['mailto:help@example.com?subject=Suggestion']]);
  assert.equal((await session.targets()).length, pagesBefore, 'no new page was opened');
  assert.equal(await session.evaluate(PAGE, 'location.href'), PAGE);
  await session.evaluate(PAGE, `(document.getElementById('e2e-link').remove(), true)`);
});

test('the shell plugin opens only http(s), mailto and tel addresses', async () => {
  const before = session.calls('xdg-open').length;
  assert.equal((await session.call(PAGE, 'plugin:shell|open', { path: 'tel:+15551234' })).ok, true);
  const refused = await session.call(PAGE, 'plugin:shell|open', { path: 'file:///etc/passwd' });
  assert.equal(refused.ok, false);
  assert.match(refused.error, /only http, https, mailto and tel/);
  assert.deepEqual(session.calls('xdg-open').slice(before), [['tel:+15551234']]);
});

test('the page\'s Notification interface shows a desktop notification', async () => {
  assert.equal(await session.evaluate(PAGE, 'Notification.permission'), 'granted');
  await session.evaluate(PAGE, `(new Notification('Pomodoro', { body: 'Time for a break' }), true)`);
  const shown = await waitFor(() => session.notifications().includes('Time for a break') && session.notifications(),
    { what: 'the Notify call on the session bus' });
  assert.match(shown, /string "Pomodoro"/);
  assert.match(shown, /string "Time for a break"/);
});

test('the notification plugin notifies through the desktop\'s service', async () => {
  assert.equal((await session.call(PAGE, 'plugin:notification|is_permission_granted')).value, true);
  const reply = await session.call(PAGE, 'plugin:notification|notify', { options: { title: 'Break over', body: 'Back to work' } });
  assert.deepEqual({ ok: reply.ok, value: reply.value }, { ok: true, value: null });
  await waitFor(() => session.notifications().includes('Back to work'), { what: 'the Notify call' });
  const bad = await session.call(PAGE, 'plugin:notification|notify', { options: { body: 'no title' } });
  assert.equal(bad.ok, false);
});

// Starts a dialog operation from the page without waiting, closes the dialog as a user
// would with `key`, and returns the page's reply.
async function answerDialog(op, args, key) {
  await session.evaluate(PAGE, `(window.__dialog = ${callExpressionText(op, args)}, true)`);
  const id = await waitFor(() => {
    try { return session.xdotool('search', '--onlyvisible', '--name', `^${args.title}$`).split('\n')[0]; } catch { return false; }
  }, { what: `the "${args.title}" dialog` });
  // No window manager here to activate it: focus it, then type as a user would (XTEST).
  await sleep(300);
  session.xdotool('windowfocus', '--sync', id);
  session.xdotool('key', key);
  return session.evaluateJson(PAGE, 'window.__dialog');
}
const callExpressionText = (cmd, args) => `new Promise((resolve) => {
  const id = 'dialog-' + Math.random();
  const onReply = (e) => { const r = JSON.parse(e.detail); if (r.id === id) { document.removeEventListener('vellumbar:reply', onReply); resolve(r); } };
  document.addEventListener('vellumbar:reply', onReply);
  document.dispatchEvent(new CustomEvent('vellumbar:call', { detail: JSON.stringify({ id, cmd: ${JSON.stringify(cmd)}, args: ${JSON.stringify(args)} }) }));
})`;

test('dialogs answer when the user closes them', async () => {
  const confirmed = await answerDialog('plugin:dialog|confirm', { message: 'Really?', title: 'E2E confirm', okLabel: 'Yes please' }, 'Escape');
  assert.deepEqual({ ok: confirmed.ok, value: confirmed.value }, { ok: true, value: false });
  const shown = await answerDialog('plugin:dialog|message', { message: 'Done.', title: 'E2E message' }, 'Escape');
  assert.deepEqual({ ok: shown.ok, value: shown.value }, { ok: true, value: null });
  const cancelled = await answerDialog('plugin:dialog|open', { title: 'E2E open', multiple: true }, 'Escape');
  assert.deepEqual({ ok: cancelled.ok, value: cancelled.value }, { ok: true, value: null });
});

test('process exit ends the program at once with the given status, keeping local storage', async () => {
  await session.evaluate(PAGE, `(localStorage.setItem('music_app', '"SPOTIFY"'), true)`);
  await session.callWithoutReply(PAGE, 'plugin:process|exit', { code: 7 });
  const { code } = await session.waitForExit(10000);
  assert.equal(code, 7);
  await session.stop();
  const again = new Session({ home });
  try {
    await again.start();
    assert.equal(await again.evaluate(PAGE, `localStorage.getItem('music_app')`), '"SPOTIFY"');
    assert.ok(fs.existsSync(path.join(home, '.local', 'share', 'com.vellumbar.dev', 'localstorage')));
  } finally {
    await again.stop();
  }
});
