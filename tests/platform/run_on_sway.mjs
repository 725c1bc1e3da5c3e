// Runs a test program as a client of its own headless sway (../e2e/wayland/compositor.mjs) and
// ends with its exit code:  node run_on_sway.mjs PROGRAM [ARGUMENTS...]
import { spawn } from 'node:child_process';
import { startSway } from '../e2e/wayland/compositor.mjs';

const [program, ...args] = process.argv.slice(2);
const sway = await startSway();
let code = 1;
try {
  const env = { ...sway.clientEnv(), GDK_BACKEND: 'wayland', NO_AT_BRIDGE: '1' };
  const child = spawn(program, args, { env, stdio: 'inherit' });
  code = await new Promise((resolve) => child.on('exit', (exitCode, signal) => resolve(exitCode ?? (signal ? 128 : 1))));
} finally {
  await sway.stop();
}
process.exit(code);
