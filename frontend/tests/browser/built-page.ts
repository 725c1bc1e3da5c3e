// Global set-up of the browser tests: the built page served on 127.0.0.1, on a port the system picks,
// so test runs never collide with each other or a dev server. The page is built first when it is
// missing or older than any of its sources, so the tests never judge a page the sources no longer make.
import { execFileSync } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { resolve } from "node:path";
import type { TestProject } from "vitest/node";
import { distDir, frontendDir } from "../../scripts/page-build-dir.mjs";
import { serveBuiltPage } from "./static-server";

declare module "vitest" {
  export interface ProvidedContext {
    pageUrl: string;
  }
}

// What the built page is made from: the bridge's schema too, whose density table and model label
// the page carries (generated into gen/bridge.gen.ts).
const pageSources = ["src", "public", "index.html", "vite.config.ts", "package.json", "../src/bridge_schema.json"];

/** The newest modification time under a file or folder, in ms (0 when it is not there). */
export function newestChange(path: string): number {
  const info = statSync(path, { throwIfNoEntry: false });
  if (!info) return 0;
  if (!info.isDirectory()) return info.mtimeMs;
  let newest = info.mtimeMs; // a removed file shows only as its folder's change
  for (const entry of readdirSync(path)) newest = Math.max(newest, newestChange(resolve(path, entry)));
  return newest;
}

/** Why the page in `dist` must be built again, or null when it is up to date with `sources`. */
export function rebuildReason(dist: string, sources: string[]): string | null {
  const built = statSync(resolve(dist, "index.html"), { throwIfNoEntry: false });
  if (!built) return `no built page in ${dist}`;
  const changed = sources.find((source) => newestChange(source) > built.mtimeMs);
  return changed ? `${changed} changed after the page in ${dist} was built` : null;
}

export default async function setup(project: TestProject) {
  const reason = rebuildReason(distDir, pageSources.map((source) => resolve(frontendDir, source)));
  if (reason) {
    console.log(`browser tests: ${reason}; building it`);
    // vitest sets NODE_ENV=test, which would give a development build of the libraries
    const env = { ...process.env, NODE_ENV: "production" };
    execFileSync("npm", ["run", "build"], { cwd: frontendDir, stdio: "inherit", env });
  }
  const server = await serveBuiltPage(distDir, 0);
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("the page server has no TCP address");
  project.provide("pageUrl", `http://127.0.0.1:${address.port}`);
  return () => new Promise<void>((done) => server.close(() => done()));
}
