// page_checks.mjs -- what a player sees and hears in the page: the title, a run, a shot, the pause, the sound switch, scaling, the end.
//
//   title          the title screen's words end in column 236 and the whole picture equals, pixel for
//                  pixel, the desktop game's headless frame of a title pass with the pointer at the same spot
//   page-parts     the page is titled "Skyhook Tower", has a picture as its favicon, and a line of text
//                  with the controls under the picture, laid out after the first frame without moving
//                  the picture; with a mouse, no touch buttons and no word of touch
//   start-run      the first click both lets sound play and starts a run: the marker turns from red to
//                  blue and the run's starting sound starts once, into running audio, within 150 ms
//   fire-shot      a click during a run fires the hook the pointer's way, and its two sounds start
//   tab-pause      Tab shows the boss picture and freezes the game (Escape held meanwhile does nothing),
//                  keeps the focus on the game, and Tab again lets the game move on
//   held-keys      a key held long enough to repeat counts once: Tab held for 2.5 s, repeating, keeps the boss
//                  picture up and the page putting no frames; a press after it, no repeat, lets the game go on
//   keys           the game's keys (Tab, Space, M, S) are kept from the browser, so they neither move the
//                  focus nor scroll; the browser's own (F5, F12, arrows, Page Down) pass on to it
//   sound-switch   after S no sound starts (a shot, a new run); after S again they are heard again
//   scaled         at 2x and 3x of larger viewports the picture sits on whole pixels, centred on black,
//                  each game pixel a flat block, and the pointer over a game pixel aims true; the
//                  controls line fits under it, whole, even where the window leaves it just its room
//                  (the other places the line takes are checked by layout)
//   frame-rate     during a run the page puts 59 to 61 frames a second on the canvas
//   escape-ends    Escape held ends the game, the page says so and offers to start again, which starts a new game
//   layout, full-screen   the picture's factor and the controls line's place in a table of windows, and
//                  the full-screen control: see layout_checks.mjs
//   gamepad        a pad through a Gamepad API the check supplies: see gamepad_checks.mjs
//   picture-first  the first frame before what it need not wait for, the game whole after: see start_order_checks.mjs
//   phone-...      the page on a phone, in Chromium's device emulation alone: see phone_checks.mjs
//   portal         the portal zip in a cross-origin frame, in Chromium alone: see portal_checks.mjs
// Every check also fails when the page logs an error or a warning, throws, or misses a file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
    BLUE, Font, Frame, HEIGHT, RED, WHITE, WIDTH, betweenRuns, bossScreen, climberAtRest, hookSighting, lastWordColumn,
    markerBox, markerColour, markerPixels, pointFor,
} from './picture.mjs';
import { GAMEPAD_SCENARIOS } from './gamepad_checks.mjs';
import { LAYOUT_SCENARIOS } from './layout_checks.mjs';
import { PHONE_SCENARIOS } from './phone_checks.mjs';
import { PORTAL_SCENARIOS } from './portal_checks.mjs';
import { START_ORDER_SCENARIOS } from './start_order_checks.mjs';
import { CheckFailed, NotYet, PageSession, TryAgain, waitFor } from './session.mjs';

// A viewport that holds the picture once, with the controls line under it; wide enough for every
// engine's smallest window (WebKit's MiniBrowser keeps its toolbar's width).
const ONE_TIMES = [480, 420];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The sound effects by length in seconds, read from the game's own files.
export function soundLengths(sourceDir) {
    const lengths = {};
    for (const name of readdirSync(join(sourceDir, 'sounds')).filter((n) => n.endsWith('.wav'))) {
        const wav = readFileSync(join(sourceDir, 'sounds', name));
        let rate = 0;
        for (let at = 12; at + 8 <= wav.length; at += 8 + wav.readUInt32LE(at + 4) + (wav.readUInt32LE(at + 4) & 1)) {
            const id = wav.toString('latin1', at, at + 4);
            if (id === 'fmt ') rate = wav.readUInt32LE(at + 12);
            if (id === 'data') lengths[name] = wav.readUInt32LE(at + 4) / 2 / rate; // 16-bit mono
        }
    }
    return lengths;
}

// The names of the sounds started after the first `from` starts, told apart by their lengths.
export async function soundsSince(s, from, lengths) {
    const starts = (await s.soundStarts()).slice(from);
    return starts.map(({ seconds }) => {
        const match = Object.entries(lengths).find(([, length]) => Math.abs(length - seconds) < 0.002);
        return match ? match[0] : `an unknown sound of ${seconds.toFixed(3)} s`;
    });
}

export function gameShows(s, what, test) {
    return waitFor(what, async () => {
        const game = await s.game();
        if (game instanceof NotYet) return game;
        const verdict = await test(game);
        return verdict instanceof NotYet ? verdict : verdict ? game : new NotYet('not yet');
    });
}

// True when the marker for this aim shows whole in colour, else a NotYet saying what the box shows.
export function markerIs(game, aim, colour) {
    if (markerColour(game, aim) === colour) return true;
    const seen = new Set([...game.pixels(...markerBox(aim))].map(([, , p]) => `(${p})`));
    return new NotYet(`the marker box ${markerBox(aim)} shows ${[...seen].slice(0, 4).join(' ')}`);
}

async function restingAt(s, aim) {
    await s.pointAt(...pointFor(aim));
    return gameShows(s, `the red marker at aim ${aim} and the climber at rest`, (g) =>
        (climberAtRest(g) ? markerIs(g, aim, RED) : new NotYet('the climber is not at rest')));
}

// --- title -----------------------------------------------------------------------------------------

// The desktop game's frames through the replay tool: a recorded run of nothing but the pointer at (x, y).
class DesktopFrames {
    constructor(replay, x, y, passes) {
        this.replay = replay;
        this.folder = mkdtempSync(join(tmpdir(), 'skyhook-title-'));
        this.run = join(this.folder, 'pointer.run');
        writeFileSync(this.run, `skyhook-run 1\nseed 1\n1 mouse ${x} ${y}\npasses ${passes}\n`);
    }

    // pass number by frame hash, first pass first
    passesByHash() {
        const out = execFileSync(this.replay, ['--hashes', this.run], { encoding: 'utf8', maxBuffer: 1 << 24 });
        const passes = new Map();
        for (const line of out.split('\n')) {
            const match = /^(\d+) ([0-9a-f]{16})$/.exec(line);
            if (match && !passes.has(match[2])) passes.set(match[2], Number(match[1]));
        }
        return passes;
    }

    frame(pass) {
        const file = join(this.folder, `pass-${pass}.ppm`);
        execFileSync(this.replay, ['--snapshot', this.run, String(pass), file]);
        const ppm = readFileSync(file);
        return new Frame(WIDTH, HEIGHT, ppm.subarray(ppm.length - WIDTH * HEIGHT * 3));
    }

    remove() {
        rmSync(this.folder, { recursive: true, force: true });
    }
}

// The desktop frames to look among: the title shows in passes 2 to 500, 1002 to 1500 and 2002 to 2500,
// so a page that takes all of a wait's 30 seconds still shows one of them.
const DESKTOP_PASSES = 2500;

// A title pass: the countdown is below zero, passes 2 to 500 of every 1000 from launch.
const titlePass = (pass) => pass % 1000 >= 2 && pass % 1000 <= 500;

// None when the game shows the title's two words right-justified in 15-character fields from x 117,
// so that they end in column 236 with no white beyond; else what is wrong.
function titleWordsProblem(font, game) {
    for (const [y, word] of [[2, 'CLICK TO'], [15, 'START']]) {
        const problem = font.textMismatch(game, 117, y, Font.rightField(word, 15), WHITE);
        if (problem) return problem;
    }
    const last = lastWordColumn(game);
    return last > 236 ? `white in column ${last}, beyond column 236` : null;
}

async function title(s, { replay, font }) {
    const aim = 40;
    const [x, y] = pointFor(aim);
    await s.pointAt(x, y);
    let framesShown = 0;
    const game = await gameShows(s, 'the title screen, its words ending in column 236, the marker red', async (g) => {
        framesShown = await s.framesShown();
        const problem = titleWordsProblem(font, g);
        if (problem) return new NotYet(problem);
        return markerIs(g, aim, RED);
    });
    console.log(`title screen shown: CLICK TO and START end in column 236 (last ink in column ${lastWordColumn(game)})`);

    const desktop = new DesktopFrames(replay, x, y, DESKTOP_PASSES);
    try {
        const pass = desktop.passesByHash().get(game.gameHash());
        if (pass !== undefined && titlePass(pass)) {
            console.log(`pixel for pixel the desktop's headless frame of title pass ${pass} ` +
                        `(the page had shown ${framesShown} frames once the screenshot was read)`);
            return;
        }
        // Say how it differs from the nearest desktop frame of about the same pass (the count was read a
        // few passes after the screenshot), and keep both to look at.
        const last = Math.min(framesShown, DESKTOP_PASSES);
        let nearest = pass;
        let expected = pass !== undefined ? desktop.frame(pass) : null;
        for (let p = Math.max(2, last - 40); pass === undefined && p <= last; p++) {
            const frame = desktop.frame(p);
            if (!expected || game.differingPixels(frame) < game.differingPixels(expected)) {
                expected = frame;
                nearest = p;
            }
        }
        writeFileSync(`page-${s.engine}-title-desktop.png`, expected.toPng());
        writeFileSync(`page-${s.engine}-title-page.png`, game.toPng());
        const at = game.firstDifference(expected);
        const differing = game.differingPixels(expected);
        throw new CheckFailed(pass !== undefined
            ? `the page shows the desktop's frame of pass ${pass}, which is no title pass`
            : `the page's title frame is none of the desktop's; against the nearest, pass ${nearest}, ` +
              `${differing} pixel${differing === 1 ? '' : 's'} differ, the first at (${at}): ` +
              `${game.pixel(...at)} in the page, ${expected.pixel(...at)} on the desktop ` +
              `(both kept as page-${s.engine}-title-page.png and page-${s.engine}-title-desktop.png)`);
    } finally {
        desktop.remove();
    }
}

// --- page-parts ------------------------------------------------------------------------------------

// The words show once the first frame is on the canvas, in the browser's next task: a second is ample.
const WORDS_WITHIN_MS = 1000;
// Narrow enough that the keys' line takes four lines of words, all laid out after the first frame.
const WORDS_LATER = [480, 560];

async function pageParts(s) {
    await waitFor('the controls line laid out after the first frame', async () =>
        (await s.evaluate(() => document.getElementById('controls').innerText.trim() !== '')) ||
        new NotYet('the controls line has no words yet'), WORDS_WITHIN_MS);
    const moved = await s.evaluate(() => {
        const { left, top, width, height } = document.getElementById('screen').getBoundingClientRect();
        const first = window.__skyhookFirstBox;
        const same = first && first.left === left && first.top === top && first.width === width && first.height === height;
        return same ? null : { first, now: { left, top, width, height } };
    });
    if (moved) throw new CheckFailed(`the picture moved when the words came: from ${JSON.stringify(moved.first)} to ${JSON.stringify(moved.now)}`);
    const parts = await s.evaluate(async () => {
        const icon = document.querySelector('link[rel~="icon"]');
        let iconSize = null;
        if (icon) {
            const response = await fetch(icon.href);
            const picture = response.ok ? await createImageBitmap(await response.blob()).catch(() => null) : null;
            iconSize = picture && [picture.width, picture.height];
        }
        const screen = document.getElementById('screen').getBoundingClientRect();
        const controls = document.getElementById('controls');
        const line = controls && controls.getBoundingClientRect();
        return {
            title: document.title,
            icon: icon && icon.getAttribute('href'),
            iconSize,
            controls: controls ? controls.innerText.trim() : null,
            // Within half a pixel: engines place a line at the bottom edge with a rounding error.
            under: Boolean(line) && line.height > 0 && line.top >= screen.bottom - 0.5 && line.bottom <= innerHeight + 0.5,
            touchButtons: [...document.querySelectorAll('#touch-buttons button')].filter((b) => b.getClientRects().length).length,
        };
    });
    if (parts.title !== 'Skyhook Tower') throw new CheckFailed(`the page is titled ${JSON.stringify(parts.title)}`);
    if (!parts.iconSize) throw new CheckFailed(`the favicon ${JSON.stringify(parts.icon)} is no picture`);
    const missing = ['Mouse', 'Click', 'Space', 'Tab', 'M', 'S', 'Esc'].filter((word) => !parts.controls?.includes(word));
    if (missing.length || !parts.under) {
        throw new CheckFailed(`the controls line ${JSON.stringify(parts.controls)} ` +
                              `${parts.under ? `does not name ${missing}` : 'is not shown under the picture'}`);
    }
    // With a mouse and keys the page shows no touch buttons and says nothing of touch.
    if (parts.touchButtons || /touch/i.test(parts.controls)) {
        throw new CheckFailed(`with a mouse, ${parts.touchButtons} touch buttons show and the controls line reads ${JSON.stringify(parts.controls)}`);
    }
    console.log(`titled ${JSON.stringify(parts.title)}, favicon ${parts.icon} (${parts.iconSize.join(' x ')}), ` +
                `under the picture: ${JSON.stringify(parts.controls)}`);
}

// --- start-run, fire-shot ----------------------------------------------------------------------------

// How late a sound may start after the press that asked for it and still be heard as its answer.
const SOUND_LATENESS_MS = 150;

// Waits until every AudioContext the page made runs.
function audioRunning(s) {
    return waitFor('the audio running after the first click', async () => {
        const states = await s.audioStates();
        return (states.length > 0 && states.every((state) => state === 'running')) ||
            new NotYet(`audio contexts: ${JSON.stringify(states)}`);
    });
}

async function startRun(s, { lengths }) {
    const aim = 40; // up and to the left: the marker stays clear of the climber at rest
    await restingAt(s, aim);
    const before = (await s.soundStarts()).length;
    if (before) throw new CheckFailed(`sounds started before any click: ${await soundsSince(s, 0, lengths)}`);
    await s.click();
    await gameShows(s, 'the blue marker', (g) => markerIs(g, aim, BLUE));
    await gameShows(s, 'the climber leaving her rest place', (g) =>
        (climberAtRest(g) ? new NotYet('the climber is still at rest') : markerIs(g, aim, BLUE)));
    await audioRunning(s);
    // Heard at once: started once, into running audio, soon after the press. (A start into audio that is
    // still starting up would be heard only once it runs, if at all.)
    await sleep(1000);
    const pressed = await s.lastPress();
    // A loaded machine may hold the whole page up after the click (Chromium's first AudioContext, made in
    // the click's handler, took 1.3 to 1.6 s to make with the load average at 24): nothing the page does
    // can come sooner, so the sound is then timed from the frame of the pass that answered the click.
    const answered = (await s.frameTimes()).find((t) => t > pressed);
    const heldUp = answered - pressed > SOUND_LATENESS_MS;
    const from = heldUp ? answered : pressed;
    const since = heldUp ? `the page's answer, held up ${(answered - pressed).toFixed(0)} ms after the press,` : 'the press';
    const runStarts = (await s.soundStarts()).filter(({ seconds }) => Math.abs(seconds - lengths['bonus.wav']) < 0.002);
    const told = runStarts.map(({ at, state }) => `${(at - from).toFixed(0)} ms after ${since} into ${state} audio`);
    // The browser's sound may also be slow to run: then the run's sound must be left out rather than
    // start late, and the run is tried again in a fresh browser.
    // A sound started into running audio shows the audio running by then, whenever the browser told of it.
    const startedRunning = runStarts.filter(({ state }) => state === 'running').map(({ at }) => at);
    const ranAfter = Math.min(Math.max(...await s.audioRunningTimes()), ...startedRunning) - from;
    if (ranAfter > SOUND_LATENESS_MS) {
        if (runStarts.length) throw new CheckFailed(`the sound ran ${ranAfter.toFixed(0)} ms after ${since}; the run's sound started late: ${told}`);
        throw new TryAgain(`the browser's sound ran only ${ranAfter.toFixed(0)} ms after ${since} and the run's sound was rightly left out`);
    }
    if (runStarts.length !== 1 || runStarts[0].state !== 'running' || runStarts[0].at - from > SOUND_LATENESS_MS) {
        throw new CheckFailed(`the run's sound should start once, into running audio, within ${SOUND_LATENESS_MS} ms ` +
                              `of the click; it started ${runStarts.length} times: ${told.join('; ')}`);
    }
    console.log(`the click started a run: marker blue, climber off, sounds ${JSON.stringify(await soundsSince(s, 0, lengths))}, ` +
                `the run's ${told[0]}`);
}

// Starts a run, fires at once with the given aim and watches the hook: true once it has been seen flying
// the pointer's way; false when this try showed too little to tell.
async function shotTowards(s, aim, lengths) {
    const side = aim < 90 ? -1 : 1; // which way the hook must go from the climber, who starts at x 120
    await s.pointAt(...pointFor(aim));
    await gameShows(s, 'the climber at rest between runs', betweenRuns);
    const runFrom = (await s.soundStarts()).length;
    await s.click();
    await gameShows(s, 'the blue marker at the pointer\'s aim', (g) => markerIs(g, aim, BLUE));
    const from = (await s.soundStarts()).length;
    await s.click();
    const sightings = [];
    const end = Date.now() + 2000;
    while (Date.now() < end && sightings.length < 6) {
        const game = await s.game();
        const spot = game instanceof NotYet ? null : hookSighting(game);
        if (spot) sightings.push(spot);
        else if (sightings.length) break; // gone off the top, or caught
    }
    console.log(`aim ${aim}: hook seen at ${JSON.stringify(sightings.map(([x, y]) => [Math.round(x), Math.round(y)]))}`);
    for (const [x] of sightings) {
        if ((x - 120) * side <= 0) throw new CheckFailed(`aimed at ${aim} degrees, the hook showed at x ${x.toFixed(0)}`);
    }
    const moves = sightings.slice(1).map(([x], i) => x - sightings[i][0]);
    if (moves.some((move) => move * side < -2)) throw new CheckFailed(`aimed at ${aim}, the hook turned back: ${sightings}`);
    const flew = sightings.length >= 2 && (sightings.at(-1)[0] - sightings[0][0]) * side >= 4;
    if (flew) {
        await waitFor('the shot\'s sounds', async () => {
            const names = await soundsSince(s, from, lengths);
            return (names.includes('fire.wav') && names.includes('extend.wav')) ||
                new NotYet(`started since the shot: ${names}; since the run's click: ${await soundsSince(s, runFrom, lengths)}`);
        });
        console.log(`aim ${aim}: fire.wav and extend.wav started`);
    }
    return flew;
}

export async function fireShot(s, { lengths }) {
    for (const aim of [75, 105]) { // steep, so the hook leaves the top long before it could reach a wall
        await waitFor(`the hook flying at aim ${aim}`, () => shotTowards(s, aim, lengths), 60000, 200);
    }
}

// --- tab-pause -------------------------------------------------------------------------------------

async function tabPause(s, { sourceDir }) {
    const boss = bossScreen(sourceDir);
    await s.click();
    await gameShows(s, 'a run', (g) => markerPixels(g, BLUE).length > 0);
    await s.key('Tab');
    const bossShown = (g) => {
        const at = g.firstDifference(boss);
        return at === null || new NotYet(`pixel (${at}) is ${g.pixel(...at)}, not ${boss.pixel(...at)}`);
    };
    await gameShows(s, 'the boss picture over the clear colour', bossShown);
    const focus = await s.focus();
    if (focus !== 'screen') throw new CheckFailed(`Tab moved the focus from the game to ${JSON.stringify(focus)}`);
    // Nothing moves while paused, and Escape is not even looked at.
    await s.holdKey('Escape');
    await sleep(1000);
    const still = await s.game();
    await s.releaseKey('Escape');
    if (still instanceof NotYet || still.firstDifference(boss) !== null) {
        throw new CheckFailed('the boss picture did not stay still for a second');
    }
    if ((await s.state()) !== 'running') throw new CheckFailed(`Escape held during the pause ended the game`);
    await s.key('Tab');
    const back = await gameShows(s, 'the game back from the pause', (g) => g.firstDifference(boss) !== null);
    await gameShows(s, 'the game moving again', (g) => g.firstDifference(back) !== null);
    const after = await s.focus();
    if (after !== 'screen') throw new CheckFailed(`the second Tab moved the focus to ${JSON.stringify(after)}`);
    console.log('Tab showed the boss picture, held still for a second under Escape, and Tab let the game go on');
}

// --- held-keys -------------------------------------------------------------------------------------

// Long enough for a keyboard's repeats to start (after half a second or so) and go on for a while.
const HOLD_MS = 2500;
const FEWEST_REPEATS = 20;

async function heldKeys(s, { sourceDir }) {
    const boss = bossScreen(sourceDir);
    const bossShown = (g) => g.firstDifference(boss) === null;
    await s.click();
    await gameShows(s, 'a run', (g) => markerPixels(g, BLUE).length > 0);
    await s.holdRepeating('Tab', HOLD_MS);
    await sleep(300); // time for the passes a last repeat would have let run, and for it to be noted
    const framesNow = await s.framesShown();
    const [press, ...repeats] = (await s.keyPresses()).filter(({ key }) => key === 'Tab');
    if (!press || press.repeat || repeats.length < FEWEST_REPEATS || repeats.some(({ repeat }) => !repeat)) {
        throw new CheckFailed(`${s.engine} sent the held Tab as ${press ? `a ${press.repeat ? 'repeat' : 'press'} and` : ''} ` +
                              `${repeats.length} more key downs, ${repeats.filter(({ repeat }) => repeat).length} of ` +
                              'them repeats: not the held key this checks');
    }
    // The press pauses the game in the next animation frame, whose frames (the last pass, the boss picture)
    // are the last the page puts while paused: a repeat taken for a press would show the game again.
    if (repeats[0].frames === press.frames) {
        throw new TryAgain('the page put no frame between the press and the first repeat: it had no time to pause');
    }
    const frames = framesNow - repeats[0].frames;
    const still = await s.game();
    if (frames || still instanceof NotYet || !bossShown(still)) {
        throw new CheckFailed(`Tab held with ${repeats.length} repeats: ${frames} frames put on the canvas after the ` +
                              `first, the boss picture ${still instanceof NotYet || !bossShown(still) ? 'gone' : 'up'} after the release`);
    }
    // A press after it, no repeat, still counts.
    await s.key('Tab');
    const back = await gameShows(s, 'the game back from the pause', (g) => !bossShown(g));
    await gameShows(s, 'the game moving again', (g) => g.firstDifference(back) !== null);
    console.log(`Tab held for ${HOLD_MS / 1000} s: a press, then ${repeats.length} repeats (keydowns with repeat set); ` +
                'no frame put after the first repeat, the boss picture up after the release; a press after it let the game go on');
}

// --- keys ------------------------------------------------------------------------------------------

const GAME_KEYS = ['Tab', ' ', 'm', 's', 'Tab', 'm', 's']; // each switch pressed twice, to leave it as it was
const BROWSER_KEYS = ['F5', 'F12', 'ArrowDown', 'PageDown', 'Home'];

async function keys(s) {
    await s.click(); // the game takes the focus (and a run starts)
    for (const key of [...GAME_KEYS, ...BROWSER_KEYS]) await s.key(key);
    const presses = await waitFor('every key press handled', async () => {
        const seen = await s.keyPresses();
        return seen.length >= GAME_KEYS.length + BROWSER_KEYS.length ? seen : new NotYet(`${seen.length} presses seen`);
    });
    // Presses are noted in the order they were made: the game's keys first.
    const wrong = presses.filter(({ kept }, i) => kept !== i < GAME_KEYS.length);
    if (wrong.length) {
        throw new CheckFailed(`keys the page ${wrong.map(({ key, kept }) => `${kept ? 'kept' : 'let through'} ` +
                              `${JSON.stringify(key)}`).join(', ')}`);
    }
    const focus = await s.focus();
    if (focus !== 'screen') throw new CheckFailed(`the keys moved the focus from the game to ${JSON.stringify(focus)}`);
    console.log(`kept from the browser: ${GAME_KEYS.join(' ')}; let through: ${BROWSER_KEYS.join(' ')}`);
}

// --- sound-switch ------------------------------------------------------------------------------------

async function soundSwitch(s, { lengths }) {
    const aim = 40; // the marker stays clear of the climber at rest
    await restingAt(s, aim);
    // Sound on: a run's start is heard, unless the browser's sound ran too late after the first click for it
    // to be (then it is rightly left out, and the run is tried again in a fresh browser).
    await s.click();
    const pressed = await s.lastPress();
    await audioRunning(s);
    const ranAfter = Math.max(...await s.audioRunningTimes()) - pressed;
    if (ranAfter > SOUND_LATENESS_MS && !(await soundsSince(s, 0, lengths)).includes('bonus.wav')) {
        throw new TryAgain(`the browser's sound ran only ${ranAfter.toFixed(0)} ms after the press and the run's sound was rightly left out`);
    }
    await waitFor('the sound of a run starting', async () =>
        (await soundsSince(s, 0, lengths)).includes('bonus.wav') || new NotYet('no bonus.wav yet'));
    await gameShows(s, 'the run to end', betweenRuns);

    await s.key('s');
    await silentThenHeard(s, aim, lengths, () => s.key('s'));
}

// With the sound just switched off: once the run has ended, neither a new run nor its shot is heard;
// after flip() switches it on again, the next run is. Shared by the keyboard's S and the touch button.
export async function silentThenHeard(s, aim, lengths, flip) {
    await gameShows(s, 'the run to end', betweenRuns);
    let from = (await s.soundStarts()).length;
    await s.click();
    await gameShows(s, 'a run', (g) => markerIs(g, aim, BLUE));
    await s.click();
    await gameShows(s, 'the hook flying', hookSighting);
    await sleep(1000);
    const silent = await soundsSince(s, from, lengths);
    if (silent.length) throw new CheckFailed(`with the sound switched off, these started: ${silent}`);
    console.log('sound off: a run start and a shot started no sound');

    await gameShows(s, 'the run to end', betweenRuns);
    await flip();
    from = (await s.soundStarts()).length;
    await s.click();
    await waitFor('the sound of a run starting with the sound back on', async () =>
        (await soundsSince(s, from, lengths)).includes('bonus.wav') || new NotYet('no bonus.wav yet'));
    console.log('sound on again: the next run start was heard');
}

// --- scaled ------------------------------------------------------------------------------------------

// Viewports and the whole scale each must show. Three leave the controls line under the picture just its
// room, in the form the width gives it (one phrase a row, rows of two, one row): a line's height allowed
// for a pixel short would lay the words over the picture, a pixel long would send them elsewhere.
const VIEWPORTS = [
    [600, 800, 2], // twice, with bars at the sides
    [800, 1100, 3], // three times
    [1000, 1200, 3], // three times with wide bars (four would not fit the height)
    [600, 640 + 108, 2], // twice, five phrases one a row under it
    [800, 960 + 68, 3], // three times, three rows of two
    [1400, 960 + 28, 3], // three times, one row
    [ONE_TIMES[0], ONE_TIMES[1], 1], // and back to 1:1
];

// The controls line under the picture and inside the window, none of its words cut short.
async function controlsFit(s, width, height) {
    const line = await s.evaluate(() => {
        const screen = document.getElementById('screen').getBoundingClientRect();
        const controls = document.getElementById('controls');
        const box = controls.getBoundingClientRect();
        const cut = [...controls.querySelectorAll('.by-keys, .by-keys *')]
            .filter((part) => getComputedStyle(part).display === 'block' && part.scrollWidth > part.clientWidth)
            .map((part) => part.textContent);
        return { top: box.top, bottom: box.bottom, pictureBottom: screen.bottom, innerHeight, cut, words: controls.innerText };
    });
    // Within half a pixel: engines place a line at the bottom edge with a rounding error.
    if (line.top < line.pictureBottom - 0.5 || line.bottom > line.innerHeight + 0.5) {
        throw new CheckFailed(`in a ${width} x ${height} viewport the controls line spans y ${line.top} to ${line.bottom}, ` +
                              `not between the picture's bottom at ${line.pictureBottom} and the window's at ${line.innerHeight}`);
    }
    if (line.cut.length) throw new CheckFailed(`in a ${width} x ${height} viewport the controls line cuts short ${JSON.stringify(line.cut)}`);
    return line.words.trim().split('\n').length;
}

async function scaled(s) {
    for (const [width, height, scale] of VIEWPORTS) {
        await s.resize(width, height);
        await waitFor(`the picture ${scale} times in a ${width} x ${height} viewport`, async () => {
            const box = await s.canvasBox();
            if (box.width !== WIDTH * scale) return new NotYet(`the canvas is ${box.width} CSS pixels wide`);
            const g = await s.game();
            if (g instanceof NotYet) return g;
            // Black around it: above, and beside it on every row it covers (the controls line is below).
            const shot = s.lastShot;
            const left = box.left;
            const right = box.left + WIDTH * scale;
            const centred = Math.abs(left - (width - right)) <= 1;
            if (!centred) return new NotYet(`the picture spans x ${left} to ${right}, not centred in ${width}`);
            for (const [x, y, p] of shot.pixels(0, 0, width, box.top + HEIGHT * scale)) {
                const inside = x >= left && x < right && y >= box.top;
                if (!inside && (p[0] || p[1] || p[2])) return new NotYet(`border pixel (${x}, ${y}) is ${p}, not black`);
            }
            return g;
        });
        for (const aim of [35, 145]) {
            await s.pointAt(...pointFor(aim));
            await gameShows(s, `the red marker for aim ${aim} at ${scale} times`, (g) => {
                const red = markerPixels(g, RED);
                return (markerColour(g, aim) === RED && red.length === 25) ||
                    new NotYet(`red at ${JSON.stringify(red.slice(0, 3))}..., not just in ${markerBox(aim)}`);
            });
        }
        const lines = await controlsFit(s, width, height);
        const box = await s.canvasBox();
        console.log(`${width} x ${height}: scaled ${scale} times at (${box.left}, ${box.top}), aims true, ${lines} line${lines === 1 ? '' : 's'} of words under it`);
    }
}

// --- frame-rate ------------------------------------------------------------------------------------

const RATE_WINDOW_MS = 1000;
const RATE_RANGE = [59, 61];

// Frames put on the canvas a second over RATE_WINDOW_MS of a run, by the page's own clock. A loaded
// machine robs a browser of frames now and then (Firefox, with other builds running, showed 33 to 58
// frames a second), so the run is measured again until one window shows the rate, or the deadline
// passes.
async function frameRate(s) {
    const rates = [];
    await s.pointAt(...pointFor(40)); // the marker stays clear of the climber at rest
    await waitFor(`${RATE_RANGE[0]} to ${RATE_RANGE[1]} frames a second during a run`, async () => {
        const inRun = (g) => markerPixels(g, BLUE).length > 0;
        if (!inRun(await gameShows(s, 'a run, or the climber at rest between runs', (g) => inRun(g) || betweenRuns(g)))) {
            await s.click();
            await gameShows(s, 'a run', inRun);
        }
        const from = await s.framesShown();
        await sleep(RATE_WINDOW_MS);
        const times = await s.frameTimes(from);
        const rate = times.length > 1 ? ((times.length - 1) * 1000) / (times.at(-1) - times[0]) : 0;
        rates.push(rate.toFixed(2));
        return (rate >= RATE_RANGE[0] && rate <= RATE_RANGE[1]) || new NotYet(`rates so far: ${rates.join(', ')}`);
    }, 180000, 0);
    console.log(`frames a second during a run: ${rates.join(', ')}`);
}

// --- escape-ends -----------------------------------------------------------------------------------

function endedNotice(s) {
    return s.evaluate(() => {
        const ended = document.getElementById('ended');
        const again = document.getElementById('again');
        const shown = (element) => Boolean(element) && element.getClientRects().length > 0 &&
            getComputedStyle(element).visibility !== 'hidden';
        return { shown: shown(ended), text: ended ? ended.innerText.trim() : '', button: shown(again) };
    });
}

async function escapeEnds(s) {
    const notice = await endedNotice(s);
    if (notice.shown) throw new CheckFailed('the page says the game has ended while it runs');
    await s.click();
    await gameShows(s, 'a run', (g) => markerPixels(g, BLUE).length > 0);
    await s.holdKey('Escape');
    await waitFor('the page to say the game has ended', async () => {
        const state = await s.state();
        return state === 'ended' || new NotYet(`state ${state}`);
    });
    await s.releaseKey('Escape');
    const ended = await endedNotice(s);
    if (!ended.shown || !ended.button || !/ended/i.test(ended.text)) {
        throw new CheckFailed(`the end message is not shown as it should be: ${JSON.stringify(ended)}`);
    }
    console.log(`ended; the page says ${JSON.stringify(ended.text)}`);
    await s.clickElement('again');
    await waitFor('the game running again', async () => {
        const state = await s.state();
        return state === 'running' || new NotYet(`state ${state}`);
    });
    await restingAt(s, 40);
    if ((await endedNotice(s)).shown) throw new CheckFailed('the end message stayed after starting again');
    console.log('started again: the title screen and the red marker are back');
}

export const SCENARIOS = {
    title,
    'page-parts': { run: pageParts, open: (engine, site) => PageSession.open(engine, site, ...WORDS_LATER) },
    'start-run': startRun,
    'fire-shot': fireShot,
    'tab-pause': tabPause,
    'held-keys': heldKeys,
    keys,
    'sound-switch': soundSwitch,
    scaled,
    'frame-rate': frameRate,
    'escape-ends': escapeEnds,
    ...LAYOUT_SCENARIOS,
    ...GAMEPAD_SCENARIOS,
    ...START_ORDER_SCENARIOS,
    ...PHONE_SCENARIOS,
    ...PORTAL_SCENARIOS,
};

const TRIES = 3;

// Runs one scenario in a fresh browser of the engine, again in another when it asks to be tried again;
// on failure keeps the last screenshot beside the test.
export async function runScenario(engine, name, site, context) {
    const scenario = SCENARIOS[name];
    if (!scenario) throw new Error(`no scenario ${name}; known: ${Object.keys(SCENARIOS).join(', ')}`);
    // A phone scenario says which engines can emulate its device, and opens the page itself.
    const { run, open, engines } = typeof scenario === 'function' ? { run: scenario } : scenario;
    if (engines && !engines.includes(engine)) throw new Error(`${name} runs in ${engines.join(', ')} only`);
    for (let attempt = 1; ; attempt++) {
        const s = open ? await open(engine, site) : await PageSession.open(engine, site, ...ONE_TIMES);
        try {
            await run(s, { ...context, site, lengths: soundLengths(context.sourceDir) });
            await s.checkQuiet();
            return;
        } catch (error) {
            if (error instanceof TryAgain && attempt < TRIES) {
                console.log(`try ${attempt} of ${TRIES} told nothing: ${error.message}`);
                continue;
            }
            if (s.lastShot) writeFileSync(`page-${engine}-${name}-last.png`, s.lastShot.toPng());
            throw error;
        } finally {
            await s.close();
        }
    }
}
