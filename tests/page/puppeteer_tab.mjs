// puppeteer_tab.mjs -- the page driven in Chromium or Firefox through puppeteer-core: one tab, the pointer and keys, screenshots, scripts, the console.
import { serveFolder } from './serve.mjs';

const LOAD_DEADLINE_MS = 60000;
const REPEAT_DELAY_MS = 500;
const REPEAT_MS = 33;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Starts the browser with start() (a launch.mjs starter) and readies its first tab: width x height CSS
// pixels, with device (puppeteer's viewport settings: deviceScaleFactor, isMobile, hasTouch) when given,
// or with no width the browser's own window as the viewport (as for a page taken to full screen); watcher
// runs before each page's own scripts. Resolves to { browser, page }; a browser that fails on the way is
// closed again.
export async function startTab(start, width, height, watcher, device = null) {
    const browser = await start();
    try {
        const page = (await browser.browser.pages())[0] || await browser.browser.newPage();
        if (width) await page.setViewport({ width, height, ...device });
        await page.evaluateOnNewDocument(watcher);
        return { browser, page };
    } catch (error) {
        await browser.close();
        throw error;
    }
}

export class PuppeteerTab {
    // Serves site and opens it in a tab readied by startTab.
    static async open(engine, start, site, width, height, watcher, device = null) {
        const server = await serveFolder(site);
        let browser;
        try {
            let page;
            ({ browser, page } = await startTab(start, width, height, watcher, device));
            const tab = new PuppeteerTab(engine, server, browser, page);
            await page.goto(server.url, { waitUntil: 'load', timeout: LOAD_DEADLINE_MS });
            return tab;
        } catch (error) {
            if (browser) await browser.close();
            await server.close();
            throw error;
        }
    }

    constructor(engine, server, browser, page) {
        this.engine = engine;
        this.server = server;
        this.browser = browser;
        this.page = page; // for what only this engine can do (device emulation, touch)
        this.heard = [];
        page.on('console', (message) => {
            if (['error', 'warn', 'warning', 'assert'].includes(message.type())) {
                this.heard.push(`console ${message.type()}: ${message.text()}`);
            }
        });
        page.on('pageerror', (error) => this.heard.push(`uncaught: ${error.message}`));
        page.on('requestfailed', (request) => this.heard.push(`request failed: ${request.url()}`));
    }

    async close() {
        await this.browser.close();
        await this.server.close();
    }

    resize(width, height) {
        return this.page.setViewport({ width, height });
    }

    move(x, y) {
        return this.page.mouse.move(x, y);
    }

    click(x, y) {
        return this.page.mouse.click(x, y);
    }

    // Keys by their KeyboardEvent.key: 'Tab', ' ', 's', 'Escape', 'F5', 'ArrowDown'.
    press(key) {
        return this.page.keyboard.press(key);
    }

    hold(key) {
        return this.page.keyboard.down(key);
    }

    release(key) {
        return this.page.keyboard.up(key);
    }

    // The browser repeats no key by itself here: the repeats a keyboard sends over ms come as it sends
    // them, the first after half a second, then 30 a second, each once the last has been handled (a busy
    // browser gets them all, later). Puppeteer marks a keydown of a key it holds down as a repeat.
    async holdRepeating(key, ms) {
        await this.page.keyboard.down(key);
        await sleep(REPEAT_DELAY_MS);
        for (let sent = 0; sent < (ms - REPEAT_DELAY_MS) / REPEAT_MS; sent++) {
            await this.page.keyboard.down(key);
            await sleep(REPEAT_MS);
        }
        await this.page.keyboard.up(key);
    }

    // The viewport as PNG bytes.
    async screenshot() {
        return Buffer.from(await this.page.screenshot({ type: 'png' }));
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    // Console errors and warnings, uncaught exceptions and failed requests so far.
    async complaints() {
        return [...this.heard, ...this.server.failures];
    }
}
