// browser.mjs -- the built page served on a free loopback port and Debian's Chromium, headless, to open it in.
//
// Shared by the page checks and the web benchmark. Chromium is the one installed by apt; nothing here
// downloads a browser.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.SKYHOOK_CHROMIUM || '/usr/bin/chromium';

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
};

// Serves the files of folder on 127.0.0.1 at a port the system picks. Resolves to { url, close }.
export function serveFolder(folder) {
    const root = normalize(folder + sep);
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        let file = normalize(join(root, path));
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            const body = readFileSync(file);
            response.writeHead(200, {
                'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-store',
            });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolve({
                url: `http://127.0.0.1:${port}/`,
                close: () => new Promise((done) => server.close(done)),
            });
        });
    });
}

// Flags for a root user on a machine with no network, no GPU and no display: no sandbox (root), no
// calls home (their connections would be refused, many at a time), software drawing.
const FLAGS = [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // Screenshots in the page's own colours, whatever the machine's colour profile.
    '--force-color-profile=srgb',
];

// Starts Chromium with a fresh profile of its own. Resolves to { browser, close }.
export async function startBrowser(extraFlags = []) {
    const profile = mkdtempSync(join(tmpdir(), 'skyhook-chromium-'));
    let browser;
    try {
        browser = await puppeteer.launch({
            executablePath: CHROMIUM,
            headless: false, // the flags above say --headless=new themselves
            userDataDir: profile,
            args: [...FLAGS, ...extraFlags],
            defaultViewport: null,
            protocolTimeout: 120000,
        });
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        throw error;
    }
    return {
        browser,
        close: async () => {
            await browser.close().catch(() => {});
            rmSync(profile, { recursive: true, force: true });
        },
    };
}
