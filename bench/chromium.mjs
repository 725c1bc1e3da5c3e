// Debian's Chromium for the benchmarks' side-by-side figures: the flags every run uses, a
// start of one app window with its DevTools port, and a small client of that port.
import { waitFor } from '../tests/e2e/harness.mjs';

// No GPU, no network beyond the page's own server, nothing that runs beside the page.
export const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// Starts Chromium on `desktop` (a started display and bus) showing `address` in one app window
// of the notch window's size, with DevTools on `port`; resolves once the page's target is listed.
export async function startChromiumApp(desktop, { profile, address, port, size = '520,146' }) {
  const browser = desktop.helper('/usr/bin/chromium', [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`, `--remote-debugging-port=${port}`,
    `--window-size=${size}`, `--app=${address}`], desktop.desktopEnv());
  const target = await waitFor(async () => {
    if (browser.exitCode !== null) throw new Error(`Chromium ended: ${browser.output()}`);
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    return list.find((t) => t.type === 'page' && t.url.startsWith(address));
  }, { timeout: 30000, interval: 20, what: "Chromium's page" });
  return { browser, target };
}

// One message to Chromium's page over its DevTools socket.
export function devtools(socketUrl) {
  const ws = new WebSocket(socketUrl);
  let next = 1;
  const pending = new Map();
  ws.onmessage = (message) => {
    const data = JSON.parse(message.data);
    const done = pending.get(data.id);
    if (done) {
      pending.delete(data.id);
      done(data);
    }
  };
  const opened = new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = () => reject(new Error(`cannot connect to ${socketUrl}`));
  });
  return {
    async send(method, params = {}) {
      await opened;
      const id = next++;
      const reply = new Promise((resolve) => pending.set(id, resolve));
      ws.send(JSON.stringify({ id, method, params }));
      const data = await reply;
      if (data.error) throw new Error(`${method}: ${data.error.message}`);
      return data.result;
    },
    async evaluate(expression) {
      const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (exceptionDetails) throw new Error(`page error: ${exceptionDetails.text}`);
      return result.value;
    },
    close: () => ws.close(),
  };
}

