// The page's script and style sheets as the program stores them: every .js and .css file
// of the built page (build/frontend/dist) compressed with Brotli at its best quality, as the build packs them.
//   node bench/page_size.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { builtPage } from '../tests/e2e/harness.mjs';
import { record } from './figures.mjs';

const dist = builtPage;
if (!fs.existsSync(path.join(dist, 'index.html'))) throw new Error(`no built page in ${dist}: build the program first`);

let stored = 0;
let plain = 0;
for (const entry of fs.readdirSync(dist, { recursive: true, withFileTypes: true })) {
  if (!entry.isFile() || !/\.(js|css)$/.test(entry.name)) continue;
  const data = fs.readFileSync(path.join(entry.parentPath ?? entry.path, entry.name));
  plain += data.length;
  stored += zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY } }).length;
}
console.log(`script + style sheets: ${(stored / 1024).toFixed(1)} KiB as stored (Brotli), ${(plain / 1024).toFixed(1)} KiB uncompressed`);
record({ figure: 'Script + style sheets as stored', unit: 'KiB', ours: stored / 1024, budget: { max: 150, text: '≤ 150 KiB' },
  note: `${(plain / 1024).toFixed(1)} KiB uncompressed` });
