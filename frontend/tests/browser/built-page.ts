// Global set-up of the browser tests: the built page (built first when ../dist has none) served on
// 127.0.0.1 from this developer's port range.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { TestProject } from "vitest/node";
import { serveBuiltPage } from "./static-server";

const PORT = 9442;
const frontend = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const dist = resolve(frontend, "../dist");

declare module "vitest" {
  export interface ProvidedContext {
    pageUrl: string;
  }
}

export default async function setup(project: TestProject) {
  if (!existsSync(resolve(dist, "index.html"))) {
    console.log("browser tests: no built page in ../dist, building it");
    // vitest sets NODE_ENV=test, which would give a development build of the libraries
    const env = { ...process.env, NODE_ENV: "production" };
    execFileSync("npm", ["run", "build"], { cwd: frontend, stdio: "inherit", env });
  }
  const server = await serveBuiltPage(dist, PORT);
  project.provide("pageUrl", `http://127.0.0.1:${PORT}`);
  return () => new Promise<void>((done) => server.close(() => done()));
}
