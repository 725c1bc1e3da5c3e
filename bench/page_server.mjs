// The built page over HTTP for Chromium, as the program serves it: files by path, any other
// path gets the page document. Listens on a free loopback port; the caller closes it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png', '.gif': 'image/gif' };

export function servePage(folder) {
  const server = http.createServer((request, response) => {
    const wanted = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname)));
    const file = wanted.startsWith(folder + path.sep) && fs.statSync(wanted, { throwIfNoEntry: false })?.isFile() ? wanted : path.join(folder, 'index.html');
    response.writeHead(200, { 'content-type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}
