// Per-thread CPU ticks and wake-ups (voluntary context switches: each is a sleep that
// something ended) of a process, from /proc/<pid>/task: where a process's idle cost goes.
import fs from 'node:fs';

// Map tid → {name, cpuTicks, wakeups}.
export function threads(pid) {
  const table = new Map();
  let entries;
  try {
    entries = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return table;
  }
  for (const tid of entries) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const wakeups = Number(status.match(/^voluntary_ctxt_switches:\s+(\d+)/m)[1]);
      // schedstat's first field: time on a CPU in nanoseconds, finer than the 10 ms clock tick.
      const cpuNs = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      table.set(tid, { name, cpuTicks: Number(fields[11]) + Number(fields[12]), cpuNs, wakeups });
    } catch {
      // ended meanwhile
    }
  }
  return table;
}

// The difference of two samples per thread name (or per thread with `byThread`):
// [{name, threads, cpuTicks, cpuNs, wakeups}], the most wake-ups first.
export function threadDelta(before, after, byThread = false) {
  const byName = new Map();
  for (const [tid, info] of after) {
    const was = before.get(tid) ?? { cpuTicks: 0, cpuNs: 0, wakeups: 0 };
    const key = byThread ? `${info.name}/${tid}` : info.name;
    const entry = byName.get(key) ?? { name: key, threads: 0, cpuTicks: 0, cpuNs: 0, wakeups: 0 };
    entry.threads += 1;
    entry.cpuTicks += info.cpuTicks - was.cpuTicks;
    entry.cpuNs += info.cpuNs - was.cpuNs;
    entry.wakeups += info.wakeups - was.wakeups;
    byName.set(key, entry);
  }
  return [...byName.values()].sort((a, b) => b.wakeups - a.wakeups);
}
