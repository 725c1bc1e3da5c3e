// How the real build/vellumbar ends around its session: the signals of a logout or Ctrl+C,
// the session bus and the X server ending under it. Every end removes the tray icon's folder
// and says what was lost.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Session, waitFor } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
const IDENTIFIER = 'com.vellumbar.dev';

const sessions = [];
after(async () => {
  for (const session of sessions.reverse()) {
    await session.stop();
  }
});

function newSession(options = {}) {
  const session = new Session(options);
  session.fake('sysctl', 'echo "hw.model: Mac15,3"');
  sessions.push(session);
  return session;
}

// The tray icon's folder of the running program in `parent`.
const iconFolder = (session, parent = session.runtimeDir) => path.join(parent, `${IDENTIFIER}-${session.program.pid}`);

const output = (session) => session.stdout + session.stderr;
const linesMatching = (text, pattern) => text.split('\n').filter((line) => pattern.test(line));

async function startedWithTray(session, parent) {
  await session.start();
  await session.target(PAGE, 60000);
  const folder = iconFolder(session, parent);
  await waitFor(() => fs.existsSync(path.join(folder, 'tray-icon.png')), { what: `the tray icon in ${folder}` });
  return folder;
}

// The ends from outside: what is done to the running program, its status, and the one line it
// writes on standard error (null: none).
const ends = [
  { name: 'SIGTERM, as at logout', act: (s) => s.program.kill('SIGTERM'), code: 0, line: null },
  { name: 'SIGINT, as Ctrl+C', act: (s) => s.program.kill('SIGINT'), code: 0, line: null },
  {
    name: 'the session bus ends', act: (s) => process.kill(s.busPid, 'SIGKILL'), code: 1,
    line: /^Lost the session bus \(its connection closed: .+\); ending$/,
  },
  {
    name: 'the X server ends', act: (s) => s.xvfb.kill('SIGKILL'), code: 1,
    line: /^Lost the display \(the X server :\d+ closed the connection\); ending$/,
  },
];

for (const end of ends) {
  test(`${end.name}: the program ends with status ${end.code} and removes its tray folder`, async () => {
    const session = newSession();
    const folder = await startedWithTray(session);
    end.act(session);
    const exit = await session.waitForExit(10000);
    assert.deepEqual(exit, { code: end.code, signal: null }, output(session));
    assert.equal(fs.existsSync(folder), false, `${folder} is left`);
    const lost = linesMatching(session.stderr, /^Lost /);
    assert.equal(lost.length, end.line ? 1 : 0, session.stderr);
    if (end.line) assert.match(lost[0], end.line);
  });
}
