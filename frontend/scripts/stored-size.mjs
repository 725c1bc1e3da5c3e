// Prints the size of the built script and style sheet as the program stores them (Brotli, quality 11).
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { distDir } from "./page-build-dir.mjs";

const BUDGET_BYTES = 150 * 1024;
const assets = resolve(distDir, "assets");

let files;
try {
  files = readdirSync(assets).filter((name) => /\.(js|css)$/.test(name));
} catch (error) {
  console.error(`stored-size: no build in ${assets} (${error.message})`);
  process.exit(1);
}

let total = 0;
for (const name of files.sort()) {
  const raw = readFileSync(join(assets, name));
  const stored = brotliCompressSync(raw, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_MODE]: constants.BROTLI_MODE_TEXT,
      [constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    },
  }).length;
  total += stored;
  console.log(`stored-size: ${name}: ${(raw.length / 1024).toFixed(1)} KiB raw, ${(stored / 1024).toFixed(1)} KiB stored`);
}
const verdict = total <= BUDGET_BYTES ? "within" : "OVER";
console.log(
  `stored-size: script + style sheet ${(total / 1024).toFixed(1)} KiB stored (Brotli q11), ${verdict} the ${BUDGET_BYTES / 1024} KiB budget`,
);
