// A process and everything below it, read from /proc: what a benchmark charges to a
// program that runs its work in child processes (WebKit's, Chromium's).
import fs from 'node:fs';

// {pid: {name, ppid, cpuTicks}} for every process, from /proc/<pid>/stat.
export function processTable() {
  const table = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    // After the name: state ppid … utime is field 14 and stime field 15 of the whole line.
    table.set(Number(entry), { name, ppid: Number(fields[1]), cpuTicks: Number(fields[11]) + Number(fields[12]) });
  }
  return table;
}

// The process `root` and every process below it: Map pid → {name, ppid, cpuTicks}.
export function processTree(root) {
  const table = processTable();
  const members = new Map();
  const visit = (pid) => {
    const info = table.get(pid);
    if (!info) return;
    members.set(pid, info);
    for (const [child, childInfo] of table) if (childInfo.ppid === pid) visit(child);
  };
  visit(root);
  return members;
}

// The proportional set size of a process in KiB (its private pages plus its share of the
// pages it shares), whole and by kind: {total, anon, file, shmem}; zeros once it has ended.
export function pss(pid) {
  let rollup;
  try {
    rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  } catch {
    return { total: 0, anon: 0, file: 0, shmem: 0 };
  }
  const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
  return { total: field('Pss'), anon: field('Pss_Anon'), file: field('Pss_File'), shmem: field('Pss_Shmem') };
}
