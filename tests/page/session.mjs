// session.mjs -- one visit to the page in one browser engine: the pointer and keys a player uses, screenshots, the page's frames, audio graph and console.
//
// Every wait polls for a condition with a generous deadline: the machine may be loaded, and then the
// page simply runs slower.
import { ENGINES } from './engines.mjs';
import { Frame, HEIGHT, WIDTH, gamePictureIn } from './picture.mjs';

export const DEADLINE_MS = 30000;

export class CheckFailed extends Error {}

// What a scenario throws when the machine, not the page, kept it from showing what it checks: it is
// run again in a fresh browser.
export class TryAgain extends Error {}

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

// Before the page's own scripts: when each frame was put on the page, which key presses it kept from
// the browser, when the last press of a button or key came, every AudioContext made and every buffer
// started, with its length. Its source is sent to the page as it is: it must stand alone.
export function watchPage() {
    window.__skyhookFrameTimes = [];
    window.__skyhookLastPress = null;
    for (const type of ['pointerdown', 'keydown']) { // a click's first event is its pointerdown
        window.addEventListener(type, () => { window.__skyhookLastPress = performance.now(); }, true);
    }
    // Whether the page kept each key press from the browser, read once the press has been handled,
    // whether the browser sent it as a held key's auto-repeat, and how many frames had been put by then.
    window.__skyhookKeys = [];
    window.addEventListener('keydown', (event) => {
        const frames = window.__skyhookFrameTimes.length;
        setTimeout(() => window.__skyhookKeys.push({ key: event.key, kept: event.defaultPrevented, repeat: event.repeat, frames }));
    });
    // Where the picture stood when its first frame was put on it (its box after the frame is drawn).
    window.__skyhookFirstBox = null;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas.isConnected) window.__skyhookFrameTimes.push(performance.now());
        const result = put.apply(this, args);
        if (this.canvas.isConnected && !window.__skyhookFirstBox) {
            const { left, top, width, height } = this.canvas.getBoundingClientRect();
            window.__skyhookFirstBox = { left, top, width, height };
        }
        return result;
    };

    const audio = { contexts: [], starts: [] };
    window.__skyhookAudio = audio;
    const Original = window.AudioContext || window.webkitAudioContext;
    if (Original) {
        const Watched = class extends Original {
            constructor(...args) {
                super(...args);
                audio.contexts.push(this);
                // When it first ran, on the page's clock.
                const noteRunning = () => {
                    if (this.state === 'running' && this.runningAt === undefined) this.runningAt = performance.now();
                };
                noteRunning();
                this.addEventListener('statechange', noteRunning);
            }
        };
        window.AudioContext = Watched;
        window.webkitAudioContext = Watched;
    }
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        const buffer = this.buffer;
        // A start asked for later than now is heard that much later.
        const later = args[0] ? Math.max(0, args[0] - this.context.currentTime) * 1000 : 0;
        audio.starts.push({ at: performance.now() + later, seconds: buffer ? buffer.duration : 0, state: this.context.state });
        return start.apply(this, args);
    };
}

export class PageSession {
    // Opens the page in engine at width x height and waits for the game to run. device, for the phone
    // scenarios in Chromium alone, holds its emulation settings (deviceScaleFactor, isMobile, hasTouch).
    static async open(engine, site, width, height, device = null) {
        const open = ENGINES[engine];
        if (!open) throw new Error(`no engine ${engine}; known: ${Object.keys(ENGINES).join(', ')}`);
        return this.around(await open(site, width, height, watchPage, device));
    }

    // A session on a tab already opened on the page (with watchPage run before its scripts), once the
    // game runs.
    static async around(tab) {
        const session = new this(tab);
        try {
            await waitFor('the page to say the game is running', async () => {
                const state = await session.state();
                return state === 'running' || new NotYet(`document.body.dataset.state is ${JSON.stringify(state)}`);
            });
            return session;
        } catch (error) {
            await tab.close();
            throw error;
        }
    }

    constructor(tab) {
        this.tab = tab;
        this.engine = tab.engine;
        this.lastShot = null;
        this.pointer = null;
    }

    close() {
        return this.tab.close();
    }

    evaluate(fn, ...args) {
        return this.tab.evaluate(fn, ...args);
    }

    state() {
        return this.evaluate(() => document.body.dataset.state);
    }

    resize(width, height) {
        return this.tab.resize(width, height);
    }

    // Where the canvas lies on the page, in CSS pixels (one screen pixel each here), and its scale.
    canvasBox() {
        return this.evaluate(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return { left: box.left, top: box.top, width: box.width, height: box.height };
        });
    }

    async screenshot() {
        this.lastShot = Frame.fromPng(await this.tab.screenshot());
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

    // Moves the pointer over a game pixel, on the whole screen pixel nearest its centre.
    async pointAt(x, y) {
        const box = await this.canvasBox();
        const scale = box.width / WIDTH;
        const half = Math.floor(scale / 2);
        this.pointer = [box.left + x * scale + half, box.top + y * scale + half];
        await this.tab.move(...this.pointer);
    }

    async click() {
        if (!this.pointer) await this.pointAt(WIDTH / 2, HEIGHT / 3);
        await this.tab.click(...this.pointer);
    }

    // A click in the middle of the element with this id.
    async clickElement(id) {
        const box = await this.evaluate((name) => {
            const r = document.getElementById(name).getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        }, id);
        await this.tab.click(box.x, box.y);
    }

    key(name) {
        return this.tab.press(name);
    }

    holdKey(name) {
        return this.tab.hold(name);
    }

    releaseKey(name) {
        return this.tab.release(name);
    }

    // Holds a key down for ms and lets it go, the browser sending its auto-repeats meanwhile.
    holdRepeating(name, ms) {
        return this.tab.holdRepeating(name, ms);
    }

    // The id of the element that has the keyboard focus.
    focus() {
        return this.evaluate(() => document.activeElement && document.activeElement.id);
    }

    // Every buffer the page has started so far: { at, seconds, state }.
    soundStarts() {
        return this.evaluate(() => window.__skyhookAudio.starts);
    }

    // When the last button or key press reached the page, on the page's clock (as soundStarts' at).
    lastPress() {
        return this.evaluate(() => window.__skyhookLastPress);
    }

    // How many frames the page has put on its canvas: one a pass of the game.
    framesShown() {
        return this.evaluate(() => window.__skyhookFrameTimes.length);
    }

    // The page-clock times of the frames put on its canvas from the from-th on.
    frameTimes(from = 0) {
        return this.evaluate((n) => window.__skyhookFrameTimes.slice(n), from);
    }

    // Every key press so far: { key, kept, repeat, frames }, kept when the page stopped the browser acting
    // on it, repeat when it was a held key's auto-repeat, frames the frames put on the canvas before it.
    keyPresses() {
        return this.evaluate(() => window.__skyhookKeys);
    }

    audioStates() {
        return this.evaluate(() => window.__skyhookAudio.contexts.map((c) => c.state));
    }

    // When each AudioContext first ran (null while it has not), on the page's clock.
    audioRunningTimes() {
        return this.evaluate(() => window.__skyhookAudio.contexts.map((c) => (c.runningAt === undefined ? null : c.runningAt)));
    }

    // Fails if the page complained in its console, threw, or missed a file.
    async checkQuiet() {
        const complaints = await this.tab.complaints();
        if (complaints.length) {
            throw new CheckFailed(`the page complained:\n  ${complaints.join('\n  ')}`);
        }
    }
}
