// The overlay's web process killed under the running program (as a crash or an out-of-memory
// kill would end it): the page is loaded again in a new process and the notch works again;
// while no page draws the overlay it takes no pointer at all, even with the pointer resting on
// the notch; and a page that keeps ending is given up after a few times, said once, with the
// overlay left click-through.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { overlaySession, MAIN_PAGE, waitFor } from './notch_session.mjs';

const session = overlaySession({ screen: '1512x982x24', permission: true });
// At scale 1 the screen's centre is x 756; a Mac15,3 notch zone reaches 37 pixels down.
const ON_NOTCH = [756, 20];
const AWAY = [756, 600];
const WHOLE_OVERLAY = [[0, 0, 520, 146]];

// The program's web processes (the pages of all its windows share one).
function webProcesses() {
  return fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).filter((pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      return parent === session.program.pid && name.startsWith('WebKitWebProc');
    } catch {
      return false;  // ended meanwhile
    }
  }).map(Number);
}

async function killWebProcess() {
  const [pid] = await waitFor(() => { const all = webProcesses(); return all.length ? all : undefined; }, { what: 'a web process' });
  process.kill(pid, 'SIGKILL');
  return pid;
}

const crashLines = () => session.stderr.match(/^web process of window "main" ended \(crashed\)$/gm)?.length ?? 0;

async function pageAnswersAgain(killed) {
  await waitFor(async () => {
    const live = webProcesses();
    if (!live.length || live.includes(killed)) return false;
    return (await session.evaluate(MAIN_PAGE, 'document.readyState', { timeout: 2000 })) === 'complete';
  }, { timeout: 20000, what: 'the page in a new web process' });
}

test('the killed page is loaded again in a new process; until then the open overlay takes no pointer', async () => {
  session.movePointer(...ON_NOTCH);
  await session.notchHoveredCount(1);
  await waitFor(() => JSON.stringify(session.inputShape(session.overlay)) === JSON.stringify(WHOLE_OVERLAY),
    { timeout: 5000, what: 'the open overlay to take clicks' });

  const killed = await killWebProcess();
  await waitFor(() => crashLines() === 1, { timeout: 10000, what: `the crash on standard error (${session.stderr})` });
  // The pointer still rests on the notch, so the tracker opens it again at once; the overlay
  // stays click-through all the same while no page draws it, until the new page has loaded.
  await waitFor(() => session.inputShape(session.overlay).length === 0, { timeout: 5000, what: 'click-through with no page' });
  session.disconnect();
  await pageAnswersAgain(killed);
  assert.equal(session.exit, null, 'the program keeps running');

  // The new page hears the notch again (the tracker opened it for the pointer resting there
  // once the page was back): away and back onto it.
  await session.recordNotchHovered();
  session.movePointer(...AWAY);
  await waitFor(async () => (await session.notchHovered()).some((e) => e.payload === false), { what: 'the new page to hear the notch close' });
  session.movePointer(...ON_NOTCH);
  await waitFor(async () => (await session.notchHovered()).some((e) => e.payload === true), { what: 'the new page to hear the notch open' });
  await waitFor(() => JSON.stringify(session.inputShape(session.overlay)) === JSON.stringify(WHOLE_OVERLAY),
    { timeout: 5000, what: 'the open overlay to take clicks again' });
  session.movePointer(...AWAY);
});

test('a page that keeps ending is given up, said once, and the overlay stays click-through', async () => {
  // One end so far; three more within the minute make four, one more than is loaded again.
  for (let end = 2; end <= 4; end++) {
    const killed = await killWebProcess();
    await waitFor(() => crashLines() === end, { timeout: 10000, what: `end ${end} on standard error` });
    session.disconnect();
    if (end < 4) await pageAnswersAgain(killed);
  }
  const givenUp = /^the page of window "main" ended 4 times within 60 s; it is not loaded again$/m;
  await waitFor(() => givenUp.test(session.stderr), { timeout: 5000, what: `the page given up (${session.stderr})` });
  // The pointer on the notch opens it in the tracker (every 100 ms), but no page answers for the
  // overlay, so it takes nothing: watched over fifteen of the tracker's polls.
  session.movePointer(...ON_NOTCH);
  const until = Date.now() + 1500;
  while (Date.now() < until) assert.deepEqual(session.inputShape(session.overlay), [], 'the overlay took clicks with no page');
  assert.equal(webProcesses().length, 0, 'no page was loaded again');
  assert.equal(session.exit, null, 'the program keeps running');
  assert.equal(session.stderr.match(new RegExp(givenUp.source, 'gm'))?.length, 1);
});
