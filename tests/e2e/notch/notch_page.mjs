// What the notch tests ask of the program's pages and files, whatever display the session
// runs on (X11 in notch_session.mjs, Wayland in ../wayland/): the pages' addresses, the
// recorded permission, and the "notch_hovered" events a page hears.
import fs from 'node:fs';
import path from 'node:path';
import { waitFor } from '../harness.mjs';

export const MAIN_PAGE = 'vellumbar://localhost/';
export const SETUP_PAGE = 'vellumbar://localhost/setup';
export const SETTINGS_PAGE = 'vellumbar://localhost/settings';

export function preferencesFile(home) {
  return path.join(home, '.config', 'com.vellumbar.Amber-Lagoon', 'preferences.json');
}

// A preferences file with the permission recorded, so the tracker runs and no setup window opens.
export function recordPermission(home) {
  const file = preferencesFile(home);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, '{\n  "music_app": "MUSIC",\n  "accessibility_permission": true\n}');
}

// Starts recording "notch_hovered" in the page: [{payload, at}] with `at` in epoch ms.
export async function recordNotchHovered(session, page = MAIN_PAGE) {
  await session.evaluate(page, `(() => {
    window.__notchHovered = [];
    document.addEventListener('vellumbar:event', (e) => {
      const message = JSON.parse(e.detail);
      if (message.event === 'notch_hovered') window.__notchHovered.push({ payload: message.payload, at: performance.timeOrigin + performance.now() });
    });
    return true;
  })()`);
  const listened = await session.call(page, 'plugin:event|listen', { event: 'notch_hovered' });
  if (!listened.ok) throw new Error(`cannot listen: ${listened.error}`);
}

export function notchHovered(session, page = MAIN_PAGE) {
  return session.evaluateJson(page, 'window.__notchHovered');
}

// Waits until the page has received `count` "notch_hovered" events; returns them all.
export async function notchHoveredCount(session, count, page = MAIN_PAGE) {
  return waitFor(async () => {
    const seen = await notchHovered(session, page);
    return seen.length >= count ? seen : undefined;
  }, { what: `${count} notch_hovered events` });
}

// Page script: the centre of the first element matching `selector` whose text is `text` (any
// text when left out), in CSS pixels of its page; null while there is none.
export const centreScript = (selector, text) => `(() => {
  const element = [...document.querySelectorAll(${JSON.stringify(selector)})]
    .find((e) => ${JSON.stringify(text ?? null)} === null || e.textContent.trim() === ${JSON.stringify(text ?? '')});
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
})()`;
