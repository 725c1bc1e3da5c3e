import { createReadStream, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".gif": "image/gif",
  ".json": "application/json",
};

function fileAt(root: string, urlPath: string): string | undefined {
  const path = resolve(root, "." + normalize(decodeURIComponent(urlPath)));
  if (path !== root && !path.startsWith(root + sep)) return undefined;
  try {
    return statSync(path).isFile() ? path : undefined;
  } catch {
    return undefined;
  }
}

/** Serves the built page like the shell does: files by path, any other path gets the page document.
 *  Port 0 lets the system pick a free one (read it from `server.address()`). */
export function serveBuiltPage(root: string, port: number): Promise<Server> {
  const rootDir = resolve(root);
  const server = createServer((request, response) => {
    const urlPath = new URL(request.url ?? "/", "http://localhost").pathname;
    const path = fileAt(rootDir, urlPath) ?? join(rootDir, "index.html");
    response.writeHead(200, {
      "content-type": contentTypes[extname(path).toLowerCase()] ?? "application/octet-stream",
      "cache-control": "no-store",
    });
    createReadStream(path).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolvePromise(server));
  });
}
