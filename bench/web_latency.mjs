// web_latency.mjs -- how soon the page answers the hand: pointer to picture in Chromium, press to sound in Chromium and Firefox ESR, each beside a bare page from the same run.
//
//   node bench/web_latency.mjs SITE_DIR [--repetitions N]
//
// SITE_DIR is the built page (./web.sh --build-only makes build-web/site). The floor is
// bench/bare_latency_page.html. A probe runs before each page's own scripts:
//   pointer to picture  puppeteer's mouse (CDP Input.dispatchMouseEvent) moves the pointer between two
//                       points that aim the dial far left and far right, so the red aim marker of the
//                       attract cycle jumps across the dial. The probe notes when its pointermove
//                       handler (the page's first) ran and looks into every picture put on the canvas
//                       (putImageData's pixels) for the marker at its new place alone; the figure is from
//                       the handler to that putImageData call, in the animation frame whose composite
//                       shows it. Chromium holds pointer moves back until just before an animation frame:
//                       the time from the event's timeStamp (when the browser took it in), which adds that
//                       wait (random, up to a frame, for the floor alike), is printed beside it. Chromium only.
//   press to sound      a click on the picture (after a first one that lets the page make its sound);
//                       from the pointerdown's timeStamp to the first AudioBufferSourceNode.start() after
//                       it (plus any start time asked for ahead), plus the context's own outputLatency and
//                       baseLatency as the browser reports them after each sound (their median; a report
//                       of 0, Firefox's until it knows, left out). Presses that start no sound (the game's
//                       hook still flying) are left out.
// Every figure is a median; the page and the bare page are taken in turn, in halves. Nothing is asserted.
import { loadavg } from 'node:os';
import { resolve, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startChromium, startFirefox } from '../tests/page/launch.mjs';
import { markerBox, pointFor } from '../tests/page/picture.mjs';
import { serveFolder } from '../tests/page/serve.mjs';
import { line, median, verdict } from './report.mjs';

const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const PERIOD_MS = 1000 / 60;
const AIMS = [5, 175];
const POINTER_GOAL_MS = 2;
const SHOWN_DEADLINE_MS = 1000;
const DEADLINE_MS = 60000;
const HEARD_WITHIN_MS = 100; // a sound started later than this after a press is not its answer

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Before the page's own scripts: when pointer moves and presses came in, when each picture put on the canvas
// first showed the marker at the watched place alone, and when each sound was started. Sent as source: it
// stands alone.
function latencyProbe(boxes) {
    const probe = { watching: null, shown: [], presses: [], starts: [] };
    window.__skyhookLatency = probe;
    const centres = boxes.map(([x0, y0]) => ((y0 + 2) * 240 + x0 + 2) * 4);
    const red = (data, at) => data[at] === 255 && data[at + 1] === 0 && data[at + 2] === 0;
    window.addEventListener('pointermove', (event) => {
        if (probe.watching && probe.watching.at === null) {
            probe.watching.at = event.timeStamp;
            probe.watching.handled = performance.now();
        }
    }, true);
    window.addEventListener('pointerdown', (event) => probe.presses.push(event.timeStamp), true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const watching = probe.watching;
        if (watching && watching.at !== null && this.canvas.isConnected && image.width === 240) {
            const side = watching.side;
            if (red(image.data, centres[side]) && !red(image.data, centres[1 - side])) {
                const now = performance.now();
                probe.shown.push({ fromEvent: now - watching.at, fromHandler: now - watching.handled });
                probe.watching = null;
            }
        }
        return put.call(this, image, ...rest);
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        const later = args[0] ? Math.max(0, args[0] - this.context.currentTime) * 1000 : 0;
        probe.starts.push(performance.now() + later);
        return start.apply(this, args);
    };
}

// One page in a fresh context of browser, the probe in place, its first frame shown.
async function openPage(browser, url) {
    const context = browser.createBrowserContext ? await browser.createBrowserContext() : null;
    const page = context ? await context.newPage() : await browser.newPage();
    await page.setViewport({ width: 800, height: 1000 });
    await page.evaluateOnNewDocument(latencyProbe, AIMS.map((aim) => markerBox(aim)));
    await page.goto(url, { waitUntil: 'load', timeout: DEADLINE_MS });
    await page.waitForFunction(() => performance.getEntriesByName('skyhook-first-frame').length > 0,
                               { timeout: DEADLINE_MS, polling: 50 });
    // The client point over a game pixel of the canvas, however it is scaled.
    const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / 240 };
    });
    const at = ([x, y]) => [box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale];
    return { page, at, close: () => (context ? context.close() : page.close()) };
}

// Waits until the probe has counted more than n of what list names; false when the deadline passed first.
async function grown(page, list, n, deadlineMs) {
    const end = Date.now() + deadlineMs;
    while (Date.now() < end) {
        if (await page.evaluate((name) => window.__skyhookLatency[name].length, list) > n) return true;
        await sleep(10);
    }
    return false;
}

// Milliseconds from each pointer move to the picture that shows the marker at its new place; and how many
// moves were not shown within the deadline.
async function pointerSamples(browser, url, count) {
    const { page, at, close } = await openPage(browser, url);
    const points = AIMS.map((aim) => at(pointFor(aim)));
    const samples = [];
    let lost = 0;
    try {
        let side = 0;
        await page.mouse.move(...points[1]);
        for (let i = 0; samples.length < count && lost < count; i++) {
            await sleep(30 + Math.random() * 50); // every phase of the animation frame
            const n = await page.evaluate(() => window.__skyhookLatency.shown.length);
            await page.evaluate((s) => { window.__skyhookLatency.watching = { side: s, at: null }; }, side);
            await page.mouse.move(...points[side]);
            if (await grown(page, 'shown', n, SHOWN_DEADLINE_MS)) {
                if (i > 0) samples.push(await page.evaluate(() => window.__skyhookLatency.shown.at(-1)));
            } else {
                lost++;
            }
            side = 1 - side;
        }
    } finally {
        await close();
    }
    return { samples, lost };
}

// Milliseconds from each press to the start of its sound, the context's reported latency, and presses unheard.
async function pressSamples(browser, url, count) {
    const { page, at, close } = await openPage(browser, url);
    const point = at([120, 100]); // aims nearly straight up
    try {
        await page.mouse.click(...point); // the first press lets the page make its sound
        await page.waitForFunction(() => window.skyhookAudio && window.skyhookAudio.state === 'running',
                                   { timeout: DEADLINE_MS, polling: 50 });
        const from = await page.evaluate(() => window.__skyhookLatency.presses.length);
        const end = Date.now() + DEADLINE_MS;
        let heard = 0;
        // What the context says its output adds, read after every sound: Firefox says 0 until it knows.
        const reports = [];
        for (let i = 0; heard < count && i < 4 * count && Date.now() < end; i++) {
            await sleep(300 + Math.random() * 250); // the game's hook flies a shot's length meanwhile
            const n = await page.evaluate(() => window.__skyhookLatency.starts.length);
            await page.mouse.click(...point);
            if (await grown(page, 'starts', n, 2 * HEARD_WITHIN_MS)) {
                heard++;
                reports.push(await page.evaluate(() => (window.skyhookAudio.outputLatency || 0) +
                                                       (window.skyhookAudio.baseLatency || 0)));
            }
        }
        await sleep(2 * HEARD_WITHIN_MS);
        const { presses, starts } = await page.evaluate(() => window.__skyhookLatency);
        const known = reports.filter((seconds) => seconds > 0);
        const samples = [];
        for (const pressed of presses.slice(from)) {
            const started = starts.find((t) => t >= pressed && t - pressed <= HEARD_WITHIN_MS);
            if (started !== undefined) samples.push(started - pressed);
        }
        const latencyMs = known.length ? 1000 * median(known) : 0;
        return { samples, latencyMs, unknown: reports.length - known.length, unheard: presses.length - from - samples.length };
    } finally {
        await close();
    }
}

const f1 = (ms) => ms.toFixed(1);
const signed = (ms) => `${ms >= 0 ? '+' : ''}${f1(ms)}`;

async function main() {
    const args = process.argv.slice(2);
    if (args.length < 1 || args[0].startsWith('--')) {
        console.error('usage: node bench/web_latency.mjs SITE_DIR [--repetitions N]');
        return 2;
    }
    const site = resolve(args[0]);
    const at = args.indexOf('--repetitions');
    const repetitions = at >= 0 ? Math.max(1, Number.parseInt(args[at + 1], 10) || 1) : 3;
    const moves = 20 * Math.max(3, repetitions);
    const presses = 8 * Math.max(3, repetitions);
    const began = Date.now();
    console.log(`Skyhook Tower's latency in the browser: ${moves} pointer moves and ${presses} presses heard for each ` +
                `page, taken in turn; load average at start ${loadavg()[0].toFixed(2)}`);

    const game = await serveFolder(site);
    const bare = await serveFolder(join(SOURCE_DIR, 'bench'));
    const pages = { game: game.url, bare: `${bare.url}bare_latency_page.html` };
    const pointer = { game: { samples: [], lost: 0 }, bare: { samples: [], lost: 0 } };
    const fromEvent = (who) => pointer[who].samples.map((s) => s.fromEvent);
    const fromHandler = (who) => pointer[who].samples.map((s) => s.fromHandler);
    const sound = {};
    const failures = [];
    try {
        const engines = [['Chromium', startChromium], ['Firefox ESR', startFirefox]];
        for (const [engine, start] of engines) {
            // A browser that stalls (Firefox now and then stops answering for minutes) is started afresh once;
            // if it stalls again, it costs its own figures, not the other's.
            for (let attempt = 1; attempt <= 2 && !sound[engine]; attempt++) try {
                const browser = await start();
                try {
                    if (engine === 'Chromium') {
                        console.log('  ... pointer to picture in Chromium');
                        for (const who of ['game', 'bare']) pointer[who] = { samples: [], lost: 0 };
                        for (let half = 0; half < 2; half++) {
                            for (const who of ['game', 'bare']) {
                                const { samples, lost } = await pointerSamples(browser.browser, pages[who], moves / 2);
                                pointer[who].samples.push(...samples);
                                pointer[who].lost += lost;
                            }
                        }
                    }
                    console.log(`  ... press to sound in ${engine}`);
                    const runs = { game: [], bare: [] };
                    for (let half = 0; half < 2; half++) {
                        for (const who of ['game', 'bare']) runs[who].push(await pressSamples(browser.browser, pages[who], presses / 2));
                    }
                    sound[engine] = runs;
                } finally {
                    await browser.close();
                }
            } catch (error) {
                const problem = `${engine}, attempt ${attempt}: ${error.message.split('\n')[0]}`;
                if (attempt === 2) failures.push(problem);
                else console.log(`  ... ${problem}; again`);
            }
        }
    } finally {
        await game.close();
        await bare.close();
    }

    console.log();
    line('figure', 'page', 'floor', 'diff', 'goal', '');
    if (pointer.game.samples.length && pointer.bare.samples.length) {
        const gamePointer = median(fromHandler('game'));
        const barePointer = median(fromHandler('bare'));
        line('pointer to picture, Chromium, median (ms)', f1(gamePointer), f1(barePointer), signed(gamePointer - barePointer),
             `<= floor +${POINTER_GOAL_MS} ms`, verdict(gamePointer - barePointer <= POINTER_GOAL_MS));
        const gameEvent = median(fromEvent('game'));
        const bareEvent = median(fromEvent('bare'));
        line('  from the event\'s timeStamp (ms)', f1(gameEvent), f1(bareEvent), signed(gameEvent - bareEvent), '', '');
    }
    for (const [engine, runs] of Object.entries(sound)) {
        const figure = (who) => {
            const samples = runs[who].flatMap((r) => r.samples);
            const known = runs[who].map((r) => r.latencyMs).filter((ms) => ms > 0);
            const latency = known.length ? median(known) : 0;
            return { press: median(samples), latency, total: median(samples) + latency };
        };
        const g = figure('game');
        const b = figure('bare');
        line(`press to sound, ${engine} (ms)`, f1(g.total), f1(b.total), signed(g.total - b.total),
             `<= ${f1(PERIOD_MS)} + output`, verdict(g.press <= PERIOD_MS));
        line('  press to start() (ms)', f1(g.press), f1(b.press), '', '', '');
        line('  context output + base latency (ms)', f1(g.latency), f1(b.latency), '', '', '');
    }
    console.log();
    console.log('  every sample, in the order taken:');
    for (const who of ['game', 'bare']) {
        console.log(`    pointer to picture, ${who} ms from the handler (${pointer[who].lost} moves not shown within 1 s): ` +
                    fromHandler(who).map(f1).join(', '));
    }
    for (const [engine, runs] of Object.entries(sound)) {
        for (const who of ['game', 'bare']) {
            const reported = runs[who].map((r) => `output and base latency ${r.latencyMs.toFixed(1)} ms` +
                                                   (r.unknown ? ` (${r.unknown} reports of 0 left out)` : ''));
            console.log(`    press to start(), ${engine}, ${who} ms (${runs[who].reduce((sum, r) => sum + r.unheard, 0)} ` +
                        `presses unheard; ${reported.join('; ')}): ` +
                        runs[who].flatMap((r) => r.samples).map(f1).join(', '));
        }
    }
    console.log('    (Firefox gives its clocks to the page in whole milliseconds)');
    for (const failure of failures) console.log(`  not measured: ${failure}`);
    console.log(`\n  measured in ${((Date.now() - began) / 1000).toFixed(0)} s; load average at the end ${loadavg()[0].toFixed(2)}`);
    return failures.length ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
    console.error(`web_latency: ${error.stack || error.message}`);
    process.exit(1);
});
