// portal_checks.mjs -- the page as a game portal serves it: the portal zip unpacked into a folder below a host's root, played in an iframe of a page on another origin.
//
//   portal   the zip beside the built site (build-web/skyhook-VERSION-web.zip) holds index.html at its
//            root; unpacked into games/skyhook-tower/ of a host on 127.0.0.1 and framed, without any
//            permission, by a portal page on localhost (another site), the game shows its first frame
//            and a click starts a run; no file is missed, nothing is thrown, nothing logged as an error
//            or warning, at most one line logged at all; where the browser refuses the service worker
//            (as a portal's partitioned storage may), the game still plays; and the full-screen control,
//            which the frame is not allowed, is not shown
// In Chromium alone: the frame is driven through puppeteer's frame of the portal page.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { gameShows, markerIs } from './page_checks.mjs';
import { startChromium } from './launch.mjs';
import { BLUE, pointFor } from './picture.mjs';
import { serveFolder } from './serve.mjs';
import { CheckFailed, NotYet, PageSession, waitFor, watchPage } from './session.mjs';

const FOLDER = 'games/skyhook-tower/';
// The portal page's window, and the frame it gives the game, as portals place it: below a header.
const VIEWPORT = [1000, 760];
const FRAME = { x: 40, y: 60, width: 800, height: 640 };
const LOAD_DEADLINE_MS = 60000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The zip ./web.sh writes beside the site.
function portalZip(site) {
    const folder = dirname(site);
    const zips = readdirSync(folder).filter((name) => /^skyhook-.*-web\.zip$/.test(name));
    if (zips.length !== 1) throw new CheckFailed(`${folder} holds ${zips.length} portal zips (${zips}), not one: run ./web.sh --build-only`);
    return join(folder, zips[0]);
}

// Before the page's own scripts in the frame: the browser refuses the service worker, as one whose
// storage is partitioned or blocked for a frame may.
function refuseServiceWorker() {
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.register = () => {
        window.__skyhookWorkerRefused = true;
        return Promise.reject(new DOMException('Storage is not allowed in this frame', 'SecurityError'));
    };
}

// A portal's page on http://localhost: a header and the game's frame, with no permission granted.
function portalHost(gameUrl) {
    const page = `<!DOCTYPE html><html><head><title>A game portal</title><style>body { margin: 0; background: #345; }
        iframe { position: absolute; left: ${FRAME.x}px; top: ${FRAME.y}px; width: ${FRAME.width}px; height: ${FRAME.height}px;
                 border: 0; }</style></head><body><h1>Games</h1><iframe src="${gameUrl}"></iframe></body></html>`;
    const server = createServer((request, response) => {
        response.writeHead(request.url === '/' ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(request.url === '/' ? page : '');
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
        url: `http://localhost:${server.address().port}/`,
        close: () => new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
        }),
    })));
}

// The game's frame as a tab (engines.mjs): its scripts run in the frame, the pointer and screenshots
// are in the frame's own CSS pixels, moved to where the frame lies in the portal's page.
class FramedTab {
    static async open(site) {
        const helpers = [];
        const closeAll = async () => {
            for (const close of helpers.reverse()) await close().catch(() => {});
        };
        try {
            const root = mkdtempSync(join(tmpdir(), 'skyhook-portal-'));
            helpers.push(async () => rmSync(root, { recursive: true, force: true }));
            const games = join(root, FOLDER);
            mkdirSync(games, { recursive: true });
            execFileSync('python3', ['-m', 'zipfile', '-e', portalZip(site), games]);
            if (!existsSync(join(games, 'index.html'))) throw new CheckFailed(`the portal zip has no index.html at its root: ${readdirSync(games)}`);
            const gameHost = await serveFolder(root, { headScript: `(${watchPage})();(${refuseServiceWorker})();` });
            helpers.push(gameHost.close);
            const portal = await portalHost(gameHost.url + FOLDER);
            helpers.push(portal.close);
            const browser = await startChromium();
            helpers.push(browser.close);
            const page = (await browser.browser.pages())[0] || await browser.browser.newPage();
            const tab = new FramedTab(page, gameHost, closeAll);
            await page.setViewport({ width: VIEWPORT[0], height: VIEWPORT[1] });
            await page.goto(portal.url, { waitUntil: 'load', timeout: LOAD_DEADLINE_MS });
            tab.frame = page.frames().find((frame) => frame.url().startsWith(gameHost.url));
            if (!tab.frame) throw new CheckFailed(`no frame of the game in the portal's page: ${page.frames().map((f) => f.url())}`);
            return tab;
        } catch (error) {
            await closeAll();
            throw error;
        }
    }

    constructor(page, gameHost, closeAll) {
        this.engine = 'chromium';
        this.page = page;
        this.gameHost = gameHost;
        this.close = closeAll;
        this.heard = [];
        this.logged = [];
        page.on('console', (message) => {
            this.logged.push(`${message.type()}: ${message.text()}`);
            if (['error', 'warn', 'warning', 'assert'].includes(message.type())) this.heard.push(`console ${message.type()}: ${message.text()}`);
        });
        page.on('pageerror', (error) => this.heard.push(`uncaught: ${error.message}`));
        page.on('requestfailed', (request) => this.heard.push(`request failed: ${request.url()}`));
    }

    resize() {
        throw new Error('the portal gives the game a frame of its own size');
    }

    move(x, y) {
        return this.page.mouse.move(FRAME.x + x, FRAME.y + y);
    }

    click(x, y) {
        return this.page.mouse.click(FRAME.x + x, FRAME.y + y);
    }

    press(key) {
        return this.page.keyboard.press(key);
    }

    hold(key) {
        return this.page.keyboard.down(key);
    }

    release(key) {
        return this.page.keyboard.up(key);
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot({ type: 'png', clip: FRAME }));
    }

    evaluate(fn, ...args) {
        return this.frame.evaluate(fn, ...args);
    }

    async complaints() {
        return [...this.heard, ...this.gameHost.failures];
    }
}

async function portal(s) {
    const firstFrame = await s.evaluate(() => performance.getEntriesByName('skyhook-first-frame').length);
    if (!firstFrame) throw new CheckFailed('the framed game runs without its first-frame mark');
    const aim = 40;
    await s.pointAt(...pointFor(aim));
    await s.click();
    await gameShows(s, 'a run started by a click in the portal\'s frame', (g) => markerIs(g, aim, BLUE));
    const fullScreen = await s.evaluate(() => {
        const control = document.getElementById('fullscreen');
        return { exists: Boolean(control), shown: Boolean(control) && control.getClientRects().length > 0 };
    });
    if (!fullScreen.exists || fullScreen.shown) {
        throw new CheckFailed(`in a frame not allowed full screen, the full-screen control ${fullScreen.exists ? 'shows' : 'is missing'}`);
    }
    // The service worker's refusal, at most, is logged, once it has been asked for and refused.
    await waitFor('the service worker to be asked for', async () =>
        (await s.evaluate(() => window.__skyhookWorkerRefused)) || new NotYet('not asked yet'));
    await sleep(500);
    const { logged } = s.tab;
    if (logged.length > 1) throw new CheckFailed(`the framed game logged ${logged.length} lines:\n  ${logged.join('\n  ')}`);
    console.log(`in a cross-origin frame, from ${FOLDER}: first frame, a run started by a click; ` +
                `logged: ${JSON.stringify(logged)}`);
}

export const PORTAL_SCENARIOS = {
    portal: { engines: ['chromium'], open: (engine, site) => FramedTab.open(site).then((tab) => PageSession.around(tab)), run: portal },
};
