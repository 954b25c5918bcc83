// start_order_checks.mjs -- the page's start in order: the first picture on the canvas before the pieces it does not need are set up, and the game whole once they are.
//
//   picture-first  the page's first frame is put on the canvas before any of these is set up: the
//                  controls line's words, the pad's listeners, the full-screen control, the pads' first
//                  reading and the offline worker's registration (where the engine has them); each within
//                  a few seconds after it; then a pad connecting is named in the controls line, its
//                  stick aims and its A starts a run
// What the page set up, and when, is noted by a watcher that runs before the page's own scripts.
import { gameShows, markerIs } from './page_checks.mjs';
import { BLUE, RED, climberAtRest, pointFor } from './picture.mjs';
import { ENGINES } from './engines.mjs';
import { installPad, padPhrase } from './gamepad_checks.mjs';
import { CheckFailed, NotYet, PageSession, waitFor, watchPage } from './session.mjs';

// Room under the picture for the controls line in rows of two, with the pad's phrase.
const WINDOW = [1000, 900];
// The pieces are set up once the first frame is shown, in the browser's next tasks: ample on a loaded machine.
const SET_UP_WITHIN_MS = 10000;
// The standard mapping's right stick, and A.
const RIGHT_X = 2, RIGHT_Y = 3, A = 0;

// Before the page's own scripts: when the page set up each piece its first picture need not wait for, on
// the page's clock (watchPage notes the frames). Its source is sent to the page as it is: it must stand alone.
function watchSetUp() {
    const setUp = {};
    window.__skyhookSetUp = setUp;
    const note = (piece) => { if (!(piece in setUp)) setUp[piece] = performance.now(); };
    const listen = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
        if (this === window && type === 'gamepadconnected') note('the pad\'s listeners');
        if (this instanceof Element && this.id === 'fullscreen' && type === 'click') note('the full-screen control');
        return listen.call(this, type, ...rest);
    };
    if (navigator.getGamepads) {
        const read = navigator.getGamepads;
        Object.defineProperty(navigator, 'getGamepads', {
            configurable: true,
            value: function (...args) {
                note('the pads\' first reading');
                return read.apply(this, args);
            },
        });
    }
    if (navigator.serviceWorker) {
        const container = navigator.serviceWorker;
        const register = container.register;
        container.register = function (...args) {
            note('the offline worker\'s registration');
            return register.apply(this, args);
        };
    }
    // The words are laid out once the page lets them show.
    const look = () => {
        const root = document.documentElement;
        if (root && !root.classList.contains('words-waiting') && document.getElementById('controls')) note('the controls line\'s words');
    };
    new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
}

// watchPage and watchSetUp as one watcher, standing alone (the engines take a watcher as one function's source).
const watcher = new Function(`(${watchPage})();(${watchSetUp})();`);

async function pictureFirst(s) {
    const pieces = ['the controls line\'s words', 'the pad\'s listeners', 'the full-screen control'];
    if (await s.evaluate(() => Boolean(navigator.getGamepads))) pieces.push('the pads\' first reading');
    if (await s.evaluate(() => Boolean(navigator.serviceWorker))) pieces.push('the offline worker\'s registration');
    const seen = await waitFor('every piece set up after the first frame', async () => {
        const { frames, setUp } = await s.evaluate(() => ({ frames: window.__skyhookFrameTimes, setUp: window.__skyhookSetUp }));
        const missing = pieces.filter((piece) => !(piece in setUp));
        return (frames.length && !missing.length && { first: frames[0], setUp }) ||
            new NotYet(`${frames.length} frames shown; not set up: ${missing.join(', ')}`);
    }, SET_UP_WITHIN_MS);
    const early = pieces.filter((piece) => seen.setUp[piece] <= seen.first);
    if (early.length) {
        throw new CheckFailed(`the first frame (at ${seen.first.toFixed(1)} ms) waited for ` +
                              early.map((piece) => `${piece} (set up at ${seen.setUp[piece].toFixed(1)} ms)`).join(', '));
    }
    console.log(`first frame at ${seen.first.toFixed(1)} ms; then ` +
                pieces.map((piece) => `${piece} at ${seen.setUp[piece].toFixed(1)}`).join(', '));

    // All there after: a pad is named, aims and starts a run.
    await s.pointAt(...pointFor(40));
    await gameShows(s, 'the red marker at aim 40 and the climber at rest', (g) =>
        (climberAtRest(g) ? markerIs(g, 40, RED) : new NotYet('the climber is not at rest')));
    await s.evaluate(installPad);
    await s.evaluate(() => window.__skyhookPadEvent('gamepadconnected'));
    await waitFor('the controls line naming the pad', async () => (await padPhrase(s)) || new NotYet('no pad phrase'));
    await s.evaluate((x, y) => { Object.assign(window.__skyhookPad.axes, { [x]: 0.7071, [y]: -0.7071 }); }, RIGHT_X, RIGHT_Y);
    await gameShows(s, 'the pad\'s right stick turning the red marker to aim 135', (g) => markerIs(g, 135, RED));
    await s.evaluate((x, y) => { Object.assign(window.__skyhookPad.axes, { [x]: 0, [y]: 0 }); }, RIGHT_X, RIGHT_Y);
    await s.evaluate((button) => { Object.assign(window.__skyhookPad.buttons[button], { pressed: true, touched: true, value: 1 }); }, A);
    await gameShows(s, 'A starting a run: the marker blue, the climber off her rest', (g) =>
        (climberAtRest(g) ? new NotYet('the climber is still at rest') : markerIs(g, 135, BLUE)));
    console.log('afterwards the pad was named, its stick aimed and A started a run');
}

export const START_ORDER_SCENARIOS = {
    'picture-first': {
        run: pictureFirst,
        open: async (engine, site) => PageSession.around(await ENGINES[engine](site, ...WINDOW, watcher)),
    },
};
