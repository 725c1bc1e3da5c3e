// Global set-up of the browser tests: the built page (built first when ../dist has none) served on
// 127.0.0.1, on a port the system picks, so test runs never collide with each other or a dev server.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { TestProject } from "vitest/node";
import { serveBuiltPage } from "./static-server";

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
  const server = await serveBuiltPage(dist, 0);
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("the page server has no TCP address");
  project.provide("pageUrl", `http://127.0.0.1:${address.port}`);
  return () => new Promise<void>((done) => server.close(() => done()));
}
