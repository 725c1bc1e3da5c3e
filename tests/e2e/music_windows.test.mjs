// The notch page and the settings window of the real program while a fake MPRIS player
// (fake_mpris_player.py, on the session's private bus) changes its track in a burst: both
// pages end on the player's current record, and local storage carries no more "music"
// changes between them once the burst is over (they once sent each other old records for
// as long as both windows stayed open).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, sleep, waitFor } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fakePlayer = path.join(here, 'fake_mpris_player.py');
const PAGE = 'vellumbar://localhost/';
const SETTINGS = 'vellumbar://localhost/settings';
const PLAYER = 'org.mpris.MediaPlayer2.vlc';
// How long both pages are watched for "music" storage changes once they show the last record.
const QUIET_MS = 3000;
const BURST = 60;

// Adds what this test needs to the harness's session: the fake player and quick changes of it.
class MusicSession extends Session {
  async startPlayer(state) {
    this.player = this.helper('/usr/bin/python3', [fakePlayer, 'vlc', JSON.stringify(state)],
      { DBUS_SESSION_BUS_ADDRESS: this.busAddress });
    await waitFor(() => {
      if (this.player.exitCode !== null) throw new Error(`the fake player ended: ${this.player.output()}`);
      return this.player.output().includes('ready');
    }, { timeout: 10000, what: 'the fake player' });
  }

  // Gives the player each state in turn over one bus connection, as fast as it answers
  // (gdbus would start a process per change).
  setStates(states) {
    const script = `import dbus, json, sys
player = dbus.Interface(dbus.SessionBus().get_object('${PLAYER}', '/org/mpris/MediaPlayer2'), 'com.vellumbar.test.FakePlayer')
for state in json.loads(sys.argv[1]):
    player.SetState(json.dumps(state))
`;
    execFileSync('/usr/bin/python3', ['-c', script, JSON.stringify(states)],
      { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.busAddress }, stdio: ['ignore', 'ignore', 'inherit'] });
  }
}

const session = new MusicSession({
  beforeProgram: (s) => s.startPlayer({ status: 'Playing', metadata: { 'xesam:title': 'Track 0', 'xesam:album': 'Album', 'xesam:artist': ['Artist'] } }),
});

// In a page: the time of every "storage" event for "music" from now on.
const countStorage = `(() => {
  window.__musicChanges = [];
  window.addEventListener('storage', (event) => { if (event.key === 'music') window.__musicChanges.push(performance.now()); });
  return true;
})()`;

// What a page's music widget shows: the title, the line under it, and the play/pause button.
const shown = (page) => session.evaluateJson(page, `(() => {
  const text = (id) => document.querySelector('[data-testid="' + id + '"]')?.textContent ?? null;
  const toggle = document.querySelector('[data-testid="music-player"] [aria-label="Pause"], [data-testid="music-player"] [aria-label="Play"]');
  return { title: text('title'), subtitle: text('subtitle'), button: toggle?.getAttribute('aria-label') ?? null };
})()`);

before(async () => {
  const config = path.join(session.home, '.config', 'com.vellumbar.Amber-Lagoon');
  fs.mkdirSync(config, { recursive: true });
  fs.writeFileSync(path.join(config, 'preferences.json'), '{"music_app":"MUSIC","accessibility_permission":true}');
  await session.start();
  await session.target(PAGE);
  const first = { title: 'Track 0', subtitle: 'Artist - Album', button: 'Pause' };
  await waitFor(async () => JSON.stringify(await shown(PAGE)) === JSON.stringify(first), { what: 'the notch page to show the first track' });
  assert.equal((await session.call(PAGE, 'open_settings_window')).ok, true);
  await session.target(SETTINGS);
  await waitFor(async () => JSON.stringify(await shown(SETTINGS)) === JSON.stringify(first), { what: 'the settings window to show the first track' });
});

after(() => session.stop());

test('a burst of track changes ends with the current record in both windows and no more storage changes', async () => {
  for (const page of [PAGE, SETTINGS]) assert.equal(await session.evaluate(page, countStorage), true);

  // The player's track and status change as separate signals, as players do on "next".
  const states = [];
  for (let i = 1; i <= BURST; i++) {
    states.push({ metadata: { 'xesam:title': `Track ${i}`, 'xesam:album': 'Album', 'xesam:artist': ['Artist'] } });
    states.push({ status: i % 2 ? 'Paused' : 'Playing' });
  }
  states.push({ status: 'Paused' });
  const burstStart = Date.now();
  session.setStates(states);
  const burstMs = Date.now() - burstStart;

  const current = { title: `Track ${BURST}`, subtitle: 'Artist - Album', button: 'Play' };
  const answer = await session.call(PAGE, 'get_music_data', { app: 'Music' });
  assert.equal(answer.ok, true, answer.error);
  assert.deepEqual({ track_name: answer.value.track_name, player_state: answer.value.player_state },
    { track_name: `Track ${BURST}`, player_state: 'paused' });

  const settled = async () => JSON.stringify([await shown(PAGE), await shown(SETTINGS)]) === JSON.stringify([current, current]);
  await waitFor(settled, { timeout: 15000, what: 'both windows to show the current track, paused' });
  const counts = async () => Promise.all([PAGE, SETTINGS].map((page) => session.evaluate(page, 'window.__musicChanges.length')));
  const duringBurst = await counts();

  // From here on nothing changes the record, so no window has anything to tell the other. An
  // absence has no condition to wait for: both pages are watched for a fixed time.
  const quietFrom = Date.now();
  await sleep(QUIET_MS);
  const afterBurst = (await counts()).map((n, i) => n - duringBurst[i]);
  const perSecond = (n) => (n * 1000 / (Date.now() - quietFrom)).toFixed(0);
  console.log(`${states.length} changes sent in ${burstMs} ms; "music" storage events until both windows showed the last record: `
    + `notch ${duringBurst[0]}, settings ${duringBurst[1]}; in the ${QUIET_MS} ms after: notch ${afterBurst[0]} `
    + `(${perSecond(afterBurst[0])}/s), settings ${afterBurst[1]} (${perSecond(afterBurst[1])}/s)`);
  assert.deepEqual(afterBurst, [0, 0], '"music" storage events after the burst (notch, settings)');
  assert.deepEqual([await shown(PAGE), await shown(SETTINGS)], [current, current]);
  const stored = JSON.parse(await session.evaluate(SETTINGS, 'localStorage.getItem("music")'));
  assert.deepEqual({ track_name: stored.track_name, player_state: stored.player_state, isPlaying: stored.isPlaying },
    { track_name: `Track ${BURST}`, player_state: 'paused', isPlaying: false });
});
