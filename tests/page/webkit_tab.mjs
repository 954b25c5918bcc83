// webkit_tab.mjs -- the page driven in WebKitGTK (Safari's engine): MiniBrowser under WebKitWebDriver on a private X server, through selenium-webdriver (a held key through xdotool).
//
// Classic WebDriver can neither run a script before the page's own nor read the console, so the test
// server writes the watching script and a console listener at the top of the page's head, and the
// complaints are read back from the page.
import { execFile, spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { Builder, Key, Origin } from 'selenium-webdriver';
import { startNullSoundServer, startXvfb } from './daemons.mjs';
import { serveFolder } from './serve.mjs';

const run = promisify(execFile);
const DRIVER = process.env.SKYHOOK_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const START_DEADLINE_MS = 60000;
const RESIZE_DEADLINE_MS = 10000;
const RESIZE_SETTLE_MS = 2000;
// The private X server's screen: room for the widest window the layout checks ask for, with its frame.
const SCREEN = [2600, 1400];

// Debian's libwebkit2gtk-4.1-0 keeps MiniBrowser in its architecture's library folder.
function miniBrowser() {
    if (process.env.SKYHOOK_MINIBROWSER) return process.env.SKYHOOK_MINIBROWSER;
    for (const folder of readdirSync('/usr/lib').filter((name) => name.includes('-linux-'))) {
        const path = `/usr/lib/${folder}/webkit2gtk-4.1/MiniBrowser`;
        if (existsSync(path)) return path;
    }
    throw new Error('no MiniBrowser found: install libwebkit2gtk-4.1-0 (webkit2gtk-driver brings it)');
}

// The page's console errors and warnings, and what it throws, kept where the test can read them.
export function listenToConsole() {
    const heard = [];
    window.__skyhookComplaints = heard;
    for (const [level, label] of [['error', 'error'], ['warn', 'warning'], ['assert', 'assert']]) {
        const original = console[level].bind(console);
        console[level] = (...args) => {
            if (level !== 'assert' || !args[0]) heard.push(`console ${label}: ${args.map(String).join(' ')}`);
            original(...args);
        };
    }
    window.addEventListener('error', (event) => heard.push(`uncaught: ${event.message}`));
    window.addEventListener('unhandledrejection', (event) => heard.push(`uncaught: ${event.reason}`));
}

// Keys by their KeyboardEvent.key, as WebDriver spells them.
const KEYS = {
    Tab: Key.TAB, Escape: Key.ESCAPE, Enter: Key.ENTER, F5: Key.F5, F12: Key.F12, Home: Key.HOME,
    ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
    PageDown: Key.PAGE_DOWN, PageUp: Key.PAGE_UP,
};
const webdriverKey = (key) => KEYS[key] || key;
// And as the X server names them (xdotool's keysyms).
const X_KEYS = { ' ': 'space' };

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

export class WebKitTab {
    static async open(site, width, height, watcher) {
        const helpers = [];
        const closeAll = async () => {
            for (const close of helpers.reverse()) await close().catch(() => {});
        };
        try {
            const server = await serveFolder(site, { headScript: `(${listenToConsole})();(${watcher})();` });
            helpers.push(server.close);
            const x = await startXvfb(...SCREEN);
            helpers.push(x.close);
            const sound = await startNullSoundServer();
            helpers.push(sound.close);
            const port = await freePort();
            const driverProcess = spawn(DRIVER, [`--port=${port}`], {
                stdio: ['ignore', 'ignore', 'pipe'],
                env: { ...process.env, DISPLAY: x.display, PULSE_SERVER: sound.server },
            });
            let driverErrors = '';
            driverProcess.stderr.on('data', (data) => { driverErrors += data; });
            helpers.push(async () => {
                driverProcess.kill('SIGTERM');
                await sleep(200);
            });
            const driver = await WebKitTab.session(port, driverProcess, () => driverErrors);
            helpers.push(() => driver.quit());
            const tab = new WebKitTab(driver, server, closeAll, x.display);
            await tab.resize(width, height);
            await driver.get(server.url);
            await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete',
                              START_DEADLINE_MS);
            return tab;
        } catch (error) {
            await closeAll();
            throw error;
        }
    }

    // A WebDriver session on MiniBrowser, asked for once the driver answers on its port.
    static async session(port, driverProcess, errors) {
        const url = `http://127.0.0.1:${port}`;
        const end = Date.now() + START_DEADLINE_MS;
        for (;;) {
            if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver stopped: ${errors().trim()}`);
            const ready = await fetch(`${url}/status`).then((r) => r.ok, () => false);
            if (ready) break;
            if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer within ${START_DEADLINE_MS / 1000} s`);
            await sleep(100);
        }
        return new Builder().usingServer(url).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
        }).build();
    }

    constructor(driver, server, closeAll, display) {
        this.engine = 'webkit';
        this.display = display;
        this.driver = driver;
        this.server = server;
        this.close = closeAll;
    }

    // The window is sized so that its viewport, not the window with its frame, is width x height.
    // The page learns of a new window size a while after WebDriver has set it (under load, after
    // several reads), so each size set is waited for before the frame around the viewport is
    // worked out from it.
    async resize(width, height) {
        const viewport = () => this.driver.executeScript('return [innerWidth, innerHeight]');
        const end = Date.now() + RESIZE_DEADLINE_MS;
        let frame = this.frame || { width: 0, height: 0 };
        let inner = await viewport();
        while (inner[0] !== width || inner[1] !== height) {
            if (Date.now() > end) {
                throw new Error(`WebKit's viewport stays ${inner[0]} x ${inner[1]}, not ${width} x ${height}`);
            }
            const before = inner;
            await this.driver.manage().window().setRect({ width: width + frame.width, height: height + frame.height });
            const settle = Date.now() + RESIZE_SETTLE_MS;
            do {
                await sleep(20);
                inner = await viewport();
            } while (inner[0] === before[0] && inner[1] === before[1] && Date.now() < settle);
            const rect = await this.driver.manage().window().getRect();
            frame = { width: rect.width - inner[0], height: rect.height - inner[1] };
        }
        this.frame = frame;
    }

    actions() {
        return this.driver.actions({ async: true });
    }

    // WebDriver points at whole CSS pixels.
    move(x, y) {
        return this.actions().move({ x: Math.floor(x), y: Math.floor(y), origin: Origin.VIEWPORT }).perform();
    }

    click(x, y) {
        return this.actions().move({ x: Math.floor(x), y: Math.floor(y), origin: Origin.VIEWPORT }).press().release().perform();
    }

    press(key) {
        return this.actions().keyDown(webdriverKey(key)).keyUp(webdriverKey(key)).perform();
    }

    hold(key) {
        return this.actions().keyDown(webdriverKey(key)).perform();
    }

    release(key) {
        return this.actions().keyUp(webdriverKey(key)).perform();
    }

    // WebDriver sends nothing for a second keyDown of a key it holds, so the key is held on the X server
    // itself (through XTEST, as xdotool does), which repeats it as it would a keyboard's, to the window
    // given the focus.
    async holdRepeating(key, ms) {
        const miniBrowserWindow = (await this.xdotool('search', '--onlyvisible', '--class', 'MiniBrowser')).split('\n')[0];
        await this.xdotool('windowfocus', '--sync', miniBrowserWindow);
        await this.xdotool('keydown', X_KEYS[key] || key);
        await sleep(ms);
        await this.xdotool('keyup', X_KEYS[key] || key);
    }

    async xdotool(...args) {
        const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: this.display } });
        return stdout.trim();
    }

    async screenshot() {
        return Buffer.from(await this.driver.takeScreenshot(), 'base64');
    }

    // fn's own source runs in the page with args; a promise it returns is waited for.
    evaluate(fn, ...args) {
        return this.driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
    }

    async complaints() {
        const heard = await this.driver.executeScript('return window.__skyhookComplaints || []');
        return [...heard, ...this.server.failures];
    }
}
