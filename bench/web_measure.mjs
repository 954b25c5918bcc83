// web_measure.mjs -- measures the page's three budgets in headless Chromium and prints each beside its yardstick.
//
//   node bench/web_measure.mjs SITE_DIR [--repetitions N] [--only start]
//
// SITE_DIR is the built page (./web.sh --build-only makes build-web/site). The figures:
//   bytes        html + script + wasm, each gzip -9 as a static host would serve them, against the
//                game's embedded pictures and sounds alone, each gzip -9               goal <= 3x
//                The files for the home screen and offline play (service worker, manifest, icons,
//                favicon) are reported apart: the first frame does not wait for them.
//   first frame  navigation to performance.mark("skyhook-first-frame"), fresh browser context each
//                time, against bench/bare_page.html showing one 240 x 320 frame        goal <= 1.5x
//                in Chromium, <= 2x in Firefox ESR; at least 25 loads of each, and the start
//                broken into its steps (HTML, script, WebAssembly fetched, compiled, instantiated,
//                the game set up, its first pass, the picture on the canvas, the first paint),
//                each beside the bare page's where it has the step. Reported beside both: a bare
//                WebAssembly page (bench/bare_wasm_page.mjs), which loads a module and a script of
//                the game's sizes and does nothing else, taken in turn with the other two
//   pacing       share of intervals between shown frames within 1 ms of 1/60 s, taken from the
//                animation frames that put a picture on the canvas, against the bare page's
//                requestAnimationFrame loop                                           goal >= 0.95x
//   fast displays frames the page shows a second when animation frames come 120 or 144 times a
//                second (a stand-in for requestAnimationFrame, as such a display gives
//                them), beside the bare page's rate under the same stand-in: the game
//                paces by time, not by animation frames counted                       goal 60 a second
// --only start measures the bytes and the start alone. Medians of N repetitions (default 3), the page and the bare page taken in turn. Nothing is asserted:
// the exit status says only whether the measurement could be taken.
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { loadavg, tmpdir } from 'node:os';
import { startChromium, startFirefox } from '../tests/page/launch.mjs';
import { serveFolder } from '../tests/page/serve.mjs';
import { writeWasmFloor } from './bare_wasm_page.mjs';
import { line, median, verdict } from './report.mjs';

const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const PERIOD_MS = 1000 / 60;
const PACED_WITHIN_MS = 1;
const PACING_FRAMES = 300; // five seconds of frames
const FAST_DISPLAYS = [120, 144];
const DEADLINE_MS = 60000;
const SETTLE_MS = 1500; // a new window's own start-up, before each load (firstFrame says why)

// Before the page's own scripts: animation frames as a display refreshing hz times a second gives them,
// each callback handed the time it runs at. Headless Chromium itself runs them at 60 Hz.
function fastDisplay(hz) {
    const period = 1000 / hz;
    const start = performance.now();
    let shown = -1; // the last refresh whose callbacks have run
    window.requestAnimationFrame = (callback) => {
        // The next refresh after now, and never one already shown: a timer may fire a little early.
        const now = performance.now();
        const refresh = Math.max(shown + 1, Math.floor((now - start) / period) + 1);
        return setTimeout(() => {
            shown = Math.max(shown, refresh);
            callback(start + refresh * period);
        }, Math.max(0, start + refresh * period - now));
    };
    window.cancelAnimationFrame = (handle) => clearTimeout(handle);
}

// Before the page's own scripts: note the animation frame each call runs in, and every picture put on
// a canvas, by the timestamp of the animation frame it was put in.
function watchFrames() {
    const shown = [];
    let frameTime = null;
    window.__skyhookShownFrames = shown;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
        frameTime = time;
        callback(time);
    });
    const note = () => shown.push(frameTime === null ? performance.now() : frameTime);
    for (const name of ['putImageData', 'drawImage']) {
        const original = CanvasRenderingContext2D.prototype[name];
        CanvasRenderingContext2D.prototype[name] = function (...args) {
            if (this.canvas.isConnected) note(); // a picture put on the page, not on a canvas off it
            return original.apply(this, args);
        };
    }
}

function gzipBytes(files) {
    return files.reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);
}

// What a first visit needs to play: the page, the script, the WebAssembly.
const PLAYING_FILES = ['index.html', 'skyhook.js', 'skyhook.wasm'];

function filesIn(folder, extensions) {
    return readdirSync(folder).filter((name) => extensions.includes(extname(name))).map((name) => join(folder, name));
}

// Before the page's own scripts: the time each step of the start ends at, where only the page's script can
// tell it: the WebAssembly compiled (and whether while it streamed in), instantiated, skyhook.js run (it
// asks for the instantiation as it runs), the runtime ready (main is called next), and the first picture
// painted: the first task after the animation frame that put it on the canvas, which runs once the
// browser has drawn that frame (the same for every engine; Firefox's own paint timing counts the empty
// page). Wraps, and changes nothing of what it wraps.
function watchStart() {
    const steps = {};
    window.__skyhookStart = steps;
    const note = (name, value = performance.now()) => { if (!(name in steps)) steps[name] = value; };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas.isConnected && !('painted' in steps)) {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => note('painted');
            channel.port2.postMessage(null);
        }
        return put.apply(this, args);
    };
    const timed = (object, name, asked, done, extra = () => {}) => {
        const original = object[name];
        if (typeof original !== 'function') return;
        object[name] = function (...args) {
            note(asked);
            return original.apply(this, args).then((result) => {
                note(done);
                extra();
                return result;
            });
        };
    };
    timed(WebAssembly, 'compileStreaming', 'compileAsked', 'compiled', () => note('streaming', true));
    timed(WebAssembly, 'compile', 'compileAsked', 'compiled', () => note('streaming', false));
    timed(WebAssembly, 'instantiateStreaming', 'compileAsked', 'instantiated', () => note('streaming', true));
    timed(WebAssembly, 'instantiate', 'instantiateAsked', 'instantiated');
    // Emscripten's script reads the page's Module object: each hook the page gives it is watched.
    let module;
    const hooks = { instantiateWasm: 'scriptRan', onRuntimeInitialized: 'runtimeReady' };
    Object.defineProperty(window, 'Module', {
        configurable: true,
        get: () => module,
        set: (value) => {
            module = value;
            if (!value || typeof value !== 'object') return;
            for (const [hook, step] of Object.entries(hooks)) {
                const original = value[hook];
                if (typeof original !== 'function' || original.watched) continue;
                value[hook] = function (...args) {
                    note(step);
                    return original.apply(this, args);
                };
                value[hook].watched = true;
            }
        },
    });
}

// The steps of the start, in order: each one's time from navigation, read in the page once its first frame
// is shown (and painted). bare: the bare page has the step too.
const START_STEPS = [
    { name: 'HTML fetched', bare: true, at: (t) => t.navigation.responseEnd },
    { name: 'HTML parsed, the page\'s script run', bare: true, at: (t) => t.navigation.domInteractive },
    { name: 'skyhook.js fetched', at: (t) => t.fetched('skyhook.js') },
    { name: 'skyhook.js run', at: (t) => t.steps.scriptRan },
    { name: 'skyhook.wasm fetched', at: (t) => t.fetched('skyhook.wasm') },
    { name: 'skyhook.wasm compiled', at: (t) => t.steps.compiled },
    { name: 'instantiated', at: (t) => t.steps.instantiated },
    { name: 'runtime ready, main called', at: (t) => t.steps.runtimeReady },
    { name: 'game set up (assets read, tower built)', at: (t) => t.measured('skyhook-start-up') },
    { name: 'first game pass run', at: (t) => t.measured('skyhook-first-pass') },
    { name: 'first picture on the canvas', bare: true, at: (t) => t.firstFrame },
    { name: 'first paint', bare: true, at: (t) => t.firstPaint },
];

// In the page, once its first frame is on the canvas: what its timing entries and the start's watcher
// say, with the first paint waited for.
async function startTimes() {
    const firstFrame = performance.getEntriesByName('skyhook-first-frame')[0].startTime;
    while (!('painted' in window.__skyhookStart)) await new Promise((done) => setTimeout(done, 10));
    const firstPaint = window.__skyhookStart.painted;
    const [navigation] = performance.getEntriesByType('navigation');
    const resources = performance.getEntriesByType('resource').map((e) => ({ name: e.name, responseEnd: e.responseEnd }));
    const measures = performance.getEntriesByType('measure').map((e) => ({ name: e.name, startTime: e.startTime, duration: e.duration }));
    return { firstFrame, firstPaint, navigation: navigation.toJSON(), resources, measures, steps: window.__skyhookStart || {} };
}

// What startTimes gave, with the ways to read it that START_STEPS use.
function readTimes(raw) {
    const ends = (name) => raw.resources.filter((e) => new URL(e.name).pathname.endsWith(`/${name}`)).map((e) => e.responseEnd);
    const before = (e) => e.startTime <= raw.firstFrame;
    return {
        ...raw,
        fetched: (name) => (ends(name).length ? Math.min(...ends(name)) : undefined),
        measured: (name) => raw.measures.find((e) => e.name === name && before(e))?.startTime +
                            raw.measures.find((e) => e.name === name && before(e))?.duration,
        // Every picture's pixels unpacked before the first frame, in all.
        unpacking: raw.measures.filter((e) => e.name === 'skyhook-unpack' && before(e)).reduce((sum, e) => sum + e.duration, 0),
    };
}

// One load in a context with no cache of any earlier visit: the start's times, as readTimes gives them.
async function firstFrame(browser, url) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport({ width: 800, height: 1000 });
        await page.evaluateOnNewDocument(watchStart);
        // A new context opens a new browser window, and Chromium starts that window's own pages then
        // (its address bar's popup is a page of its own, in a renderer of its own): 100 to 250 ms of
        // work on this machine's two cores, which landed in the middle of the load and weighed on a
        // longer one more. A player's window is already open; the load starts once this one is settled.
        await new Promise((done) => setTimeout(done, SETTLE_MS));
        await page.goto(url, { waitUntil: 'domcontentloaded', timeout: DEADLINE_MS });
        await page.waitForFunction(() => performance.getEntriesByName('skyhook-first-frame').length > 0,
                                   { timeout: DEADLINE_MS, polling: 20 });
        return readTimes(await page.evaluate(startTimes));
    } finally {
        await context.close();
    }
}

// The page's, the bare page's and the bare WebAssembly page's first frames, taken in turn, loads times each.
async function firstFrames(browser, pageUrl, bareUrl, floorUrl, loads) {
    const taken = { game: [], bare: [], floor: [] };
    for (let i = 0; i < loads; i++) {
        taken.game.push(await firstFrame(browser, pageUrl));
        taken.bare.push(await firstFrame(browser, bareUrl));
        taken.floor.push(await firstFrame(browser, floorUrl));
    }
    return taken;
}

// The ranks between which the median of n loads lies 95 times in a hundred (by the binomial's normal
// approximation), so a reader sees how far a change must go to show.
function medianRange(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const spread = 0.98 * Math.sqrt(sorted.length);
    const low = Math.max(0, Math.floor(sorted.length / 2 - spread));
    const high = Math.min(sorted.length - 1, Math.ceil(sorted.length / 2 + spread) - 1);
    return [sorted[low], sorted[high]];
}

// Prints the start step by step: the median time each step ends at, from navigation, for the page and
// for the bare page where it has the step, and the median time since the step before in the page.
function printStart(title, taken) {
    console.log(`  ${title}: each step of the start, median ms from navigation over ${taken.game.length} loads`);
    console.log(`    ${'step'.padEnd(44)} ${'page'.padStart(8)} ${'since the one before'.padStart(22)} ${'bare page'.padStart(10)}` +
                ` ${'bare WebAssembly page'.padStart(22)}`);
    const value = (step, times) => {
        const at = step.at(times);
        return typeof at === 'number' && Number.isFinite(at) ? at : null;
    };
    const known = (values) => values.filter((v) => v !== null);
    const show = (values) => (known(values).length ? median(known(values)).toFixed(1) : 'n/a');
    START_STEPS.forEach((step, i) => {
        const at = taken.game.map((times) => value(step, times));
        const since = i === 0 ? at : taken.game.map((times) => {
            const now = value(step, times), earlier = value(START_STEPS[i - 1], times);
            return now === null || earlier === null ? null : now - earlier;
        });
        const bare = step.bare ? show(taken.bare.map((times) => value(step, times))) : '';
        const floor = step.bare ? show(taken.floor.map((times) => value(step, times))) : '';
        console.log(`    ${step.name.padEnd(44)} ${show(at).padStart(8)} ${show(since).padStart(22)} ${bare.padStart(10)}` +
                    ` ${floor.padStart(22)}`);
    });
    const streamed = taken.game.filter((times) => times.steps.streaming === true).length;
    console.log(`    compiled while streaming in ${streamed} of ${taken.game.length} loads; ` +
                `pictures unpacked before the first frame: ${median(taken.game.map((t) => t.unpacking)).toFixed(1)} ms in all`);
}

// The share of intervals between shown frames that lie within 1 ms of 1/60 s, over PACING_FRAMES frames.
async function pacing(browser, url, clickToPlay, hz = null) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport({ width: 800, height: 1000 });
        if (hz) await page.evaluateOnNewDocument(fastDisplay, hz);
        await page.evaluateOnNewDocument(watchFrames);
        await page.goto(url, { waitUntil: 'domcontentloaded', timeout: DEADLINE_MS });
        await page.waitForFunction(() => window.__skyhookShownFrames.length > 30, { timeout: DEADLINE_MS });
        if (clickToPlay) {
            // A run in play draws more than the title screen: the climber leaps and the view climbs.
            const box = await (await page.$('#screen')).boundingBox();
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 3);
        }
        const from = await page.evaluate(() => window.__skyhookShownFrames.length);
        await page.waitForFunction((n) => window.__skyhookShownFrames.length > n, { timeout: DEADLINE_MS },
                                   from + PACING_FRAMES);
        const times = await page.evaluate((n) => window.__skyhookShownFrames.slice(n), from);
        const intervals = times.slice(1).map((t, i) => t - times[i]);
        const paced = intervals.filter((d) => Math.abs(d - PERIOD_MS) <= PACED_WITHIN_MS).length;
        return { within: paced / intervals.length, rate: (1000 * intervals.length) / (times.at(-1) - times[0]) };
    } finally {
        await context.close();
    }
}

// The pacing figures, each beside the bare page's.
function printPacing(paced, fast) {
    const gameWithin = median(paced.game.map((r) => r.within));
    const bareWithin = median(paced.bare.map((r) => r.within));
    const withinRatio = bareWithin > 0 ? gameWithin / bareWithin : 0;
    line('frames within 1 ms of 1/60 s', `${(100 * gameWithin).toFixed(1)}%`, `${(100 * bareWithin).toFixed(1)}%`,
         `${withinRatio.toFixed(2)}x`, '>= 0.95x bare page', verdict(withinRatio >= 0.95));
    line('  frames shown a second', median(paced.game.map((r) => r.rate)).toFixed(3),
         median(paced.bare.map((r) => r.rate)).toFixed(3), '', '', '');
    for (const hz of FAST_DISPLAYS) {
        const rate = median(fast[hz].game.map((r) => r.rate));
        line(`frames a second, animation frames at ${hz} Hz`, rate.toFixed(3),
             median(fast[hz].bare.map((r) => r.rate)).toFixed(3), (rate / 60).toFixed(4), '60 a second +- 1%',
             verdict(Math.abs(rate - 60) <= 0.6));
    }
}

async function main() {
    const args = process.argv.slice(2);
    if (args.length < 1 || args[0].startsWith('--')) {
        console.error('usage: node bench/web_measure.mjs SITE_DIR [--repetitions N] [--only start]');
        return 2;
    }
    const site = resolve(args[0]);
    const at = args.indexOf('--repetitions');
    const repetitions = at >= 0 ? Math.max(1, Number.parseInt(args[at + 1], 10) || 1) : 3;
    const only = args.indexOf('--only');
    const startAlone = only >= 0 && args[only + 1] === 'start';
    const began = Date.now();
    const loadAtStart = loadavg().map((l) => l.toFixed(2)).join(' ');
    console.log(`Skyhook Tower in the browser, ${repetitions} repetitions of each timed figure (medians)`);

    const pageFiles = PLAYING_FILES.map((name) => join(site, name));
    if (!existsSync(pageFiles[2])) throw new Error(`no built page in ${site}: run ./web.sh --build-only`);
    const extraFiles = filesIn(site, ['.js', '.json', '.png']).filter((file) => !pageFiles.includes(file));
    // Read once, before anything else runs: a rebuild meanwhile must not mix two builds' sizes.
    const fileBytes = pageFiles.map((file) => [file, gzipBytes([file])]);
    const pageBytes = fileBytes.reduce((sum, [, bytes]) => sum + bytes, 0);
    const extraBytes = extraFiles.map((file) => [file, gzipBytes([file])]);
    const assetBytes = gzipBytes([...filesIn(join(SOURCE_DIR, 'graphics'), ['.png']),
                                  ...filesIn(join(SOURCE_DIR, 'sounds'), ['.wav'])]);

    const game = await serveFolder(site);
    const bare = await serveFolder(join(SOURCE_DIR, 'bench'));
    // The bare WebAssembly page, its module and script the sizes of this build's.
    const floorFolder = mkdtempSync(join(tmpdir(), 'skyhook-wasm-floor-'));
    writeWasmFloor(floorFolder, statSync(join(site, 'skyhook.wasm')).size, statSync(join(site, 'skyhook.js')).size);
    const floor = await serveFolder(floorFolder);
    const chromium = await startChromium();
    // Enough loads that a tenth more or less moves the median past its 95% range (single loads swing by half).
    const loads = Math.max(25, 5 * repetitions);
    let starts, firefoxStarts;
    const paced = { game: [], bare: [] };
    const fast = Object.fromEntries(FAST_DISPLAYS.map((hz) => [hz, { game: [], bare: [] }]));
    try {
        console.log('  ... navigation to the first frame');
        starts = await firstFrames(chromium.browser, game.url, `${bare.url}bare_page.html`, floor.url, loads);
        if (!startAlone) console.log(`  ... pacing over ${PACING_FRAMES} frames`);
        for (let i = 0; i < (startAlone ? 0 : repetitions); i++) {
            paced.game.push(await pacing(chromium.browser, game.url, true));
            paced.bare.push(await pacing(chromium.browser, `${bare.url}bare_page.html`, false));
        }
        if (!startAlone) console.log('  ... pacing with animation frames at 120 and 144 Hz');
        for (let i = 0; i < (startAlone ? 0 : repetitions); i++) {
            for (const hz of FAST_DISPLAYS) {
                fast[hz].game.push(await pacing(chromium.browser, game.url, true, hz));
                fast[hz].bare.push(await pacing(chromium.browser, `${bare.url}bare_page.html`, false, hz));
            }
        }
    } finally {
        await chromium.close();
    }
    try {
        console.log('  ... navigation to the first frame in Firefox');
        const firefox = await startFirefox();
        try {
            firefoxStarts = await firstFrames(firefox.browser, game.url, `${bare.url}bare_page.html`, floor.url, loads);
        } finally {
            await firefox.close();
        }
    } finally {
        await game.close();
        await bare.close();
        await floor.close();
        rmSync(floorFolder, { recursive: true, force: true });
    }

    console.log();
    line('figure', 'page', 'yardstick', 'ratio', 'goal', '');
    const bytesRatio = pageBytes / assetBytes;
    line('bytes downloaded, gzip -9 (KB)', (pageBytes / 1000).toFixed(1), (assetBytes / 1000).toFixed(1),
         `${bytesRatio.toFixed(2)}x`, '<= 3x the assets', verdict(bytesRatio <= 3));
    for (const [file, bytes] of fileBytes) line(`  ${file.slice(site.length + 1)}`, (bytes / 1000).toFixed(1), '', '', '', '');
    line('home screen and offline, apart (KB)', (extraBytes.reduce((sum, [, bytes]) => sum + bytes, 0) / 1000).toFixed(1),
         '', '', 'reported', '');
    for (const [file, bytes] of extraBytes) line(`  ${file.slice(site.length + 1)}`, (bytes / 1000).toFixed(1), '', '', '', '');
    for (const [title, taken, goal] of [['navigation to first frame (ms)', starts, 1.5],
                                        ['  the same in Firefox ESR (ms)', firefoxStarts, 2]]) {
        const gameStart = median(taken.game.map((t) => t.firstFrame));
        const bareStart = median(taken.bare.map((t) => t.firstFrame));
        line(title, gameStart.toFixed(1), bareStart.toFixed(1), `${(gameStart / bareStart).toFixed(2)}x`,
             `<= ${goal}x bare page`, verdict(gameStart / bareStart <= goal));
        // What any page pays that loads a module and a script of the game's sizes, beside the same bare page.
        const floorStart = median(taken.floor.map((t) => t.firstFrame));
        line('    a bare WebAssembly page, the same', floorStart.toFixed(1), bareStart.toFixed(1),
             `${(floorStart / bareStart).toFixed(2)}x`, 'reported', '');
        line('    the page against it', gameStart.toFixed(1), floorStart.toFixed(1),
             `${(gameStart / floorStart).toFixed(2)}x`, 'reported', '');
    }
    if (!startAlone) printPacing(paced, fast);
    console.log();
    printStart('Chromium', starts);
    console.log();
    printStart('Firefox ESR', firefoxStarts);
    console.log();
    console.log('  every repetition, in the order taken (page / bare page / bare WebAssembly page):');
    for (const [title, taken] of [['first frame ms', starts], ['first frame ms, Firefox', firefoxStarts]]) {
        const frames = (side) => taken[side].map((t) => t.firstFrame);
        const [low, high] = medianRange(frames('game'));
        const [bareLow, bareHigh] = medianRange(frames('bare'));
        const [floorLow, floorHigh] = medianRange(frames('floor'));
        console.log(`    ${title} (the medians' 95% ranges: ${low.toFixed(1)} to ${high.toFixed(1)} / ` +
                    `${bareLow.toFixed(1)} to ${bareHigh.toFixed(1)} / ${floorLow.toFixed(1)} to ${floorHigh.toFixed(1)}): ` +
                    frames('game').map((g, i) => `${g.toFixed(1)}/${frames('bare')[i].toFixed(1)}/${frames('floor')[i].toFixed(1)}`)
                        .join(', '));
    }
    if (!startAlone) console.log(`    paced %: ${paced.game.map((g, i) => `${(100 * g.within).toFixed(1)}/${(100 * paced.bare[i].within).toFixed(1)}`).join(', ')}`);
    for (const hz of startAlone ? [] : FAST_DISPLAYS) {
        console.log(`    frames a second at ${hz} Hz: ${fast[hz].game.map((g, i) => `${g.rate.toFixed(2)}/${fast[hz].bare[i].rate.toFixed(2)}`).join(', ')}`);
    }
    console.log(`\n  measured in ${((Date.now() - began) / 1000).toFixed(0)} s; load average ${loadAtStart} at the start, ` +
                `${loadavg().map((l) => l.toFixed(2)).join(' ')} at the end`);
    return 0;
}

main().then((status) => process.exit(status), (error) => {
    console.error(`web_measure: ${error.message}`);
    process.exit(1);
});
