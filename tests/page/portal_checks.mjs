// portal_checks.mjs -- the page as a game portal serves it: the portal zip unpacked into a folder below a host's root, played in an iframe of a page on another origin.
//
//   portal   the zip beside the built site (build-web/skyhook-VERSION-web.zip) holds index.html at its
//            root; unpacked into a folder below the root of a host on 127.0.0.1 and framed, without any
//            permission, by a portal page on localhost (another site), the game shows its first frame,
//            a click starts a run, and its service worker is kept for the folder; unpacked into another
//            folder where the browser refuses the service worker (as it may a frame's storage), the
//            game plays as well; each time no file is missed, nothing is thrown, nothing logged as an
//            error or warning and at most one line at all, and the full-screen control, which the frame
//            is not allowed, is not shown
// In Chromium alone: the frame is driven through puppeteer's frame of the portal page.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { gameShows, markerIs } from './page_checks.mjs';
import { startChromium } from './launch.mjs';
import { BLUE, pointFor } from './picture.mjs';
import { startTab } from './puppeteer_tab.mjs';
import { serveFolder } from './serve.mjs';
import { CheckFailed, NotYet, PageSession, waitFor, watchPage } from './session.mjs';
import { listenToConsole } from './webkit_tab.mjs';

// The folders the zip is unpacked into: in the second, the browser refuses the service worker.
const FOLDER = 'games/skyhook-tower/';
const REFUSED = 'games/no-storage/';
// The portal page's window, and the frame it gives the game, as portals place it: below a header. The
// frame shows the picture twice over and the controls line under it.
const VIEWPORT = [1040, 800];
const FRAME = { x: 40, y: 60, width: 960, height: 720 };
const LOAD_DEADLINE_MS = 60000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The zip ./web.sh writes beside the site.
function portalZip(site) {
    const folder = dirname(site);
    const zips = readdirSync(folder).filter((name) => /^skyhook-.*-web\.zip$/.test(name));
    if (zips.length !== 1) throw new CheckFailed(`${folder} holds ${zips.length} portal zips (${zips}), not one: run ./web.sh --build-only`);
    return join(folder, zips[0]);
}

// Before the page's own scripts in the frame: in the folder REFUSED the browser refuses the service
// worker, as one whose storage is blocked for a frame may.
function refuseServiceWorker() {
    if (!navigator.serviceWorker || !location.pathname.endsWith('/games/no-storage/')) return;
    navigator.serviceWorker.register = () => {
        window.__skyhookWorkerRefused = true;
        return Promise.reject(new DOMException('Storage is not allowed in this frame', 'SecurityError'));
    };
}

// A portal's page on http://localhost: a header and the frame of the game at /?game=URL, with no
// permission granted.
function portalHost() {
    const page = (gameUrl) => `<!DOCTYPE html><html><head><title>A game portal</title><link rel="icon" href="data:,"><style>body { margin: 0; background: #345; }
        iframe { position: absolute; left: ${FRAME.x}px; top: ${FRAME.y}px; width: ${FRAME.width}px; height: ${FRAME.height}px;
                 border: 0; }</style></head><body><h1>Games</h1><iframe src="${gameUrl}"></iframe></body></html>`;
    const server = createServer((request, response) => {
        const url = new URL(request.url, 'http://localhost');
        const game = url.pathname === '/' && url.searchParams.get('game');
        response.writeHead(game ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(game ? page(game) : '');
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
            for (const folder of [FOLDER, REFUSED]) {
                const games = join(root, folder);
                mkdirSync(games, { recursive: true });
                execFileSync('python3', ['-m', 'zipfile', '-e', portalZip(site), games]);
                if (!existsSync(join(games, 'index.html'))) throw new CheckFailed(`the portal zip has no index.html at its root: ${readdirSync(games)}`);
            }
            // Served as they are: the service worker keeps a file only if its bytes are the build's.
            const gameHost = await serveFolder(root);
            helpers.push(gameHost.close);
            const portal = await portalHost();
            helpers.push(portal.close);
            // In the frame too: what it throws, even where the browser does not tell puppeteer.
            const { browser, page } = await startTab(startChromium, ...VIEWPORT,
                                                     `(${listenToConsole})();(${watchPage})();(${refuseServiceWorker})();`);
            helpers.push(browser.close);
            const tab = new FramedTab(page, gameHost, portal, closeAll);
            await tab.visit(FOLDER);
            return tab;
        } catch (error) {
            await closeAll();
            throw error;
        }
    }

    constructor(page, gameHost, portal, closeAll) {
        this.engine = 'chromium';
        this.page = page;
        this.gameHost = gameHost;
        this.portal = portal;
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

    // The portal's page framing the game unpacked in folder; what was logged is forgotten.
    async visit(folder) {
        const game = this.gameHost.url + folder;
        this.logged = [];
        await this.page.goto(`${this.portal.url}?game=${encodeURIComponent(game)}`, { waitUntil: 'load', timeout: LOAD_DEADLINE_MS });
        this.frame = this.page.frames().find((frame) => frame.url() === game);
        if (!this.frame) throw new CheckFailed(`no frame of ${game} in the portal's page: ${this.page.frames().map((f) => f.url())}`);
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
        const frame = await this.frame.evaluate(() => window.__skyhookComplaints);
        return [...new Set([...this.heard, ...frame])].concat(this.gameHost.failures);
    }
}

// The framed game: its first frame, a run started by a click, no full-screen control, quiet.
async function playsFramed(s, folder) {
    await waitFor(`the game in ${folder} running`, async () => (await s.state()) === 'running' || new NotYet(`state ${await s.state()}`));
    const firstFrame = await s.evaluate(() => performance.getEntriesByName('skyhook-first-frame').length);
    if (!firstFrame) throw new CheckFailed(`${folder}: the framed game runs without its first-frame mark`);
    const aim = 40;
    await s.pointAt(...pointFor(aim));
    await s.click();
    await gameShows(s, `a run started by a click in the portal's frame of ${folder}`, (g) => markerIs(g, aim, BLUE));
    const fullScreen = await s.evaluate(() => {
        const control = document.getElementById('fullscreen');
        const words = document.getElementById('controls').innerText;
        return { exists: Boolean(control), shown: Boolean(control) && control.getClientRects().length > 0, words };
    });
    if (!fullScreen.exists || fullScreen.shown || !/Esc/.test(fullScreen.words)) {
        throw new CheckFailed(`${folder}: in a frame not allowed full screen, the full-screen control ` +
                              `${fullScreen.exists ? (fullScreen.shown ? 'shows' : 'hides, and so do the controls') : 'is missing'}`);
    }
    await s.key('f');
    await sleep(500);
    if (await s.evaluate(() => Boolean(document.fullscreenElement))) throw new CheckFailed(`${folder}: F took a frame not allowed it to full screen`);
}

function quiet(s, folder) {
    const { logged } = s.tab;
    if (logged.length > 1) throw new CheckFailed(`${folder}: the framed game logged ${logged.length} lines:\n  ${logged.join('\n  ')}`);
    return s.checkQuiet();
}

async function portal(s) {
    await playsFramed(s, FOLDER);
    const scope = await waitFor('the service worker kept for the folder', () => s.evaluate(() =>
        Promise.race([navigator.serviceWorker.ready.then((registration) => registration.scope), new Promise((done) => setTimeout(done, 1000))])));
    if (!scope.endsWith(`/${FOLDER}`)) throw new CheckFailed(`the service worker's scope is ${scope}`);
    await quiet(s, FOLDER);
    console.log(`${FOLDER} in a cross-origin frame: first frame, a run started by a click, the service worker kept for ${scope}; ` +
                `logged: ${JSON.stringify(s.tab.logged)}`);

    await s.tab.visit(REFUSED);
    await playsFramed(s, REFUSED);
    // The service worker's refusal, at most, is logged, once it has been asked for and refused.
    await waitFor('the service worker to be asked for', async () =>
        (await s.evaluate(() => window.__skyhookWorkerRefused)) || new NotYet('not asked yet'));
    await sleep(500);
    await quiet(s, REFUSED);
    console.log(`${REFUSED}, the service worker refused: first frame, a run started by a click; logged: ${JSON.stringify(s.tab.logged)}`);
}

export const PORTAL_SCENARIOS = {
    portal: { engines: ['chromium'], open: (engine, site) => FramedTab.open(site).then((tab) => PageSession.around(tab)), run: portal },
};
