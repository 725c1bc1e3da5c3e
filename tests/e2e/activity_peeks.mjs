// The live activities' peeks as the notch page shows them, for the end-to-end tests: every
// state the activity row takes, in order ("volume:high:65", "battery:CHARGING:50"), recorded
// in the page by an observer of its DOM.
import fs from 'node:fs';

export async function recordPeeks(session, page) {
  await session.evaluate(page, `(() => {
    window.__peeks = [];
    let last = '';
    const look = () => {
      const row = document.querySelector('[data-testid="activity-row"]');
      const now = row ? [row.dataset.kind, row.dataset.icon ?? row.dataset.state, row.dataset.level].join(':') : '';
      if (now && now !== last) window.__peeks.push(now);
      last = now;
    };
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, attributes: true });
    return true;
  })()`);
}

export const peeksSoFar = (session, page) => session.evaluateJson(page, 'window.__peeks');

// The context switches so far of the program's threads called `name` (each one a wake-up).
export function threadWakeups(pid, name) {
  let total = 0;
  let threads = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    let comm;
    let status;
    try {
      comm = fs.readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim();
      status = fs.readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
    } catch {
      continue;  // the thread ended meanwhile
    }
    if (comm !== name) continue;
    threads += 1;
    for (const key of ['voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches']) {
      total += Number(new RegExp(`^${key}:\\s*(\\d+)`, 'm').exec(status)[1]);
    }
  }
  return { threads, total };
}

// The wake-ups of the thread `name` over `ms` while nothing changes: a watch that polls or
// keeps a timer would show here.
export async function idleWakeups(pid, name, ms) {
  const first = threadWakeups(pid, name);
  await new Promise((resolve) => setTimeout(resolve, ms));
  const last = threadWakeups(pid, name);
  return { threads: last.threads, wakeups: last.total - first.total };
}
