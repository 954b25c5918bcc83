// session.mjs -- one visit to the page in headless Chromium: the pointer and keys a player uses, screenshots, the page's audio graph and console.
//
// Every wait polls for a condition with a generous deadline: the machine may be loaded, and then the
// page simply runs slower.
import { serveFolder, startBrowser } from './browser.mjs';
import { Frame, HEIGHT, WIDTH, gamePictureIn } from './picture.mjs';

export const DEADLINE_MS = 30000;

export class CheckFailed extends Error {}

// A condition's answer when it does not hold yet: says what was seen instead.
export class NotYet {
    constructor(reason) {
        this.reason = reason;
    }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls condition() until it gives something truthy other than a NotYet; fails naming what was awaited
// and what was seen last.
export async function waitFor(what, condition, deadline = DEADLINE_MS, interval = 50) {
    const end = Date.now() + deadline;
    for (;;) {
        const result = await condition();
        if (result && !(result instanceof NotYet)) return result;
        if (Date.now() > end) {
            const seen = result instanceof NotYet ? `; last seen: ${result.reason}` : '';
            throw new CheckFailed(`timed out after ${deadline / 1000} s waiting for ${what}${seen}`);
        }
        await sleep(interval);
    }
}

// Before the page's own scripts: how many frames have been put on the page, which key presses it kept
// from the browser, every AudioContext made and every buffer started, with its length.
function watchPage() {
    window.__skyhookFramesShown = 0;
    // Whether the page kept each key press from the browser, read once the press has been handled.
    window.__skyhookKeys = [];
    window.addEventListener('keydown', (event) => setTimeout(() =>
        window.__skyhookKeys.push({ key: event.key, kept: event.defaultPrevented })));
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas.isConnected) window.__skyhookFramesShown++;
        return put.apply(this, args);
    };

    const audio = { contexts: [], starts: [] };
    window.__skyhookAudio = audio;
    const Original = window.AudioContext || window.webkitAudioContext;
    if (Original) {
        const Watched = class extends Original {
            constructor(...args) {
                super(...args);
                audio.contexts.push(this);
            }
        };
        window.AudioContext = Watched;
        window.webkitAudioContext = Watched;
    }
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        const buffer = this.buffer;
        audio.starts.push({ at: performance.now(), seconds: buffer ? buffer.duration : 0, state: this.context.state });
        return start.apply(this, args);
    };
}

export class PageSession {
    // Serves site, starts Chromium, opens the page at width x height (with device's emulation settings:
    // deviceScaleFactor, isMobile, hasTouch, isLandscape) and waits for the game to run.
    static async open(site, width, height, device = {}, server = null) {
        server = server || await serveFolder(site);
        let chromium;
        try {
            chromium = await startBrowser();
            const page = await chromium.browser.newPage();
            const session = new this(server, chromium, page);
            await session.load(width, height, device);
            return session;
        } catch (error) {
            if (chromium) await chromium.close();
            await server.close();
            throw error;
        }
    }

    constructor(server, chromium, page) {
        this.server = server;
        this.chromium = chromium;
        this.page = page;
        this.complaints = [];
        this.lastShot = null;
        this.pointer = null;
        page.on('console', (message) => {
            if (['error', 'warn', 'warning', 'assert'].includes(message.type())) {
                this.complaints.push(`console ${message.type()}: ${message.text()}`);
            }
        });
        page.on('pageerror', (error) => this.complaints.push(`uncaught: ${error.message}`));
        page.on('requestfailed', (request) => this.complaints.push(`request failed: ${request.url()}`));
        page.on('response', (response) => {
            if (response.status() >= 400) this.complaints.push(`HTTP ${response.status()} for ${response.url()}`);
        });
    }

    async load(width, height, device = {}) {
        await this.page.setViewport({ width, height, ...device });
        await this.page.evaluateOnNewDocument(watchPage);
        await this.page.goto(this.server.url, { waitUntil: 'load', timeout: DEADLINE_MS });
        await waitFor('the page to say the game is running', async () => {
            const state = await this.state();
            return state === 'running' || new NotYet(`document.body.dataset.state is ${JSON.stringify(state)}`);
        });
    }

    async close() {
        await this.chromium.close();
        await this.server.close();
    }

    state() {
        return this.page.evaluate(() => document.body.dataset.state);
    }

    async resize(width, height) {
        await this.page.setViewport({ width, height });
    }

    // Where the canvas lies on the page, in CSS pixels (one screen pixel each here), and its scale.
    canvasBox() {
        return this.page.evaluate(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return { left: box.left, top: box.top, width: box.width, height: box.height };
        });
    }

    async screenshot() {
        this.lastShot = Frame.fromPng(Buffer.from(await this.page.screenshot({ type: 'png' })));
        return this.lastShot;
    }

    // The game's picture at 1:1 from a screenshot, or a NotYet saying why there is none: the canvas must
    // sit on whole pixels at a whole scale, each game pixel a flat block.
    async game() {
        const box = await this.canvasBox();
        const scale = box.width / WIDTH;
        if (!Number.isInteger(scale) || box.height !== HEIGHT * scale) {
            return new NotYet(`the canvas is ${box.width} x ${box.height} CSS pixels, not a whole multiple of ${WIDTH} x ${HEIGHT}`);
        }
        if (!Number.isInteger(box.left) || !Number.isInteger(box.top)) {
            return new NotYet(`the canvas lies at (${box.left}, ${box.top}), between pixels`);
        }
        const shot = await this.screenshot();
        const { game, problem } = gamePictureIn(shot, box.left, box.top, scale);
        return game || new NotYet(problem);
    }

    // Moves the pointer over the centre of a game pixel.
    async pointAt(x, y) {
        const box = await this.canvasBox();
        const scale = box.width / WIDTH;
        this.pointer = [box.left + x * scale + scale / 2, box.top + y * scale + scale / 2];
        await this.page.mouse.move(...this.pointer);
    }

    async click() {
        if (!this.pointer) await this.pointAt(WIDTH / 2, HEIGHT / 3);
        await this.page.mouse.click(...this.pointer);
    }

    async key(name) {
        await this.page.keyboard.press(name);
    }

    // Every buffer the page has started so far: { at, seconds, state }.
    soundStarts() {
        return this.page.evaluate(() => window.__skyhookAudio.starts);
    }

    // How many frames the page has put on its canvas: one a pass of the game.
    framesShown() {
        return this.page.evaluate(() => window.__skyhookFramesShown);
    }

    // Every key press so far: { key, kept }, kept when the page stopped the browser acting on it.
    keyPresses() {
        return this.page.evaluate(() => window.__skyhookKeys);
    }

    audioStates() {
        return this.page.evaluate(() => window.__skyhookAudio.contexts.map((c) => c.state));
    }

    // Fails if the page complained in its console, threw, or missed a file.
    checkQuiet() {
        if (this.complaints.length) {
            throw new CheckFailed(`the page complained:\n  ${this.complaints.join('\n  ')}`);
        }
    }
}
