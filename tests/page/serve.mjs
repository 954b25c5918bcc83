// serve.mjs -- the built page served on a free loopback port, as any static file host would serve it, noting every file it could not give.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';

// What any static file host would answer with; wasm must be application/wasm for streaming compilation.
const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.css': 'text/css; charset=utf-8',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.svg': 'image/svg+xml',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

// Serves the files of folder on 127.0.0.1 at a port the system picks. Resolves to { url, failures, close }:
// failures lists every request answered with an error. headScript, when given, is written as the first
// thing in each HTML page's head, so that it runs before the page's own scripts (for a browser whose
// automation cannot add a script to a new document itself).
export function serveFolder(folder, { headScript = null } = {}) {
    const root = normalize(folder + sep);
    const failures = [];
    const fail = (response, status, path) => {
        failures.push(`HTTP ${status} for ${path}`);
        response.writeHead(status).end();
    };
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        let file = normalize(join(root, path));
        if (!file.startsWith(root)) {
            fail(response, 403, path);
            return;
        }
        let body;
        try {
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            body = readFileSync(file);
        } catch {
            fail(response, 404, path);
            return;
        }
        if (headScript && extname(file) === '.html') {
            body = Buffer.from(body.toString('utf8').replace(/<head>/i, (head) => `${head}<script>${headScript}</script>`));
        }
        response.writeHead(200, {
            'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-store',
        });
        response.end(body);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolve({
                url: `http://127.0.0.1:${port}/`,
                failures,
                close: () => new Promise((done) => {
                    server.close(done);
                    server.closeAllConnections();
                }),
            });
        });
    });
}
