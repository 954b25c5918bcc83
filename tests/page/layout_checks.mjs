// layout_checks.mjs -- the picture's size and the controls line's place on the screens players have, and the full-screen control.
//
//   layout        in every window of the table below, the picture is k x k device pixels a game pixel, k
//                 worked out by hand as the largest whole factor the window allows (less the touch
//                 buttons on touch screens, never less the controls line), and the controls line stands
//                 where the table says: under the picture, beside it, behind a small help control that
//                 shows it over the black on request, or not at all; wherever it shows, it is inside the
//                 window, off the picture and its buttons, with none of its words cut short
//   full-screen   in Chromium alone: the control (a button and the key F) takes the page to full screen,
//                 where the picture takes the largest factor of the whole screen; pressed again, or the
//                 browser leaving full screen (as on Escape), the page is back as before
import { startChromium } from './launch.mjs';
import { PuppeteerTab } from './puppeteer_tab.mjs';
import { HEIGHT, WIDTH } from './picture.mjs';
import { CheckFailed, NotYet, PageSession, waitFor, watchPage } from './session.mjs';

// The windows, in CSS pixels, at a device pixel ratio, with a mouse and keys or a touch screen; the factor
// k each allows, worked out by hand; and where the controls line goes. With keys, the line takes one row
// from 1400 CSS pixels of width, rows of two phrases from 720, one phrase a row below (and rows of two
// shorter phrases, from 470, where even that is too tall); 20 pixels a row and 8 of padding. Beside the
// picture it takes one phrase a row, 390 pixels wide (300 in shorter phrases), 16 from the picture. On touch screens the buttons (Pause 137 x
// 56, Sound 142 x 56, 12 apart and 12 from the picture) go under the picture or beside it, whichever
// leaves the larger factor, beside when equal in landscape; the touch words under all that or not at all.
//   k = floor(min(width x ratio / 240, height x ratio / 320)), the buttons' room taken off first.
const WINDOWS = [
    // The browser viewports of the most common screens.
    // 657 / 320 = 2.05: 2; 17 pixels under the picture, 443 beside it.
    { name: '1366 x 657 (a 1366 x 768 laptop)', width: 1366, height: 657, ratio: 1, factor: 2, controls: 'beside' },
    // 969 / 320 = 3.03: 3; 9 pixels under, 600 beside.
    { name: '1920 x 969 (1920 x 1080)', width: 1920, height: 969, ratio: 1, factor: 3, controls: 'beside' },
    // 610 / 320 = 1.91: 1; 290 pixels under, three rows of two (68) fit.
    { name: '1280 x 610 (1280 x 720)', width: 1280, height: 610, ratio: 1, factor: 1, controls: 'under' },
    // 730 x 1.25 / 320 = 2.85: 2; the picture 384 x 512 CSS pixels, 218 under it, one row (28) fits.
    { name: '1536 x 730 at 1.25 (1920 x 1080 at 125 %)', width: 1536, height: 730, ratio: 1.25, factor: 2, controls: 'under' },
    // 789 x 2 / 320 = 4.93: 4; the picture 480 x 640 CSS pixels, 149 under it.
    { name: '1440 x 789 at 2 (1440 x 900 at 2)', width: 1440, height: 789, ratio: 2, factor: 4, controls: 'under' },
    // min(480 / 240, 720 / 320) = 2; 80 pixels under: five phrases one a row (108) do not fit, three
    // rows of two shorter phrases (68) do.
    { name: '480 x 720 (a small window)', width: 480, height: 720, ratio: 1, factor: 2, controls: 'under' },
    // The laptops the phone checks look at, with keys.
    // 614 x 1.25 / 320 = 2.40: 2; 102 pixels under, three rows of two (68) fit.
    { name: '1229 x 614 at 1.25', width: 1229, height: 614, ratio: 1.25, factor: 2, controls: 'under' },
    // 720 x 1.5 / 320 = 3.38: 3; 80 pixels under, three rows of two (68) fit.
    { name: '1280 x 720 at 1.5', width: 1280, height: 720, ratio: 1.5, factor: 3, controls: 'under' },
    // Phones, upright and turned.
    // Buttons under: min(360 / 240, (740 - 68) / 320) = 1.5, 2.1: 1; beside: (360 - 154) / 240 < 1: 1.
    { name: '360 x 740 phone at 1', width: 360, height: 740, ratio: 1, touch: true, factor: 1, controls: 'under' },
    // Beside: min((740 - 154) / 240, 360 / 320) = 1.13: 1; under: (360 - 68) / 320 < 1: 1; equal, landscape: beside.
    { name: '740 x 360 phone at 1, turned', width: 740, height: 360, ratio: 1, touch: true, factor: 1, controls: 'under' },
    // Under: min(390 x 3 / 240, 776 x 3 / 320) = 4.88, 7.28: 4; beside: 236 x 3 / 240 = 2.95: 2.
    { name: '390 x 844 phone at 3', width: 390, height: 844, ratio: 3, touch: true, factor: 4, controls: 'under' },
    // Beside: min(690 x 3 / 240, 390 x 3 / 320) = 3.66: 3; under: 322 x 3 / 320 = 3.02: 3; equal, landscape: beside.
    { name: '844 x 390 phone at 3, turned', width: 844, height: 390, ratio: 3, touch: true, factor: 3, controls: 'under' },
    // Under: min(412 x 2.625 / 240, 847 x 2.625 / 320) = 4.51, 6.95: 4.
    { name: '412 x 915 phone at 2.625', width: 412, height: 915, ratio: 2.625, touch: true, factor: 4, controls: 'under' },
    // Beside: min(761 x 2.625 / 240, 412 x 2.625 / 320) = 3.38: 3; under: 344 x 2.625 / 320 = 2.82: 2.
    { name: '915 x 412 phone at 2.625, turned', width: 915, height: 412, ratio: 2.625, touch: true, factor: 3, controls: 'under' },
    // Extremes.
    // 650 / 320 = 2.03: 2; 10 pixels under, 960 beside.
    { name: '2400 x 650, wide', width: 2400, height: 650, ratio: 1, factor: 2, controls: 'beside' },
    // min(700 / 240, 700 / 320) = 2.19: 2; 60 pixels under (68 needed), 110 beside: the help control,
    // which shows the shorter phrases in smaller type under the picture (46).
    { name: '700 x 700', width: 700, height: 700, ratio: 1, factor: 2, controls: 'help', asked: 'under' },
    // 980 / 320 = 3.06: 3; 20 pixels under, 320 beside: the shorter phrases one a row (300 wide) beside it.
    { name: '1360 x 980', width: 1360, height: 980, ratio: 1, factor: 3, controls: 'beside' },
    // 988 / 320 = 3.09: 3; 28 pixels under (one row needs 1400 of width), 290 beside: the help control,
    // which shows the shorter phrases in smaller type beside the picture (240 wide).
    { name: '1300 x 988', width: 1300, height: 988, ratio: 1, factor: 3, controls: 'help', asked: 'beside' },
    // 560 / 240 = 2.33, 1000 / 320 = 3.13: 2; 360 pixels under.
    { name: '560 x 1000, narrow', width: 560, height: 1000, ratio: 1, factor: 2, controls: 'under' },
    // 240 x 320 exactly: 1, and no black at all.
    { name: '240 x 320, the picture alone', width: 240, height: 320, ratio: 1, factor: 1, controls: 'none', engines: ['chromium'] },
];

// Where the picture, its buttons, the controls line and the help control lie, in CSS pixels, and what
// of the line is cut short.
function pageBoxes() {
    const rect = (element) => {
        if (!element || !element.getClientRects().length) return null;
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return width && height ? { left, top, right, bottom, width, height } : null;
    };
    const controls = document.getElementById('controls');
    const shown = [...controls.querySelectorAll('*')].filter((part) => part.getClientRects().length);
    return {
        ratio: window.devicePixelRatio,
        window: { width: innerWidth, height: innerHeight },
        picture: rect(document.getElementById('screen')),
        buttons: [...document.querySelectorAll('#touch-buttons button')].map(rect).filter(Boolean),
        controls: controls.innerText.trim() ? rect(controls) : null,
        help: rect(document.getElementById('help')),
        words: controls.innerText.trim(),
        cut: shown.filter((part) => part.scrollWidth > part.clientWidth + 1 && getComputedStyle(part).overflow === 'hidden')
            .map((part) => part.textContent),
    };
}

// Within half a pixel: engines place boxes at fractions of a pixel with a rounding error.
const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const inside = (a, window) => a.left >= -0.5 && a.top >= -0.5 && a.right <= window.width + 0.5 && a.bottom <= window.height + 0.5;

// Where the shown controls line stands against the picture and its buttons, or what is wrong with it.
function placeOf(boxes) {
    const { picture, buttons, controls, help, window } = boxes;
    if (!controls) return help ? 'help' : 'none';
    const covered = [picture, ...buttons].find((box) => overlaps(box, controls));
    if (covered) return `over the ${covered === picture ? 'picture' : 'buttons'}`;
    if (!inside(controls, window)) return 'partly outside the window';
    if (boxes.cut.length) return `cut short (${JSON.stringify(boxes.cut)})`;
    const lowest = Math.max(...[picture, ...buttons].map((box) => box.bottom));
    const rightmost = Math.max(...[picture, ...buttons].map((box) => box.right));
    if (controls.top >= lowest - 0.5) return 'under';
    if (controls.left >= rightmost - 0.5 || controls.right <= picture.left + 0.5) return 'beside';
    return 'between the picture and its buttons';
}

// The picture's factor in device pixels, or a NotYet when it is not whole.
function factorOf(boxes) {
    const k = (boxes.picture.width * boxes.ratio) / WIDTH;
    const tall = (boxes.picture.height * boxes.ratio) / HEIGHT;
    if (Math.abs(k - Math.round(k)) > 0.001 || Math.abs(k - tall) > 0.001) return new NotYet(`the picture is scaled ${k} x ${tall}`);
    return Math.round(k);
}

// Waits until the page shows the picture at the factor and the controls line in the place wanted.
function laidOut(s, what, factor, place) {
    let last = null;
    return waitFor(`${what}: the picture ${factor} times, the controls line ${place}`, async () => {
        last = await s.evaluate(pageBoxes);
        if (!last.picture) return new NotYet('no picture');
        const k = factorOf(last);
        if (k instanceof NotYet) return k;
        const where = placeOf(last);
        if (k !== factor || where !== place) return new NotYet(`the picture ${k} times, the controls line ${where}: ${JSON.stringify(last)}`);
        return last;
    }, 10000);
}

// The window of a row of the table: Chromium sets the ratio and touch as well (and reloads the page when
// touch changes, which starts the game again).
async function showWindow(s, row) {
    if (s.engine !== 'chromium') return s.resize(row.width, row.height);
    const loaded = () => s.evaluate(() => performance.timeOrigin);
    const before = await loaded();
    await s.tab.page.setViewport({ width: row.width, height: row.height, deviceScaleFactor: row.ratio,
                                   isMobile: Boolean(row.touch), hasTouch: Boolean(row.touch) });
    if ((await loaded()) === before) return;
    await waitFor('the game running again', async () => (await s.state()) === 'running' || new NotYet('not yet'));
}

// Whether the engine can show the row: Firefox and WebKit at ratio 1 with a mouse alone.
const shows = (engine, row) => (row.engines ? row.engines.includes(engine) : engine === 'chromium' || (row.ratio === 1 && !row.touch));

async function layout(s) {
    for (const row of WINDOWS.filter((r) => shows(s.engine, r))) {
        await showWindow(s, row);
        await waitFor('the controls line\'s words', async () =>
            (await s.evaluate(() => document.documentElement.classList.contains('words-waiting'))) === false || new NotYet('not yet'));
        const boxes = await laidOut(s, row.name, row.factor, row.controls);
        if (row.controls === 'help') await helpShowsControls(s, row, boxes);
        console.log(`${row.name}: ${row.factor} times at (${boxes.picture.left}, ${boxes.picture.top}), the controls line ` +
                    `${row.controls}${boxes.controls ? ` at (${boxes.controls.left}, ${boxes.controls.top}), ${boxes.controls.width} x ${boxes.controls.height}` : ''}`);
    }
}

// The help control, off the picture, shows the controls line over the black, and hides it again.
async function helpShowsControls(s, row, boxes) {
    if (overlaps(boxes.help, boxes.picture) || !inside(boxes.help, boxes.window)) {
        throw new CheckFailed(`${row.name}: the help control ${JSON.stringify(boxes.help)} is not on the black of the window`);
    }
    await s.clickElement('help');
    const open = await laidOut(s, `${row.name}, help asked for`, row.factor, row.asked);
    if (!/Esc/.test(open.words)) throw new CheckFailed(`${row.name}: the help shows ${JSON.stringify(open.words)}`);
    const focus = await s.focus();
    if (focus !== 'screen') throw new CheckFailed(`${row.name}: the help control took the focus from the game to ${JSON.stringify(focus)}`);
    await s.clickElement('help');
    await laidOut(s, `${row.name}, help put away`, row.factor, 'help');
}

// --- full-screen ---------------------------------------------------------------------------------------

// A window of 1366 x 657 CSS pixels (headless Chromium's frame takes 87 of the height) on a 1920 x 1080
// screen: k = 2 in the window (657 / 320 = 2.05, the controls line beside the picture), 3 on the screen
// (1080 / 320 = 3.38, 120 pixels under the picture for the line's one row).
const SCREEN_FLAGS = ['--window-size=1366,744', '--screen-info={1920x1080}'];
const IN_WINDOW = { width: 1366, height: 657, factor: 2, controls: 'beside' };
const ON_SCREEN = { width: 1920, height: 1080, factor: 3, controls: 'under' };

async function fullScreenIs(s, what, wanted, before) {
    const boxes = await laidOut(s, what, wanted.factor, wanted.controls);
    const full = await s.evaluate(() => Boolean(document.fullscreenElement));
    if (boxes.window.width !== wanted.width || boxes.window.height !== wanted.height || full !== (wanted === ON_SCREEN)) {
        throw new CheckFailed(`${what}: the page is ${boxes.window.width} x ${boxes.window.height}, ${full ? '' : 'not '}in full screen`);
    }
    if (before && JSON.stringify(boxes) !== JSON.stringify(before)) {
        throw new CheckFailed(`${what}: the page is not as before:\n  ${JSON.stringify(before)}\n  ${JSON.stringify(boxes)}`);
    }
    const focus = await s.focus();
    if (focus !== 'screen') throw new CheckFailed(`${what}: the focus went from the game to ${JSON.stringify(focus)}`);
    return boxes;
}

async function fullScreen(s) {
    const first = await s.evaluate(pageBoxes);
    if (first.window.width !== IN_WINDOW.width || first.window.height !== IN_WINDOW.height) {
        throw new Error(`Chromium's window is ${first.window.width} x ${first.window.height}, not ${IN_WINDOW.width} x ${IN_WINDOW.height}`);
    }
    const before = await fullScreenIs(s, 'in the window', IN_WINDOW);
    const offered = await s.evaluate(() => Boolean(document.getElementById('fullscreen').getClientRects().length));
    if (!offered) throw new CheckFailed('the full-screen control is not shown');
    await s.clickElement('fullscreen');
    await fullScreenIs(s, 'the button pressed', ON_SCREEN);
    await s.clickElement('fullscreen');
    await fullScreenIs(s, 'the button pressed again', IN_WINDOW, before);
    await s.key('f');
    await fullScreenIs(s, 'F pressed', ON_SCREEN);
    await s.key('f');
    await fullScreenIs(s, 'F pressed again', IN_WINDOW, before);
    // Headless Chromium leaves full screen on Escape only when asked by the page: what the browser does
    // on Escape stands in.
    await s.key('f');
    await fullScreenIs(s, 'F pressed once more', ON_SCREEN);
    await s.evaluate(() => document.exitFullscreen());
    await fullScreenIs(s, 'the browser leaving full screen', IN_WINDOW, before);
    console.log(`full screen: ${ON_SCREEN.factor} times on the ${ON_SCREEN.width} x ${ON_SCREEN.height} screen, ` +
                `${IN_WINDOW.factor} times back in the ${IN_WINDOW.width} x ${IN_WINDOW.height} window, by the button and by F`);
}

export const LAYOUT_SCENARIOS = {
    layout: { run: layout, open: (engine, site) => PageSession.open(engine, site, 1366, 657) },
    'full-screen': {
        engines: ['chromium'],
        open: (engine, site) => PuppeteerTab.open('chromium', () => startChromium(SCREEN_FLAGS), site, null, null, watchPage)
            .then((tab) => PageSession.around(tab)),
        run: fullScreen,
    },
};
