// The camera in the real build/vellumbar: the program's own page gets video, never sound or
// the screen. WebKit's generated camera and microphone (its mock capture devices, switched on
// through the inspector) stand in for real devices, so every request reaches the program's
// permission decision.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session } from './harness.mjs';

const PAGE = 'vellumbar://localhost/';
const session = new Session();

before(async () => {
  session.fake('sysctl', 'echo "hw.model: Mac15,3"');
  await session.start();
  const target = await session.target(PAGE);
  const connection = await session.connect(target.socket);
  await session.send(connection, 'Page.overrideSetting', { setting: 'MockCaptureDevicesEnabled', value: true });
});

after(() => session.stop());

// What getUserMedia gives the page for `constraints`: its tracks' kinds, or the error's name.
const capture = (constraints) => session.evaluateJson(PAGE, `navigator.mediaDevices.getUserMedia(${JSON.stringify(constraints)}).then(
  (stream) => { const kinds = stream.getTracks().map((t) => t.kind); stream.getTracks().forEach((t) => t.stop()); return { kinds }; },
  (error) => ({ error: error.name }))`);

test('the page gets the camera', async () => {
  assert.deepEqual(await capture({ video: true }), { kinds: ['video'] });
});

test('a request for sound is refused, alone or with the camera', async () => {
  assert.deepEqual(await capture({ audio: true }), { error: 'NotAllowedError' });
  assert.deepEqual(await capture({ audio: true, video: true }), { error: 'NotAllowedError' });
  // Refusing one request does not take the camera away.
  assert.deepEqual(await capture({ video: true }), { kinds: ['video'] });
});

test('a request for the screen is refused', async () => {
  const shared = await session.evaluateJson(PAGE, `navigator.mediaDevices.getDisplayMedia
    ? navigator.mediaDevices.getDisplayMedia({ video: true }).then(() => ({ kinds: 'granted' }), (error) => ({ error: error.name }))
    : { error: 'unavailable' }`);
  assert.notDeepEqual(shared, { kinds: 'granted' });
});
