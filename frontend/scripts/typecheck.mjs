// Type-checks the front-end with the generated command types of this page build: a tsconfig in the
// page build folder extends ours and points "@generated/*" at that folder's gen/.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { frontendDir, generatedDir, pageBuildDir } from "./page-build-dir.mjs";

const base = resolve(frontendDir, "tsconfig.json");
const basePaths = JSON.parse(readFileSync(base, "utf8")).compilerOptions.paths ?? {};
// "paths" replaces the base's whole list, and its entries count from the file that names them.
const paths = Object.fromEntries(
  Object.entries(basePaths).map(([name, targets]) => [name, targets.map((target) => resolve(frontendDir, target))]),
);
paths["@generated/*"] = [`${generatedDir}/*`];
// The "types" the base names are looked up from the folder of the tsconfig that is run, which is not
// the front-end's.
const typeRoots = [resolve(frontendDir, "node_modules/@types"), resolve(frontendDir, "node_modules")];
const config = resolve(pageBuildDir, "tsconfig.json");
mkdirSync(pageBuildDir, { recursive: true });
writeFileSync(config, `${JSON.stringify({ extends: base, compilerOptions: { paths, typeRoots } }, null, 2)}\n`);

const tsc = resolve(frontendDir, "node_modules/typescript/bin/tsc");
const run = spawnSync(process.execPath, [tsc, "--noEmit", "-p", config], { stdio: "inherit" });
process.exit(run.status ?? 1);
