// Where the page build writes: the built page (dist/) and the generated command types (gen/). The
// native build gives each build folder its own (VELLUMBAR_PAGE_BUILD_DIR), so two build folders never
// write over each other; a plain `npm run build` or `npm test` uses frontend/out/.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");
export const pageBuildDir = resolve(process.env.VELLUMBAR_PAGE_BUILD_DIR || resolve(frontendDir, "out"));
export const distDir = resolve(pageBuildDir, "dist");
export const generatedDir = resolve(pageBuildDir, "gen");
