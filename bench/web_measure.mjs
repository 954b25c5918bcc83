// web_measure.mjs -- measures the page's three budgets in headless Chromium and prints each beside its yardstick.
//
//   node bench/web_measure.mjs SITE_DIR [--repetitions N]
//
// SITE_DIR is the built page (./web.sh --build-only makes build-web/site). The figures:
//   bytes        html + script + wasm, each gzip -9 as a static host would serve them, against the
//                game's embedded pictures and sounds alone, each gzip -9               goal <= 3x
//                The files for the home screen and offline play (service worker, manifest, icons,
//                favicon) are reported apart: the first frame does not wait for them.
//   first frame  navigation to performance.mark("skyhook-first-frame"), fresh browser context each
//                time, against bench/bare_page.html showing one 240 x 320 frame        goal <= 2x
//                (in Chromium; Firefox ESR's figure is printed beside its own bare page)
//   pacing       share of intervals between shown frames within 1 ms of 1/60 s, taken from the
//                animation frames that put a picture on the canvas, against the bare page's
//                requestAnimationFrame loop                                           goal >= 0.95x
//   fast displays frames the page shows a second when animation frames come 120 or 144 times a
//                second (a stand-in for requestAnimationFrame, as such a display gives
//                them), beside the bare page's rate under the same stand-in: the game
//                paces by time, not by animation frames counted                       goal 60 a second
// Medians of N repetitions (default 3), the page and the bare page taken in turn. Nothing is asserted:
// the exit status says only whether the measurement could be taken.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { startChromium, startFirefox } from '../tests/page/launch.mjs';
import { serveFolder } from '../tests/page/serve.mjs';
import { line, median, verdict } from './report.mjs';

const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const PERIOD_MS = 1000 / 60;
const PACED_WITHIN_MS = 1;
const PACING_FRAMES = 300; // five seconds of frames
const FAST_DISPLAYS = [120, 144];
const DEADLINE_MS = 60000;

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

// Milliseconds from navigation to the first frame, in a context with no cache of any earlier visit.
async function firstFrame(browser, url) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport({ width: 800, height: 1000 });
        await page.goto(url, { waitUntil: 'domcontentloaded', timeout: DEADLINE_MS });
        await page.waitForFunction(() => performance.getEntriesByName('skyhook-first-frame').length > 0,
                                   { timeout: DEADLINE_MS, polling: 20 });
        return await page.evaluate(() => performance.getEntriesByName('skyhook-first-frame')[0].startTime);
    } finally {
        await context.close();
    }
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

async function main() {
    const args = process.argv.slice(2);
    if (args.length < 1 || args[0].startsWith('--')) {
        console.error('usage: node bench/web_measure.mjs SITE_DIR [--repetitions N]');
        return 2;
    }
    const site = resolve(args[0]);
    const at = args.indexOf('--repetitions');
    const repetitions = at >= 0 ? Math.max(1, Number.parseInt(args[at + 1], 10) || 1) : 3;
    const began = Date.now();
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
    const chromium = await startChromium();
    const starts = { game: [], bare: [] };
    const firefoxStarts = { game: [], bare: [] };
    const paced = { game: [], bare: [] };
    const fast = Object.fromEntries(FAST_DISPLAYS.map((hz) => [hz, { game: [], bare: [] }]));
    try {
        console.log('  ... navigation to the first frame');
        for (let i = 0; i < Math.max(9, 3 * repetitions); i++) {
            starts.game.push(await firstFrame(chromium.browser, game.url));
            starts.bare.push(await firstFrame(chromium.browser, `${bare.url}bare_page.html`));
        }
        console.log(`  ... pacing over ${PACING_FRAMES} frames`);
        for (let i = 0; i < repetitions; i++) {
            paced.game.push(await pacing(chromium.browser, game.url, true));
            paced.bare.push(await pacing(chromium.browser, `${bare.url}bare_page.html`, false));
        }
        console.log('  ... pacing with animation frames at 120 and 144 Hz');
        for (let i = 0; i < repetitions; i++) {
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
            for (let i = 0; i < Math.max(9, 3 * repetitions); i++) {
                firefoxStarts.game.push(await firstFrame(firefox.browser, game.url));
                firefoxStarts.bare.push(await firstFrame(firefox.browser, `${bare.url}bare_page.html`));
            }
        } finally {
            await firefox.close();
        }
    } finally {
        await game.close();
        await bare.close();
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
    const gameStart = median(starts.game);
    const bareStart = median(starts.bare);
    line('navigation to first frame (ms)', gameStart.toFixed(1), bareStart.toFixed(1),
         `${(gameStart / bareStart).toFixed(2)}x`, '<= 2x bare page', verdict(gameStart / bareStart <= 2));
    const firefoxGame = median(firefoxStarts.game);
    const firefoxBare = median(firefoxStarts.bare);
    line('  the same in Firefox ESR (ms)', firefoxGame.toFixed(1), firefoxBare.toFixed(1),
         `${(firefoxGame / firefoxBare).toFixed(2)}x`, '', '');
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
    console.log();
    console.log('  every repetition, in the order taken (page / bare page):');
    console.log(`    first frame ms: ${starts.game.map((g, i) => `${g.toFixed(1)}/${starts.bare[i].toFixed(1)}`).join(', ')}`);
    console.log(`    first frame ms, Firefox: ${firefoxStarts.game.map((g, i) => `${g.toFixed(1)}/${firefoxStarts.bare[i].toFixed(1)}`).join(', ')}`);
    console.log(`    paced %: ${paced.game.map((g, i) => `${(100 * g.within).toFixed(1)}/${(100 * paced.bare[i].within).toFixed(1)}`).join(', ')}`);
    for (const hz of FAST_DISPLAYS) {
        console.log(`    frames a second at ${hz} Hz: ${fast[hz].game.map((g, i) => `${g.rate.toFixed(2)}/${fast[hz].bare[i].rate.toFixed(2)}`).join(', ')}`);
    }
    console.log(`\n  measured in ${((Date.now() - began) / 1000).toFixed(0)} s`);
    return 0;
}

main().then((status) => process.exit(status), (error) => {
    console.error(`web_measure: ${error.message}`);
    process.exit(1);
});
