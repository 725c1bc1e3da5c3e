// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, expect, test } from "vitest";
import { rebuildReason } from "../browser/built-page";

let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "built-page-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const at = (seconds: number) => new Date(1_700_000_000_000 + seconds * 1000);
function file(path: string, seconds: number) {
  mkdirSync(join(path, ".."), { recursive: true });
  writeFileSync(path, "x");
  utimesSync(path, at(seconds), at(seconds));
}
function folder(path: string, seconds: number) {
  utimesSync(path, at(seconds), at(seconds));
}

interface Tree {
  built: number | null; // the built page's index.html, or none
  deep: number; // src/notch/Notch.tsx
  srcFolder?: number; // src/ itself
}

// [what the tree looks like (times in seconds), the page is built again?]
test.each<[string, Tree, boolean]>([
  ["no built page", { built: null, deep: 10 }, true],
  ["a source file deep in src/ newer than the page", { built: 50, deep: 60 }, true],
  ["every source older than the page", { built: 50, deep: 40 }, false],
  ["a file removed from src/ after the build (only its folder changed)", { built: 50, deep: 40, srcFolder: 70 }, true],
])("%s", (_name, tree, rebuilt) => {
  const dist = join(dir, "dist");
  const src = join(dir, "src");
  file(join(src, "notch", "Notch.tsx"), tree.deep);
  folder(join(src, "notch"), 0);
  folder(src, tree.srcFolder ?? 0);
  file(join(dir, "index.html"), 0);
  if (tree.built !== null) file(join(dist, "index.html"), tree.built);
  const reason = rebuildReason(dist, [src, join(dir, "index.html"), join(dir, "public")]);
  if (rebuilt) expect(reason).toMatch(tree.built === null ? /no built page/ : /src changed after the page/);
  else expect(reason).toBeNull();
});
