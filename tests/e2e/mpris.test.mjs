// The media commands and the "music" event of the real build/vellumbar on the desktop's
// MPRIS players: fake players (fake_mpris_player.py) on the session's private bus,
// changed by the test while the program runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, waitFor } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fakePlayer = path.join(here, 'fake_mpris_player.py');
const PAGE = 'vellumbar://localhost/';
const MPRIS = 'org.mpris.MediaPlayer2';

// A 1 × 1 PNG, the artwork of the first track.
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

let session;
let cover;
// Covers on the web, from a server of the test's own on this machine: the core fetches them
// (the pages load no remote images) and hands them on as data: addresses.
let covers;
let coversBase;
const coverRequests = [];
const players = new Map();

async function startPlayer(name, state = {}) {
  const child = session.helper('/usr/bin/python3', [fakePlayer, name, JSON.stringify(state)],
    { DBUS_SESSION_BUS_ADDRESS: session.busAddress });
  await waitFor(() => {
    if (child.exitCode !== null) throw new Error(`the fake player ${name} ended: ${child.output()}`);
    return child.output().includes('ready');
  }, { timeout: 10000, what: `the fake player ${name}` });
  players.set(name, child);
  return child;
}

function playerCall(name, method, ...args) {
  return session.gdbus('call', '--dest', `${MPRIS}.${name}`, '--object-path', '/org/mpris/MediaPlayer2',
    '--method', `com.vellumbar.test.FakePlayer.${method}`, ...args);
}

function setState(name, state) {
  playerCall(name, 'SetState', JSON.stringify(state));
}

function callsOf(name) {
  // gdbus prints ('["Play"]',)
  const text = playerCall(name, 'Calls');
  return JSON.parse(text.slice(text.indexOf("'") + 1, text.lastIndexOf("'")));
}

async function quitPlayer(name) {
  const child = players.get(name);
  playerCall(name, 'Quit');
  await waitFor(() => child.exitCode !== null, { timeout: 10000, what: `${name} to end` });
}

async function reply(cmd, args = {}) {
  return session.call(PAGE, cmd, args);
}

async function ok(cmd, args = {}) {
  const answer = await reply(cmd, args);
  assert.equal(answer.ok, true, `${cmd}: ${answer.error}`);
  return answer.value;
}

// Every "music" payload the page hears from now on, in order.
async function listenForMusic() {
  await session.evaluate(PAGE, `(() => {
    window.__music = [];
    document.addEventListener('vellumbar:event', (e) => {
      const m = JSON.parse(e.detail);
      if (m.event === 'music') window.__music.push(m.payload);
    });
    return true;
  })()`);
}

const heard = () => session.evaluateJson(PAGE, 'window.__music');

// Waits for the page to have heard `count` music events and returns them all.
async function musicEvents(count) {
  return waitFor(async () => {
    const all = await heard();
    return all.length >= count ? all : undefined;
  }, { timeout: 10000, what: `${count} music events` });
}

const empty = { track_name: '', album_name: '', artist_name: '', artwork_url: '', track_number: '', player_state: '' };
// A player's record: the fake says it can go back and on unless the test tells it otherwise.
const record = (track_name, player_state, more = {}) =>
  ({ ...empty, track_name, player_state, can_go_previous: true, can_go_next: true, ...more });

// Which application opens audio/mpeg must be what the test lays out in its HOME, not what this
// machine has installed (mpv's or Rhythmbox's desktop files would make them the default). The
// program gets the system's data folders without their applications/ (everything else, such as
// the MIME database and GSettings' schemas, stays: each entry is a link), and configuration
// folders of its own, so only the temporary HOME's desktop files and mimeapps.list count.
const isolated = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumbar-mpris-xdg-'));
function dataDirsWithoutApplications() {
  const systemDirs = (process.env.XDG_DATA_DIRS || '/usr/local/share:/usr/share').split(':').filter(Boolean);
  return systemDirs.map((dir, index) => {
    const mirror = path.join(isolated, `data-${index}`);
    fs.mkdirSync(mirror);
    if (fs.existsSync(dir)) {
      for (const entry of fs.readdirSync(dir)) {
        if (entry !== 'applications') fs.symlinkSync(path.join(dir, entry), path.join(mirror, entry));
      }
    }
    return mirror;
  }).join(':');
}
const ownConfigDirs = path.join(isolated, 'config');
fs.mkdirSync(ownConfigDirs);

before(async () => {
  session = new Session({
    env: { XDG_DATA_DIRS: dataDirsWithoutApplications(), XDG_CONFIG_DIRS: ownConfigDirs },
    beforeProgram: async (s) => {
      session = s;
      cover = path.join(s.tmp, 'cover art.png');
      fs.writeFileSync(cover, png);
      await startPlayer('vlc', {
        status: 'Playing',
        metadata: {
          'xesam:title': 'Song A', 'xesam:album': 'Album A', 'xesam:artist': ['One', 'Two'],
          'xesam:trackNumber': 3, 'mpris:artUrl': `file://${cover.replace(' ', '%20')}`,
        },
      });
    },
  });
  fs.mkdirSync(path.join(session.home, '.config', 'com.vellumbar.Amber-Lagoon'), { recursive: true });
  fs.writeFileSync(path.join(session.home, '.config', 'com.vellumbar.Amber-Lagoon', 'preferences.json'),
    '{"music_app":"MUSIC","accessibility_permission":true}');
  // Spotify's desktop file, started by open_music_app while Spotify is not running.
  const applications = path.join(session.home, '.local', 'share', 'applications');
  fs.mkdirSync(applications, { recursive: true });
  const launched = path.join(session.tmp, 'launched');
  fs.writeFileSync(path.join(applications, 'spotify.desktop'),
    `[Desktop Entry]\nType=Application\nName=Spotify\nExec=/bin/sh -c "echo spotify >> '${launched}'"\n`);
  // A player that cannot raise itself is started again through its own desktop file.
  fs.writeFileSync(path.join(applications, 'quodlibet.desktop'),
    `[Desktop Entry]\nType=Application\nName=Quod Libet\nExec=/bin/sh -c "echo quodlibet >> '${launched}'"\n`);
  await session.start();
  await session.target(PAGE);
  // The page is handed the current record when it starts listening; count from after that.
  await waitFor(async () => (await session.evaluate(PAGE, `JSON.parse(localStorage.getItem('music') ?? '{}').track_name === 'Song A'`)),
    { what: 'the page to show the first track' });
  await listenForMusic();
});

before(async () => {
  covers = http.createServer((request, response) => {
    coverRequests.push({ url: request.url, headers: request.headers });
    if (request.url.endsWith('.png')) {
      response.writeHead(200, { 'Content-Type': 'image/png', 'Set-Cookie': 'tracked=1' });
      response.end(png);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => covers.listen(0, '127.0.0.1', resolve));
  coversBase = `http://127.0.0.1:${covers.address().port}`;
});

after(async () => {
  await session?.stop();
  covers?.close();
  fs.rmSync(isolated, { recursive: true, force: true });
});

test('get_music_data maps the player\'s fields, with local artwork as data', async () => {
  const music = await ok('get_music_data', { app: 'Music' });
  assert.deepEqual({ ...music, artwork_url: undefined }, {
    track_name: 'Song A', album_name: 'Album A', artist_name: 'One, Two', artwork_url: undefined,
    track_number: '3', player_state: 'playing', can_go_previous: true, can_go_next: true,
  });
  assert.equal(music.artwork_url, `data:image/png;base64,${png.toString('base64')}`);
  const spotify = await reply('get_music_data', { app: 'Spotify' });
  assert.deepEqual({ ok: spotify.ok, error: spotify.error }, { ok: false, error: 'No music is playing' });
  assert.equal(await ok('is_preferred_music_app_open'), true);
});

test('the five player commands call the desktop\'s player', async () => {
  for (const cmd of ['play', 'pause', 'next_track', 'previous_track', 'open_music_app']) assert.equal(await ok(cmd), null, cmd);
  assert.deepEqual(callsOf('vlc'), ['Play', 'Pause', 'Next', 'Previous', 'Raise']);
});

test('music follows the player\'s signals: a new track, an album alone, a pause', async () => {
  setState('vlc', { metadata: { 'xesam:title': 'Song B', 'xesam:album': 'Album B', 'xesam:artist': ['Three'] } });
  setState('vlc', { metadata: { 'xesam:title': 'Song B', 'xesam:album': 'Other album', 'xesam:artist': ['Three'] } });
  setState('vlc', { status: 'Paused' });
  // Players that only name the changed properties are read again.
  setState('vlc', { status: 'Playing', signal: 'invalidate' });
  const events = await musicEvents(4);
  assert.deepEqual(events, [
    record('Song B', 'playing', { album_name: 'Album B', artist_name: 'Three' }),
    record('Song B', 'playing', { album_name: 'Other album', artist_name: 'Three' }),
    record('Song B', 'paused', { album_name: 'Other album', artist_name: 'Three' }),
    record('Song B', 'playing', { album_name: 'Other album', artist_name: 'Three' }),
  ]);
});

test('two players: the one playing wins, and the latest to start', async () => {
  await ok('pause');  // the fake does not act on it; its status is the test's
  setState('vlc', { status: 'Paused' });
  await musicEvents(5);
  await startPlayer('rhythmbox', { status: 'Paused', metadata: { 'xesam:title': 'Song R' } });
  // vlc played last, so it stays the desktop's player until rhythmbox plays.
  assert.equal((await ok('get_music_data', { app: 'Music' })).track_name, 'Song B');
  setState('rhythmbox', { status: 'Playing' });
  let events = await musicEvents(6);
  assert.deepEqual(events.at(-1), record('Song R', 'playing'));
  await ok('next_track');
  assert.deepEqual(callsOf('rhythmbox'), ['Next']);
  setState('vlc', { status: 'Playing' });
  events = await musicEvents(7);
  assert.equal(events.at(-1).track_name, 'Song B');
  assert.equal(events.at(-1).player_state, 'playing');
});

test('SPOTIFY follows org.mpris.MediaPlayer2.spotify only, at once when the choice changes', async () => {
  await ok('set_music_app', { app: 'spotify' });
  let events = await musicEvents(8);
  assert.deepEqual(events.at(-1), empty);
  assert.equal(await ok('is_preferred_music_app_open'), false);
  const refused = await reply('play');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'Spotify is not running' });
  assert.equal(await ok('open_music_app'), null);
  const launched = path.join(session.tmp, 'launched');
  await waitFor(() => fs.existsSync(launched) && fs.readFileSync(launched, 'utf8') === 'spotify\n', { what: 'spotify.desktop to start' });

  await startPlayer('spotify', { status: 'Playing', metadata: { 'xesam:title': 'Spot', 'mpris:artUrl': `${coversBase}/spot.png` } });
  // The record comes at once without its cover, and again once the core has fetched it.
  events = await musicEvents(10);
  assert.deepEqual(events.slice(-2), [record('Spot', 'playing'),
    record('Spot', 'playing', { artwork_url: `data:image/png;base64,${png.toString('base64')}` })]);
  // Fetched like a stranger's: no Referer, no cookie (the server set one), once.
  const fetched = coverRequests.filter((r) => r.url === '/spot.png');
  assert.equal(fetched.length, 1);
  assert.equal(fetched[0].headers.referer, undefined);
  assert.equal(fetched[0].headers.cookie, undefined);
  assert.equal(await ok('play'), null);
  assert.deepEqual(callsOf('spotify'), ['Play']);
  assert.equal((await ok('get_music_data', { app: 'Music' })).track_name, 'Song B', 'Music names the desktop player, not Spotify');

  await ok('set_music_app', { app: 'music' });
  events = await musicEvents(11);
  assert.equal(events.at(-1).track_name, 'Song B');
});

test('players vanishing: the next one takes over, then an empty record', async () => {
  await quitPlayer('vlc');
  let events = await musicEvents(12);
  assert.deepEqual(events.at(-1), record('Song R', 'playing'));
  await quitPlayer('rhythmbox');
  events = await musicEvents(13);
  assert.deepEqual(events.at(-1), empty);
  assert.equal(await ok('is_preferred_music_app_open'), false);
  const refused = await reply('next_track');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'No music player is running' });
  assert.equal((await reply('get_music_data', { app: 'Music' })).error, 'No music is playing');
});

// With no player running and Music chosen, "Open the player" starts the desktop's default
// application for audio/mpeg: none while the HOME has none, whatever this machine has installed,
// then the one its mimeapps.list names.
test('open_music_app with no player running starts the default audio player of the HOME, or says none is installed', async () => {
  const refused = await reply('open_music_app');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'No music player is installed' });
  const applications = path.join(session.home, '.local', 'share', 'applications');
  const launched = path.join(session.tmp, 'launched-audio-player');
  fs.writeFileSync(path.join(applications, 'test-audio-player.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test audio player\nMimeType=audio/mpeg;\nExec=/bin/sh -c "echo audio-player >> '${launched}'"\n`);
  fs.mkdirSync(path.join(session.home, '.config'), { recursive: true });
  fs.writeFileSync(path.join(session.home, '.config', 'mimeapps.list'),
    '[Default Applications]\naudio/mpeg=test-audio-player.desktop\n');
  // GIO notices new desktop files through a file monitor: wait for it to read them.
  await waitFor(async () => (await reply('open_music_app')).ok, { what: 'the laid-out default audio player to start' });
  await waitFor(() => fs.existsSync(launched) && fs.readFileSync(launched, 'utf8') === 'audio-player\n',
    { what: 'the audio player to run' });
  fs.rmSync(path.join(applications, 'test-audio-player.desktop'));
  fs.rmSync(path.join(session.home, '.config', 'mimeapps.list'));
  await waitFor(async () => (await reply('open_music_app')).error === 'No music player is installed',
    { what: 'the removed player to be forgotten' });
});

test('a track ending: one empty record and one "No music!"', async () => {
  await startPlayer('mpv', { status: 'Playing', metadata: { 'xesam:title': 'Last' } });
  await musicEvents(14);
  setState('mpv', { status: 'Stopped', metadata: {} });
  let events = await musicEvents(15);
  assert.deepEqual(events.at(-1), empty);
  setState('mpv', { status: 'Paused' });
  setState('mpv', { status: 'Playing', metadata: { 'xesam:title': 'Again' } });
  events = await musicEvents(16);
  assert.deepEqual(events.slice(14), [empty, record('Again', 'playing')]);
  assert.equal(session.stdout.match(/^No music!$/gm)?.length, 1);
});

test('metadata of the wrong types: the fields stay empty and one line says so', async () => {
  const wrong = { 'xesam:title': 'Typed', 'xesam:artist': 'Solo', 'xesam:trackNumber': 'seven', 'xesam:album': ['A'] };
  setState('mpv', { metadata: wrong });
  let events = await musicEvents(17);
  assert.deepEqual(events.at(-1), record('Typed', 'playing'));
  setState('mpv', { metadata: { ...wrong, 'xesam:title': 'Typed again' } });
  events = await musicEvents(18);
  assert.equal(events.at(-1).artist_name, '');
  const lines = session.stderr.split('\n').filter((line) => line.includes('of the media player org.mpris.MediaPlayer2.mpv'));
  assert.deepEqual(lines.sort(), [
    'Ignoring xesam:album of the media player org.mpris.MediaPlayer2.mpv: it is of type as, not s',
    'Ignoring xesam:artist of the media player org.mpris.MediaPlayer2.mpv: it is of type s, not as',
    'Ignoring xesam:trackNumber of the media player org.mpris.MediaPlayer2.mpv: it is of type s, not i',
  ]);
  // Metadata that is not a dictionary at all leaves the last good one.
  setState('mpv', { metadata: 'garbage', status: 'Paused' });
  events = await musicEvents(19);
  assert.deepEqual(events.at(-1), record('Typed again', 'paused'));
  assert.match(session.stderr, /Ignoring Metadata of the media player org\.mpris\.MediaPlayer2\.mpv: it is of type s, not a\{sv\}/);
});

test('a player that never answers: the call fails after its bound, the UI thread stays free', async () => {
  setState('mpv', { hang: ['Play', 'Pause'] });
  const started = Date.now();
  const pending = reply('play');
  // Meanwhile the UI thread still answers at once, and so do the commands that are not the
  // player's: they wait on a worker apart from its queue.
  const queued = reply('get_preferences');
  assert.equal((await session.call(PAGE, 'plugin:app|name')).value, 'vellumbar');
  assert.ok(Date.now() - started < 3000, 'answered while play waits');
  assert.equal(await Promise.race([queued.then(() => 'get_preferences'), pending.then(() => 'play')]), 'get_preferences');
  const refused = await pending;
  assert.deepEqual((await queued).value, { music_app: 'MUSIC', accessibility_permission: true });
  assert.equal(refused.ok, false);
  assert.equal(refused.error, 'org.mpris.MediaPlayer2.mpv did not answer Play within 5 s');

  // Vanishing in the middle of a call ends the call at once, with the bus's reason.
  const vanishing = reply('pause');
  await waitFor(() => callsOf('mpv').filter((c) => c === 'Pause').length === 1, { what: 'Pause to reach the player' });
  const before = Date.now();
  await quitPlayer('mpv');
  const lost = await vanishing;
  assert.equal(lost.ok, false);
  assert.match(lost.error, /^Pause failed on org\.mpris\.MediaPlayer2\.mpv: /);
  assert.ok(Date.now() - before < 4000, `the call ended with the player (${Date.now() - before} ms)`);
  const events = await musicEvents(20);
  assert.deepEqual(events.at(-1), empty);
});

test('open_music_app with a running player that cannot raise itself starts nothing and says so', async () => {
  await startPlayer('quodlibet', { status: 'Paused', metadata: { 'xesam:title': 'Q' }, can_raise: false, desktop_entry: 'quodlibet', identity: 'Quod Libet' });
  await musicEvents(21);
  // Its desktop file would start a second instance: the answer is the reason instead.
  const refused = await reply('open_music_app');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'Quod Libet cannot be brought to the front' });
  assert.deepEqual(callsOf('quodlibet'), []);
  // Nor is a desktop-file name that is a path ever followed.
  setState('quodlibet', { desktop_entry: '../../../tmp/evil' });
  await waitFor(async () => (await reply('open_music_app')).error === 'Quod Libet cannot be brought to the front',
    { what: 'the answer with the new desktop entry' });
  assert.equal(fs.readFileSync(path.join(session.tmp, 'launched'), 'utf8'), 'spotify\n');
  assert.match(session.stderr, /^open_music_app failed: Quod Libet cannot be brought to the front$/m);
  await quitPlayer('quodlibet');
});

// The players as they were seen to behave. Each test counts the events from its own start.
const since = async () => (await heard()).length;

test('mpv and VLC: Previous follows CanGoPrevious, and VLC\'s track number is read', async () => {
  // mpv-mpris sends no track number; VLC a lower-case key, as text. Both can go back.
  let base = await since();
  await startPlayer('vlc', { status: 'Playing', metadata: { 'xesam:title': 'Vlc song', 'xesam:tracknumber': '5' }, identity: 'VLC media player', can_raise: false, desktop_entry: 'vlc' });
  let events = await musicEvents(base + 1);
  assert.deepEqual(events.at(-1), record('Vlc song', 'playing', { track_number: '5' }));
  // The player's own word stands when it changes, alone.
  setState('vlc', { can_go_previous: false });
  events = await musicEvents(base + 2);
  assert.deepEqual(events.at(-1), record('Vlc song', 'playing', { track_number: '5', can_go_previous: false }));
  setState('vlc', { can_go_previous: true, can_go_next: false });
  events = await musicEvents(base + 3);
  assert.deepEqual(events.at(-1), record('Vlc song', 'playing', { track_number: '5', can_go_next: false }));
  // The proper key wins over VLC's; text that is no number is named once.
  setState('vlc', { metadata: { 'xesam:title': 'Vlc song', 'xesam:tracknumber': '5', 'xesam:trackNumber': 8 } });
  events = await musicEvents(base + 4);
  assert.equal(events.at(-1).track_number, '8');
  setState('vlc', { metadata: { 'xesam:title': 'Vlc song', 'xesam:tracknumber': '5/12' } });
  events = await musicEvents(base + 5);
  assert.equal(events.at(-1).track_number, '');
  assert.match(session.stderr, /^Ignoring xesam:tracknumber of the media player org\.mpris\.MediaPlayer2\.vlc: "5\/12" is not a whole number$/m);
  await quitPlayer('vlc');

  base = await since();
  await startPlayer('mpv', { status: 'Playing', metadata: { 'xesam:title': 'Mpv song', 'xesam:artist': ['M'] }, identity: 'mpv', can_raise: false, desktop_entry: 'mpv' });
  events = await musicEvents(base + 1);
  assert.deepEqual(events.at(-1), record('Mpv song', 'playing', { artist_name: 'M' }));
});

test('mpv: "Open the player" starts no second mpv, and an empty one does not take the panel', async () => {
  const applications = path.join(session.home, '.local', 'share', 'applications');
  const launched = path.join(session.tmp, 'launched');
  fs.writeFileSync(path.join(applications, 'mpv.desktop'),
    `[Desktop Entry]\nType=Application\nName=mpv\nExec=/bin/sh -c "echo mpv >> '${launched}'"\n`);
  const refused = await reply('open_music_app');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'mpv cannot be brought to the front' });
  // A second mpv opened empty says Playing for a moment, with no track, then stops.
  const base = await since();
  await startPlayer('mpv.instance2', { status: 'Playing', metadata: {}, identity: 'mpv', can_raise: false, desktop_entry: 'mpv' });
  assert.equal((await ok('get_music_data', { app: 'Music' })).track_name, 'Mpv song');
  setState('mpv.instance2', { status: 'Stopped' });
  // A change of the first mpv is heard after it: nothing came from the empty one in between.
  setState('mpv', { status: 'Paused' });
  const events = await musicEvents(base + 1);
  assert.deepEqual(events.slice(base), [record('Mpv song', 'paused', { artist_name: 'M' })]);
  assert.equal(fs.readFileSync(launched, 'utf8'), 'spotify\n');
  await quitPlayer('mpv.instance2');
});

test('Rhythmbox: a cover after the title and a next track of the same name reach the panel', async () => {
  await quitPlayer('mpv');
  const base = await since();
  await startPlayer('rhythmbox', { status: 'Playing', metadata: { 'xesam:title': 'Same name', 'xesam:artist': ['First'], 'xesam:album': 'One' } });
  await musicEvents(base + 1);
  // The cover comes in a second signal, the title unchanged.
  setState('rhythmbox', { metadata: { 'xesam:title': 'Same name', 'xesam:artist': ['First'], 'xesam:album': 'One', 'mpris:artUrl': `${coversBase}/1.png` } });
  await musicEvents(base + 2);
  // The next track has the same title but another artist and album.
  setState('rhythmbox', { metadata: { 'xesam:title': 'Same name', 'xesam:artist': ['Second'], 'xesam:album': 'Two' } });
  // The same again is not sent twice.
  setState('rhythmbox', { metadata: { 'xesam:title': 'Same name', 'xesam:artist': ['Second'], 'xesam:album': 'Two' } });
  setState('rhythmbox', { status: 'Paused' });
  const events = await musicEvents(base + 4);
  assert.deepEqual(events.slice(base), [
    record('Same name', 'playing', { artist_name: 'First', album_name: 'One' }),
    record('Same name', 'playing', { artist_name: 'First', album_name: 'One', artwork_url: `data:image/png;base64,${png.toString('base64')}` }),
    record('Same name', 'playing', { artist_name: 'Second', album_name: 'Two' }),
    record('Same name', 'paused', { artist_name: 'Second', album_name: 'Two' }),
  ]);
});

test('VLC without a desktop file: "Open the player" answers why nothing opens', async () => {
  await quitPlayer('rhythmbox');
  await startPlayer('vlc', { status: 'Paused', metadata: { 'xesam:title': 'Vlc song' }, identity: 'VLC media player', can_raise: false, desktop_entry: 'vlc' });
  await waitFor(async () => (await reply('get_music_data', { app: 'Music' })).value?.track_name === 'Vlc song', { what: 'VLC to be the player' });
  const refused = await reply('open_music_app');
  assert.deepEqual({ ok: refused.ok, error: refused.error }, { ok: false, error: 'VLC media player cannot be brought to the front' });
  // Once it can raise itself, it is raised.
  setState('vlc', { can_raise: true });
  await waitFor(async () => (await reply('open_music_app')).ok, { what: 'VLC to be raised' });
  assert.deepEqual(callsOf('vlc'), ['Raise']);
});

// The panel is laid out at its open width even while the notch is closed, so its boxes can be
// read in the program's own WebKitGTK without a hover.
const panelBoxes = () => session.evaluateJson(PAGE, `(() => {
  const box = (selector) => {
    const { left, right, height } = document.querySelector(selector).getBoundingClientRect();
    return { left, right, height };
  };
  const title = document.querySelector('[data-testid="title"]');
  return {
    title: box('[data-testid="title"]'), subtitle: box('[data-testid="subtitle"]'),
    pomodoro: box('[data-testid="pomodoro"]'), header: box('[data-testid="pomodoro-header"]'),
    reset: box('[data-testid="pomodoro"] button[aria-label="Reset"]'),
    text: title.textContent, clipped: title.scrollWidth > title.clientWidth,
  };
})()`);

test('long names from a player stay in their column of the panel, cut after a word', async () => {
  const before = await panelBoxes();
  assert.equal(before.text, 'Vlc song');
  const cases = [
    ['W'.repeat(19), 'W'.repeat(19), true],
    ['Ünïcødé Ωmega — 東京 🎵🚀', 'Ünïcødé Ωmega — 東京…', undefined],
    ['A Very Long Track Name', 'A Very Long Track…', undefined],
  ];
  for (const [title, shown, clipped] of cases) {
    setState('vlc', { metadata: { 'xesam:title': title, 'xesam:artist': ['Ω'.repeat(30)] } });
    const after = await waitFor(async () => {
      const boxes = await panelBoxes();
      return boxes.text === shown ? boxes : undefined;
    }, { what: `the title ${shown}` });
    assert.deepEqual(after.pomodoro, before.pomodoro, title);
    assert.deepEqual(after.reset, before.reset, title);
    assert.equal(after.header.height, before.header.height, title);
    assert.ok(after.title.right <= after.pomodoro.left, `${title}: ${JSON.stringify(after)}`);
    assert.ok(after.subtitle.right <= after.pomodoro.left, `${title}: ${JSON.stringify(after)}`);
    if (clipped !== undefined) assert.equal(after.clipped, clipped, title);
  }
});

test('the panel\'s "Open the player" with VLC: the notch stays open and says why, then collapses once VLC can be raised', async () => {
  setState('vlc', { status: 'Paused', metadata: { 'xesam:title': 'Vlc song' }, can_raise: false });
  await waitFor(async () => (await panelBoxes()).text === 'Vlc song', { what: 'the page to show VLC\'s track' });
  await session.evaluate(PAGE, `(() => {
    window.__hovered = [];
    document.addEventListener('vellumbar:event', (e) => {
      const m = JSON.parse(e.detail);
      if (m.event === 'notch_hovered') window.__hovered.push(m.payload);
    });
    return true;
  })()`);
  const calls = callsOf('vlc').length;
  const alert = `document.querySelector('[data-testid="subtitle"][role="alert"]')?.textContent ?? null`;
  await session.evaluate(PAGE, `(document.querySelector('[data-testid="artwork"]').click(), true)`);
  assert.equal(await waitFor(() => session.evaluate(PAGE, alert), { what: 'the reason in the panel' }),
    'VLC media player cannot be brought to the front');
  // The sequence has ended at the failure: played, not raised, and the notch never told to close.
  assert.deepEqual(callsOf('vlc').slice(calls), ['Play']);
  assert.deepEqual(await session.evaluateJson(PAGE, 'window.__hovered'), []);

  setState('vlc', { can_raise: true });
  await waitFor(async () => (await reply('open_music_app')).ok, { what: 'VLC to be raisable' });
  await session.evaluate(PAGE, `(document.querySelector('[data-testid="artwork"]').click(), true)`);
  await waitFor(async () => (await session.evaluateJson(PAGE, 'window.__hovered')).includes(false), { what: 'the notch to be told to close' });
  assert.equal(await session.evaluate(PAGE, alert), null);
  assert.deepEqual(callsOf('vlc').slice(calls), ['Play', 'Raise', 'Play', 'Raise']);
});

test('a slow player holds only its own commands, and the presses waiting behind it merge', async () => {
  setState('vlc', { delay: { Play: 2, Pause: 2, Next: 2 } });
  const before = callsOf('vlc').length;
  const started = Date.now();
  const answeredAt = (promise) => promise.then((answer) => ({ answer, ms: Date.now() - started }));
  const first = answeredAt(reply('play'));
  await waitFor(() => callsOf('vlc').length > before, { what: 'the first Play to reach the player' });
  // Pressed again and again while the player has not answered: a play/pause behind a waiting
  // one takes its place (the last press wins), and several nexts become one.
  const presses = ['pause', 'play', 'next_track', 'next_track', 'next_track'].map((cmd) => answeredAt(reply(cmd)));
  const preferences = await answeredAt(reply('get_preferences'));
  const playing = await Promise.all([first, ...presses]);
  console.log(`get_preferences answered after ${preferences.ms} ms; the presses after ${playing.map((p) => p.ms).join(', ')} ms`);
  assert.deepEqual(preferences.answer.value, { music_app: 'MUSIC', accessibility_permission: true });
  assert.ok(preferences.ms < playing[0].ms, 'get_preferences answered before the first play');
  for (const { answer } of playing) assert.deepEqual({ ok: answer.ok, value: answer.value }, { ok: true, value: null });
  assert.deepEqual(callsOf('vlc').slice(before), ['Play', 'Play', 'Next']);
  setState('vlc', { delay: {} });
});

test('the program is still running', () => {
  assert.equal(session.exit, null);
});

test('without a session bus every command still answers, and one line says why', async () => {
  const lonely = new Session({ env: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' } });
  try {
    await lonely.start();
    await lonely.target(PAGE);
    for (const cmd of ['play', 'pause', 'next_track', 'previous_track']) {
      const answer = await lonely.call(PAGE, cmd);
      assert.equal(answer.ok, false, cmd);
      assert.match(answer.error, /^No media players: /, cmd);
    }
    assert.match((await lonely.call(PAGE, 'get_music_data', { app: 'Music' })).error, /^No media players: /);
    assert.equal((await lonely.call(PAGE, 'is_preferred_music_app_open')).value, false);
    assert.equal(lonely.exit, null);
    assert.equal(lonely.stderr.match(/^No media players: /gm)?.length, 1, lonely.stderr);
  } finally {
    await lonely.stop();
  }
});
