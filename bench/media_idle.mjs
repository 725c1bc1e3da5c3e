// Benchmark: what following the player costs while nothing changes, for each media
// backend. A player holds a paused track; the program runs with the permission recorded
// and nothing else happens.
//
//   node --experimental-websocket bench/media_idle.mjs
//   MEDIA_IDLE_SECONDS=30 (10 with BENCH_QUICK=1) changes the measuring window.
//
// Printed per backend, per minute: the core's thread wake-ups (voluntary context switches,
// thread by thread, of the threads that ran in the window: a sum over whichever threads
// exist at each end would fall when one ends, as WebKit's start-up threads do), the helper
// processes it started, and its CPU time including the helpers it has reaped.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { Session, sleep, waitFor } from '../tests/e2e/harness.mjs';
import { record, seconds } from './figures.mjs';
import { threadDelta, threads } from './threads.mjs';

const idleSeconds = seconds('MEDIA_IDLE_SECONDS', 30, 10);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
const fakePlayer = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../tests/e2e/fake_mpris_player.py');

// utime + stime + cutime + cstime of the process, in ticks.
function cpuTicks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
}

async function measure(backend) {
  const session = new Session({
    env: { VELLUMBAR_MEDIA_BACKEND: backend },
    beforeProgram: async (s) => {
      if (backend !== 'mpris') return;
      const player = s.helper('/usr/bin/python3', [fakePlayer, 'vlc', JSON.stringify({ status: 'Paused', metadata: { 'xesam:title': 'Idle' } })],
        { DBUS_SESSION_BUS_ADDRESS: s.busAddress });
      await waitFor(() => player.output().includes('ready'), { what: 'the fake player' });
    },
  });
  const folder = path.join(session.home, '.config', 'com.vellumbar.Amber-Lagoon');
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'preferences.json'), '{"music_app":"MUSIC","accessibility_permission":true}');
  if (backend === 'script') {
    session.fake('osascript', `printf 'Idle|Album|Artist|paused|1|\\n'`);
    const music = path.join(session.tmp, 'Music');
    fs.copyFileSync('/bin/sleep', music);
    fs.chmodSync(music, 0o755);
    session.helper(music, ['600']);
  }
  try {
    await session.start();
    await session.target('vellumbar://localhost/');
    await sleep(5000);  // start-up work settles
    const pid = session.program.pid;
    const before = { threads: threads(pid), ticks: cpuTicks(pid), helpers: session.calls('osascript').length };
    await sleep(idleSeconds * 1000);
    const after = { threads: threads(pid), ticks: cpuTicks(pid), helpers: session.calls('osascript').length };
    const perMinute = (n) => (n * 60) / idleSeconds;
    return {
      backend,
      wakeUps: perMinute(threadDelta(before.threads, after.threads).reduce((sum, thread) => sum + thread.wakeups, 0)),
      helpers: perMinute(after.helpers - before.helpers),
      cpuMs: perMinute(((after.ticks - before.ticks) / ticksPerSecond) * 1000),
    };
  } finally {
    await session.stop();
  }
}

const rows = [];
for (const backend of ['mpris', 'script']) rows.push(await measure(backend));
console.log(`media backends, idle with a paused track, ${idleSeconds} s measured (per minute, the core process):`);
console.log('  backend   wake-ups   helper processes   CPU ms (with reaped helpers)');
for (const row of rows) {
  console.log(`  ${row.backend.padEnd(8)} ${row.wakeUps.toFixed(0).padStart(9)} ${row.helpers.toFixed(0).padStart(18)} ${row.cpuMs.toFixed(0).padStart(16)}`);
  record({ figure: `Paused track, core CPU (${row.backend})`, unit: 'ms/min', ours: row.cpuMs, digits: 0,
    note: `one window of ${idleSeconds} s; ${row.wakeUps.toFixed(0)} wake-ups/min, ${row.helpers.toFixed(0)} helpers/min` });
}
