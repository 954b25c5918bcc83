// phone_checks.mjs -- the page on a phone, in Chromium's device emulation: taps and slides, the touch buttons, no browser gestures, exact pixels at every ratio, installing and offline play.
//
//   phone-taps      a tap on the title starts a run aimed at the tapped pixel and fires nothing more; a tap
//                   in a run fires the hook the tapped way; a finger sliding over the picture moves the aim
//                   and adds no click; two fingers landing at once are two clicks, each at its own point
//   phone-buttons   Pause and Sound are shown, big enough and labelled; Pause shows the boss picture and
//                   freezes the game, again resumes it; Sound silences the next sounds, again brings them
//                   back; neither press fires or moves the aim
//   phone-gestures  a drag or a pinch over the picture neither scrolls nor zooms the page; the picture and
//                   its buttons take no selection, context menu or browser gesture (what the page declares:
//                   headless Chromium shows no long-press menu or double-tap zoom to look at)
//   phone-pixels    at ratios 1 to 3.5, in portrait, turned to landscape, and on a laptop at 125 % and 150 %,
//                   every game pixel is one flat k x k block of device pixels equal to the canvas's own
//                   pixel, k the largest whole factor that fits, and a finger on the first or last device
//                   pixel of a game pixel aims at that game pixel
//   phone-install   the manifest has no errors and the page is installable; after one visit the page starts
//                   and a tap starts a run with the network cut; after a rebuild the next visit runs the new
//                   build, never a file of the old one, and the old build's cache is removed
// Every check also fails when the page logs an error or a warning, throws, or misses a file.
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fireShot, gameShows, markerIs, silentThenHeard, soundsSince } from './page_checks.mjs';
import {
    BLUE, Frame, HEIGHT, RED, WIDTH, aimFor, betweenRuns, bossScreen, gamePictureIn, hookSighting, markerColour,
    markerPixels, pointFor,
} from './picture.mjs';
import { CheckFailed, NotYet, PageSession, waitFor } from './session.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, touch only.
const PHONE = [390, 844, { deviceScaleFactor: 3, isMobile: true, hasTouch: true }];

// A page session on an emulated touch screen: the pointer is a finger, the picture is read in device pixels.
// Chromium alone emulates devices: this drives puppeteer's page of the Chromium tab.
class TouchSession extends PageSession {
    get page() {
        return this.tab.page;
    }

    async devtools() {
        if (!this.cdp || this.cdpPage !== this.page) {
            this.cdp = await this.page.createCDPSession();
            this.cdpPage = this.page;
        }
        return this.cdp;
    }

    async touch(type, points) {
        await (await this.devtools()).send('Input.dispatchTouchEvent', {
            type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1 })),
        });
    }

    // Where the canvas lies in device pixels, and its scale, or a NotYet when it is not on whole ones.
    async deviceBox() {
        const { ratio, left, top, width, height } = await this.page.evaluate(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return { ratio: window.devicePixelRatio, left: box.left, top: box.top, width: box.width, height: box.height };
        });
        const device = [left * ratio, top * ratio, width * ratio / WIDTH, height * ratio / HEIGHT];
        if (device.some((v) => Math.abs(v - Math.round(v)) > 0.001) || device[2] !== device[3] && Math.abs(device[2] - device[3]) > 0.001) {
            return new NotYet(`the canvas lies at (${device[0]}, ${device[1]}) device pixels, scaled ${device[2]} x ${device[3]}`);
        }
        return { ratio, left: Math.round(device[0]), top: Math.round(device[1]), scale: Math.round(device[2]) };
    }

    async wholeBox() {
        return waitFor('the canvas on whole device pixels', () => this.deviceBox());
    }

    // The CSS point of the centre of device pixel (x, y).
    static cssPoint(box, x, y) {
        return [(x + 0.5) / box.ratio, (y + 0.5) / box.ratio];
    }

    // The finger goes to the middle of game pixel (x, y); it touches at the next click.
    async pointAt(x, y) {
        const box = await this.wholeBox();
        const half = Math.floor(box.scale / 2);
        this.pointer = TouchSession.cssPoint(box, box.left + x * box.scale + half, box.top + y * box.scale + half);
    }

    async click() {
        if (!this.pointer) await this.pointAt(WIDTH / 2, HEIGHT / 3);
        await this.tap(this.pointer);
    }

    async tap(point) {
        await this.touch('touchStart', [point]);
        await this.touch('touchEnd', []);
    }

    // A tap on the middle of the element with this id.
    async press(id) {
        await this.tap(await this.page.evaluate((which) => {
            const box = document.getElementById(which).getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        }, id));
    }

    // The game's picture in device pixels from a screenshot, each game pixel a flat block.
    async shownGame() {
        const box = await this.deviceBox();
        if (box instanceof NotYet) return box;
        const shot = await this.screenshot();
        const { game, problem } = gamePictureIn(shot, box.left, box.top, box.scale);
        return game || new NotYet(problem);
    }

    // The game's picture as the canvas holds it: quick enough to follow a flying hook at any ratio.
    async game() {
        const base64 = await this.page.evaluate(() => {
            // Read through a copy of its own: the page's canvas is not made for reading back.
            const copy = window.skyhookCopy || (window.skyhookCopy = new OffscreenCanvas(240, 320).getContext('2d', { willReadFrequently: true }));
            copy.drawImage(document.getElementById('screen'), 0, 0);
            const rgba = copy.getImageData(0, 0, 240, 320).data;
            let text = '';
            for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
            return btoa(text);
        });
        return new Frame(WIDTH, HEIGHT, Buffer.from(base64, 'base64'));
    }
}

// The marker for this aim shows whole, red or blue, and nowhere else.
function markerOnlyAt(game, aim) {
    const colour = markerColour(game, aim);
    if (colour && markerPixels(game, colour).length === 25) return true;
    return new NotYet(`no lone marker at aim ${aim}: red at ${JSON.stringify(markerPixels(game, RED).slice(0, 2))}, ` +
                      `blue at ${JSON.stringify(markerPixels(game, BLUE).slice(0, 2))}`);
}

// For ms milliseconds no hook shows and no shot is heard since the from-th sound.
async function noShotFor(s, ms, from, lengths, when) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
        const game = await s.game();
        if (!(game instanceof NotYet) && hookSighting(game)) throw new CheckFailed(`${when}, the hook flew`);
    }
    const heard = await soundsSince(s, from, lengths);
    if (heard.includes('fire.wav')) throw new CheckFailed(`${when}, a shot was heard: ${heard}`);
}

// --- phone-taps ----------------------------------------------------------------------------------------

async function phoneTaps(s, { lengths }) {
    // One tap is one click: the run starts aimed at the tapped pixel, and the browser's mouse events
    // after the tap fire no shot.
    await gameShows(s, 'the title screen', betweenRuns);
    await s.pointAt(...pointFor(40));
    await s.click();
    await gameShows(s, 'a run aimed at the tapped pixel', (g) => markerIs(g, 40, BLUE));
    await noShotFor(s, 1500, 0, lengths, 'after one tap on the title screen');
    console.log('a tap on the title started a run aimed at the tapped pixel, and nothing more');

    // A tap in a run fires the hook the tapped way (the same check as the mouse's).
    await fireShot(s, { lengths });

    // A finger sliding over the picture moves the aim and adds no click.
    await gameShows(s, 'the run to end', betweenRuns);
    const box = await s.wholeBox();
    const at = ([x, y]) => TouchSession.cssPoint(box, box.left + x * box.scale, box.top + y * box.scale);
    const [from, to] = [pointFor(40), pointFor(140)];
    await s.touch('touchStart', [at(from)]);
    await gameShows(s, 'a run aimed where the finger landed', (g) => markerIs(g, 40, BLUE));
    const heardBefore = (await s.soundStarts()).length;
    for (let step = 1; step <= 12; step++) {
        await s.touch('touchMove', [at([0, 1].map((i) => from[i] + (to[i] - from[i]) * step / 12))]);
        await sleep(30);
    }
    await gameShows(s, 'the aim following the finger to 140 degrees', (g) => markerIs(g, 140, BLUE));
    await s.touch('touchEnd', []);
    await noShotFor(s, 1000, heardBefore, lengths, 'after a finger slid over the picture and lifted');
    console.log('a finger slid from 40 to 140 degrees: the aim followed, no shot');

    // Two fingers landing together: the first starts a run, the second fires at its own point, to the right.
    await gameShows(s, 'the run to end', betweenRuns);
    await s.touch('touchStart', [at(pointFor(60)), at(pointFor(120))]);
    await s.touch('touchEnd', []);
    // Aimed at 60 degrees the hook would go left of the climber's x 120; at 120 degrees it goes right.
    const seen = [];
    await waitFor('the hook flying right of the climber', async () => {
        const spot = hookSighting(await s.game());
        if (spot) seen.push(Math.round(spot[0]));
        if (seen.some((x) => x < 114)) throw new CheckFailed(`the second finger aimed at 120 degrees, the hook showed at x ${seen}`);
        return seen.some((x) => x > 130) || new NotYet(`hook seen at x ${seen}`);
    });
    console.log(`two fingers at 60 and 120 degrees: a run, then the hook at x ${seen}`);
}

// --- phone-buttons -------------------------------------------------------------------------------------

async function phoneButtons(s, { sourceDir, lengths }) {
    const parts = await s.page.evaluate(() => {
        const rect = (element) => {
            const box = element.getBoundingClientRect();
            return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, height: box.height };
        };
        const button = (id) => {
            const element = document.getElementById(id);
            return { ...rect(element), text: element.innerText, shown: element.getClientRects().length > 0 };
        };
        return { pause: button('pause'), sound: button('sound'), screen: rect(document.getElementById('screen')),
                 controls: document.getElementById('controls').innerText };
    });
    for (const [name, label, button] of [['Pause', /pause/i, parts.pause], ['Sound', /sound/i, parts.sound]]) {
        if (!button.shown || button.height < 48 || !label.test(button.text)) {
            throw new CheckFailed(`the ${name} button is not shown, 48 pixels tall and labelled: ${JSON.stringify(button)}`);
        }
        const apart = button.top >= parts.screen.bottom || button.left >= parts.screen.right;
        if (!apart) throw new CheckFailed(`the ${name} button covers the picture: ${JSON.stringify(button)}`);
    }
    if (/mouse/i.test(parts.controls) || !/touch/i.test(parts.controls)) {
        throw new CheckFailed(`the controls line does not tell how to play by touch: ${JSON.stringify(parts.controls)}`);
    }
    console.log(`buttons ${JSON.stringify(parts.pause.text)} and ${JSON.stringify(parts.sound.text)}, ` +
                `${parts.pause.height} pixels tall; controls: ${JSON.stringify(parts.controls)}`);

    // Pause: the boss picture, still; again: the game goes on. Neither press fires or moves the aim.
    const aim = 40;
    await gameShows(s, 'the title screen', betweenRuns);
    await s.pointAt(...pointFor(aim));
    await s.click();
    await gameShows(s, 'a run aimed at the tapped pixel', (g) => markerIs(g, aim, BLUE));
    const heardBefore = (await s.soundStarts()).length;
    const boss = bossScreen(sourceDir);
    await s.press('pause');
    await gameShows(s, 'the boss picture', (g) => g.firstDifference(boss) === null);
    await sleep(1000);
    const still = await s.game();
    if (still instanceof NotYet || still.firstDifference(boss) !== null) {
        throw new CheckFailed('the boss picture did not stay still for a second');
    }
    await s.press('pause');
    const back = await gameShows(s, 'the game back from the pause', (g) => g.firstDifference(boss) !== null);
    await gameShows(s, 'the game moving again', (g) => g.firstDifference(back) !== null);
    await gameShows(s, 'the aim where the tap left it', (g) => markerOnlyAt(g, aim));
    await noShotFor(s, 500, heardBefore, lengths, 'after Pause was pressed twice');
    console.log('Pause: the boss picture stood still for a second; again: the game went on, aim unchanged');

    // Sound off: a new run and its shot are silent; the press itself fires nothing.
    await s.press('sound');
    await noShotFor(s, 500, heardBefore, lengths, 'after Sound was pressed');
    await gameShows(s, 'the aim where the tap left it', (g) => markerOnlyAt(g, aim));
    await silentThenHeard(s, aim, lengths, () => s.press('sound'));
}

// --- phone-gestures ------------------------------------------------------------------------------------

async function phoneGestures(s) {
    const declared = await s.page.evaluate(() => {
        const guards = (id) => {
            const element = document.getElementById(id);
            const style = getComputedStyle(element);
            const prevented = (type) => !element.dispatchEvent(new Event(type, { bubbles: true, cancelable: true }));
            return { id, touchAction: style.touchAction, userSelect: style.userSelect || style.webkitUserSelect,
                     contextMenu: prevented('contextmenu'), selection: prevented('selectstart') };
        };
        return { parts: [guards('screen'), guards('touch-buttons')],
                 overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
                 viewport: document.querySelector('meta[name=viewport]').content };
    });
    for (const part of declared.parts) {
        if (part.touchAction !== 'none' || part.userSelect !== 'none' || !part.contextMenu || !part.selection) {
            throw new CheckFailed(`#${part.id} leaves the browser a gesture, selection or menu: ${JSON.stringify(part)}`);
        }
    }
    if (declared.overscroll !== 'none') throw new CheckFailed(`overscroll-behavior is ${declared.overscroll}: pull-to-refresh stays`);
    if (!/viewport-fit=cover/.test(declared.viewport)) throw new CheckFailed(`the viewport is ${declared.viewport}`);

    // A drag up and down and a pinch over the picture: the page neither scrolls nor zooms.
    const box = await s.wholeBox();
    const [x, y] = TouchSession.cssPoint(box, box.left + 120 * box.scale, box.top + 160 * box.scale);
    const cdp = await s.devtools();
    for (const yDistance of [-300, 300]) {
        await cdp.send('Input.synthesizeScrollGesture', { x, y, yDistance, gestureSourceType: 'touch', speed: 2000 });
    }
    await cdp.send('Input.synthesizePinchGesture', { x, y, scaleFactor: 2.5, gestureSourceType: 'touch' });
    const view = await s.page.evaluate(() => ({
        scrollX: window.scrollX, scrollY: window.scrollY, scale: window.visualViewport.scale,
        pageTop: window.visualViewport.pageTop, pageLeft: window.visualViewport.pageLeft,
    }));
    if (view.scrollX || view.scrollY || view.scale !== 1 || view.pageTop || view.pageLeft) {
        throw new CheckFailed(`a drag or pinch over the picture moved the page: ${JSON.stringify(view)}`);
    }
    console.log(`guards ${JSON.stringify(declared.parts)}; after drags and a pinch: ${JSON.stringify(view)}`);
}

// --- phone-pixels --------------------------------------------------------------------------------------

// Screens in CSS pixels at each ratio, held upright; the touch ones are then turned to landscape.
const SCREENS = [
    [360, 740, 1, true],
    [412, 823, 1.25, true],
    [360, 780, 1.5, true],
    [400, 860, 1.75, true],
    [375, 812, 2, true],
    [412, 915, 2.625, true],
    [390, 844, 3, true],
    [412, 892, 3.5, true],
    [1229, 614, 1.25, false], // a laptop at 125 %: the picture's corner fell between device pixels
    [1280, 720, 1.5, false],
];

function* screens() {
    for (const [width, height, ratio, touch] of SCREENS) {
        const device = { deviceScaleFactor: ratio, isMobile: touch, hasTouch: touch };
        yield { width, height, device, name: `${width} x ${height} at ${ratio}` };
        if (touch) yield { width: height, height: width, device: { ...device, isLandscape: true }, name: `turned, at ${ratio}` };
    }
}

// The largest whole factor the room leaves, with the buttons (when shown) under the picture or beside it:
// the controls line takes none of the picture's room.
async function largestFactor(s) {
    const room = await s.page.evaluate(() => {
        const buttons = [...document.querySelectorAll('#touch-buttons button')].filter((b) => b.getClientRects().length);
        const sizes = buttons.map((b) => b.getBoundingClientRect());
        return { width: window.innerWidth, height: window.innerHeight,
                 ratio: window.devicePixelRatio, buttons: buttons.length > 0,
                 buttonsWidth: Math.max(0, ...sizes.map((b) => b.width)), buttonsHeight: Math.max(0, ...sizes.map((b) => b.height)) };
    });
    const fit = (w, h) => Math.max(1, Math.floor(Math.min(w * room.ratio / WIDTH, h * room.ratio / HEIGHT)));
    if (!room.buttons) return { factor: fit(room.width, room.height), room };
    const gap = 12; // between the picture and its buttons
    return { factor: Math.max(fit(room.width, room.height - room.buttonsHeight - gap),
                              fit(room.width - room.buttonsWidth - gap, room.height)), room };
}

// Puppeteer reloads the page when touch or mobile emulation changes; the game then starts again.
async function setScreen(s, { width, height, device }) {
    const loaded = () => s.page.evaluate(() => performance.timeOrigin);
    const before = await loaded();
    await s.page.setViewport({ width, height, ...device });
    if ((await loaded()) === before) return false;
    // The game takes the keys once it runs: the page gives its canvas the focus as the game starts.
    await waitFor('the game running again, with the keys', async () => {
        const [state, focus] = [await s.state(), await s.focus()];
        return (state === 'running' && focus === 'screen') || new NotYet(`the page is ${state}, the keys go to #${focus}`);
    });
    return true;
}

// Game pixel pairs side by side and one above the other, each pair with two different aims, and for each
// game pixel the device pixel at the edge it shares with the other: a pointer mapped one device pixel off
// would aim at the wrong one. A mouse reports whole CSS pixels, so for it the whole CSS pixel nearest that
// edge inside the game pixel stands in. Returns [[x, y] in CSS pixels, aim] four times.
function edgePoints(box, mouse) {
    const k = box.scale;
    // The CSS coordinate for the device pixel at the start (or end) of the device span [from, to).
    const along = (from, to, atEnd) => {
        if (!mouse) return ((atEnd ? to - 1 : from) + 0.5) / box.ratio;
        const whole = atEnd ? Math.ceil(to / box.ratio) - 1 : Math.ceil(from / box.ratio);
        if (whole * box.ratio < from || whole * box.ratio >= to) throw new Error(`no whole CSS pixel in [${from}, ${to})`);
        return whole;
    };
    const middle = (start, n) => ((start + n * k + Math.floor(k / 2)) + 0.5) / box.ratio;
    // Low on the left, where the aims (under 40 degrees) put the marker clear of the climber at rest.
    const y = 250;
    const x = [...Array(60).keys()].find((i) => aimFor(i, y) !== aimFor(i + 1, y));
    const cx = 20;
    const vy = [...Array(60).keys()].map((i) => 230 + i).find((i) => aimFor(cx, i) !== aimFor(cx, i + 1));
    const column = (n, atEnd) => along(box.left + n * k, box.left + (n + 1) * k, atEnd);
    const row = (n, atEnd) => along(box.top + n * k, box.top + (n + 1) * k, atEnd);
    return [
        [[column(x, true), middle(box.top, y)], aimFor(x, y)],
        [[column(x + 1, false), middle(box.top, y)], aimFor(x + 1, y)],
        [[middle(box.left, cx), row(vy, true)], aimFor(cx, vy)],
        [[middle(box.left, cx), row(vy + 1, false)], aimFor(cx, vy + 1)],
    ];
}

// Waits for the page to lay the picture out for this screen: on whole device pixels, at the largest
// factor, inside the room. Resolves to { box, factor }.
function laidOut(s, screen) {
    return waitFor(`the picture laid out for ${screen.name}`, async () => {
        const box = await s.deviceBox();
        if (box instanceof NotYet) return box;
        const { factor, room } = await largestFactor(s);
        if (box.scale !== factor) return new NotYet(`scaled ${box.scale} times, not ${factor}`);
        const inside = box.left + WIDTH * factor <= room.width * room.ratio && box.top + HEIGHT * factor <= room.height * room.ratio;
        return inside ? { box, factor } : new NotYet(`the picture at (${box.left}, ${box.top}) leaves the room ${JSON.stringify(room)}`);
    });
}

async function phonePixels(s, { sourceDir }) {
    // Paused, the canvas holds still, so the screenshot can be held against the canvas's own pixels.
    const boss = bossScreen(sourceDir);
    const pause = async () => {
        await s.key('Tab');
        await gameShows(s, 'the boss picture', async (g) =>
            g.firstDifference(boss) === null || new NotYet(`not shown, the keys going to #${await s.focus()}`));
    };
    await pause();
    for (const screen of screens()) {
        if (await setScreen(s, screen)) await pause();
        const expected = await laidOut(s, screen);
        const shown = await s.shownGame();
        if (shown instanceof NotYet) throw new CheckFailed(`${screen.name}: ${shown.reason}`);
        const canvas = await s.game();
        const at = shown.firstDifference(canvas);
        if (at) throw new CheckFailed(`${screen.name}: game pixel (${at}) shows ${shown.pixel(...at)}, the canvas holds ${canvas.pixel(...at)}`);
        console.log(`${screen.name}: ${expected.factor} x ${expected.factor} device pixels a game pixel, ` +
                    `at (${expected.box.left}, ${expected.box.top}), equal to the canvas`);
    }
    await s.key('Tab');

    // A finger (or the mouse) on the edge device pixels of neighbouring game pixels aims at each.
    for (const screen of screens()) {
        await setScreen(s, screen);
        const { box } = await laidOut(s, screen);
        const touch = screen.device.hasTouch;
        const touches = edgePoints(box, !touch);
        if (touch) await s.touch('touchStart', [touches[0][0]]);
        for (const [point, aim] of touches) {
            if (touch) await s.touch('touchMove', [point]);
            else await s.page.mouse.move(...point);
            await gameShows(s, `${screen.name}: the marker at aim ${aim} for the pointer at (${point})`, (g) => markerOnlyAt(g, aim));
        }
        if (touch) await s.touch('touchEnd', []);
        console.log(`${screen.name}: ${touch ? 'a finger' : 'the mouse'} at the edges of neighbouring game pixels ` +
                    `aims at ${touches.map(([, aim]) => aim)}`);
    }
}

// --- phone-install -------------------------------------------------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png' };

// A static host on the loopback whose folder can be swapped (a new build uploaded) and whose network can be
// cut (every connection dropped). Counts the requests it is sent while cut.
function switchableHost(folder) {
    const host = { folder, cut: false, requestsWhileCut: 0 };
    const server = createServer((request, response) => {
        if (host.cut) {
            host.requestsWhileCut++;
            request.socket.destroy();
            return;
        }
        const root = normalize(host.folder + sep);
        let file = normalize(join(root, decodeURIComponent(new URL(request.url, 'http://host').pathname)));
        try {
            if (!file.startsWith(root)) throw new Error('outside');
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            const body = readFileSync(file);
            response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
        host.url = `http://127.0.0.1:${server.address().port}/`;
        host.close = () => {
            server.closeAllConnections();
            return new Promise((done) => server.close(done));
        };
        resolve(host);
    }));
}

// A second build: the same game with one changed file, put together as ./web.sh puts the site together.
function rebuild(site, sourceDir, folder) {
    const game = join(folder, 'game');
    mkdirSync(game);
    for (const name of ['skyhook.js', 'skyhook.wasm']) copyFileSync(join(site, name), join(game, name));
    appendFileSync(join(game, 'skyhook.js'), '\nwindow.skyhookRebuilt = true;\n');
    execFileSync(join(sourceDir, 'web', 'assemble_site.sh'), [game, join(folder, 'site')]);
    return join(folder, 'site');
}

// Which build the page runs: the builds named by its script and WebAssembly requests, whether it is the
// rebuilt one, and the caches kept.
const buildOf = (page) => page.evaluate(async () => ({
    scripts: performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => /skyhook\.(js|wasm)/.test(name)).map((name) => new URL(name).search),
    rebuilt: window.skyhookRebuilt === true,
    caches: await caches.keys(),
}));

async function visitOffline(s, host, what) {
    host.cut = true;
    await s.page.setOfflineMode(true);
    await s.page.reload({ waitUntil: 'load' });
    await waitFor(`${what}: the game running with the network cut`, async () =>
        (await s.state()) === 'running' || new NotYet(`state ${await s.state()}`));
    await gameShows(s, `${what}: the title screen offline`, betweenRuns);
    await s.pointAt(...pointFor(40));
    await s.click();
    await gameShows(s, `${what}: a run started by a tap offline`, (g) => markerIs(g, 40, BLUE));
    console.log(`${what}: ${host.requestsWhileCut} requests to the host dropped, the page came from the cache`);
    host.requestsWhileCut = 0;
    await s.page.setOfflineMode(false);
    host.cut = false;
}

// The tab's page closed (so no page of an older build stays open) and a new one of the same browser,
// on the same emulated phone, opened at url.
async function revisit(s, url) {
    await s.page.close();
    const page = await s.tab.browser.browser.newPage();
    s.tab.page = page;
    page.on('console', (message) => {
        if (['error', 'warn', 'warning', 'assert'].includes(message.type())) s.tab.heard.push(`console ${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => s.tab.heard.push(`uncaught: ${error.message}`));
    const [width, height, device] = PHONE;
    await page.setViewport({ width, height, ...device });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('the game running', async () => (await s.state()) === 'running' || new NotYet(`state ${await s.state()}`));
}

async function phoneInstall(s, { site, sourceDir }) {
    const host = await switchableHost(site);
    try {
        await revisit(s, host.url);
        await installAndUpdate(s, host, site, sourceDir);
    } finally {
        await host.close();
    }
}

async function installAndUpdate(s, host, site, sourceDir) {
    const cdp = await s.devtools();
    const manifest = await cdp.send('Page.getAppManifest');
    const data = JSON.parse(manifest.data || '{}');
    const icons = (data.icons || []).map((icon) => `${icon.sizes} ${icon.purpose || 'any'}`);
    const wanted = ['192x192 any', '512x512 any', '512x512 maskable'];
    if (manifest.errors.length || !data.name || !data.short_name || data.start_url !== './' || data.scope !== './' ||
        !['fullscreen', 'standalone'].includes(data.display) || wanted.some((icon) => !icons.includes(icon))) {
        throw new CheckFailed(`the manifest falls short: ${JSON.stringify(manifest.errors)} ${manifest.data}`);
    }
    const touchIcon = await s.page.evaluate(() => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth} x ${image.naturalHeight}`);
        image.onerror = () => resolve('none');
        image.src = document.querySelector('link[rel=apple-touch-icon]').href;
    }));
    if (touchIcon !== '180 x 180') throw new CheckFailed(`the touch icon for iOS is ${touchIcon}, not 180 x 180`);
    await waitFor('the page to be installable', async () => {
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        return installabilityErrors.length === 0 || new NotYet(JSON.stringify(installabilityErrors));
    });
    console.log(`manifest without errors, icons ${icons.join(', ')}, touch icon ${touchIcon}, installable`);

    // The first visit keeps the build; then it starts with the network cut.
    const first = await buildOf(s.page);
    await waitFor('the service worker to keep the build', async () => {
        const kept = await s.page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            return caches.keys();
        });
        return kept.length === 1 ? kept : new NotYet(`caches ${JSON.stringify(kept)}`);
    });
    await visitOffline(s, host, 'the second visit');
    console.log(`offline: the title showed and a tap started a run, build ${first.scripts[0]}`);

    // A new build on the host: the next visit runs it, all of it, and in time the old cache goes.
    const folder = mkdtempSync(join(tmpdir(), 'skyhook-rebuild-'));
    try {
        host.folder = rebuild(site, sourceDir, folder);
        await s.page.reload({ waitUntil: 'load' });
        await waitFor('the game running after the rebuild', async () => (await s.state()) === 'running' || new NotYet('not yet'));
        const next = await buildOf(s.page);
        const mixed = next.scripts.some((search) => first.scripts.includes(search));
        if (!next.rebuilt || mixed || next.scripts.length !== 2) {
            throw new CheckFailed(`the visit after the rebuild ran ${JSON.stringify(next)}, the first ${JSON.stringify(first)}`);
        }
        console.log(`the visit after the rebuild ran the new build: ${next.scripts.join(' ')}`);
        // While the player plays, the new build is kept beside the old one.
        await waitFor('the new build kept beside the old', async () => {
            const kept = await s.page.evaluate(() => caches.keys());
            return kept.length === 2 || new NotYet(`caches ${JSON.stringify(kept)}`);
        });
        // Once no page of the old build is open, the new worker takes over and removes the old cache.
        let kept = [];
        await waitFor('the new build kept and the old one removed', async () => {
            await revisit(s, host.url);
            kept = await s.page.evaluate(() => caches.keys());
            return (kept.length === 1 && !first.caches.includes(kept[0])) || new NotYet(`caches ${JSON.stringify(kept)}`);
        }, 60000, 1000);
        await visitOffline(s, host, 'offline after the rebuild');
        const offline = await buildOf(s.page);
        if (!offline.rebuilt) throw new CheckFailed(`offline after the rebuild, the old build ran: ${JSON.stringify(offline)}`);
        console.log(`the old cache removed, ${kept} kept; offline, the new build started`);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The phone scenarios, for the one list of page scenarios: Chromium alone emulates the phone.
const onPhone = (run) => ({
    engines: ['chromium'],
    open: (engine, site) => TouchSession.open(engine, site, ...PHONE),
    run,
});

export const PHONE_SCENARIOS = {
    'phone-taps': onPhone(phoneTaps),
    'phone-buttons': onPhone(phoneButtons),
    'phone-gestures': onPhone(phoneGestures),
    'phone-pixels': onPhone(phonePixels),
    'phone-install': onPhone(phoneInstall),
};
