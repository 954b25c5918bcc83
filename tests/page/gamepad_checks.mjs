// gamepad_checks.mjs -- the page with a pad, through a Gamepad API the check supplies: the controls line names it, its stick aims, A starts a run, a pad gone lets go of what it held.
//
//   gamepad   a pad with the standard mapping connects: the controls line gains the pad's phrase; its right
//             stick pushed up and to the right turns the red marker from aim 40 to 135 (the pointer left
//             still); A starts a run (the marker turns blue there, the climber leaves her rest); the D-pad's
//             right held turns the aim, and the pad disconnected while it is held stops the turning at once
//             and takes the pad's phrase away
// The browser's own navigator.getGamepads() is replaced by one answering the check's pad, and the
// gamepadconnected and gamepaddisconnected events are sent as the browser would send them.
import { gameShows, markerIs } from './page_checks.mjs';
import { BLUE, RED, climberAtRest, markerColour, pointFor } from './picture.mjs';
import { CheckFailed, NotYet, PageSession, waitFor } from './session.mjs';

// Room under the picture (twice) for the controls line in rows of two.
const WINDOW = [1000, 900];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The standard mapping's places: A (south), the D-pad's right; the right stick's axes.
const A = 0, PAD_RIGHT = 15, RIGHT_X = 2, RIGHT_Y = 3;

// In the page: a pad the check holds, offered through navigator.getGamepads() once connected.
export function installPad() {
    const pad = {
        index: 0, id: 'Skyhook check pad', connected: false, mapping: 'standard', timestamp: 0,
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        axes: [0, 0, 0, 0],
    };
    window.__skyhookPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => (pad.connected ? [pad] : []) });
    window.__skyhookPadEvent = (type) => {
        pad.connected = type === 'gamepadconnected';
        const event = new Event(type);
        Object.defineProperty(event, 'gamepad', { value: pad });
        window.dispatchEvent(event);
    };
}

const setButton = (s, button, down) => s.evaluate((b, d) => {
    Object.assign(window.__skyhookPad.buttons[b], { pressed: d, touched: d, value: d ? 1 : 0 });
    window.__skyhookPad.timestamp = performance.now();
}, button, down);

export const padPhrase = (s) => s.evaluate(() => {
    const phrase = document.getElementById('pad-controls');
    return phrase && phrase.getClientRects().length ? phrase.innerText.trim() : '';
});

// The aims whose marker shows whole, red or blue (neighbouring degrees may share a marker's pixels): the
// run may end meanwhile, and the aim stays.
const aimsShown = (game) => Array.from({ length: 181 }, (_, aim) => aim).filter((aim) => markerColour(game, aim) !== null);

async function gamepad(s) {
    await s.pointAt(...pointFor(40));
    await gameShows(s, 'the red marker at aim 40 and the climber at rest', (g) =>
        (climberAtRest(g) ? markerIs(g, 40, RED) : new NotYet('the climber is not at rest')));
    if (await padPhrase(s)) throw new CheckFailed(`with no pad the controls line names one: ${await padPhrase(s)}`);

    await s.evaluate(installPad);
    await s.evaluate(() => window.__skyhookPadEvent('gamepadconnected'));
    const named = await waitFor('the controls line naming the pad', async () =>
        (await padPhrase(s)) || new NotYet(`the line reads ${JSON.stringify(await s.evaluate(() => document.getElementById('controls').innerText))}`));
    console.log(`connected: the controls line reads ${JSON.stringify(named)}`);

    // Up and to the right, as the pointer would stand from the dial's pivot for aim 135.
    await s.evaluate((x, y) => { Object.assign(window.__skyhookPad.axes, { [x]: 0.7071, [y]: -0.7071 }); }, RIGHT_X, RIGHT_Y);
    await gameShows(s, 'the right stick turning the red marker to aim 135', (g) => markerIs(g, 135, RED));
    console.log('moved: the right stick turned the marker from 40 to 135');

    await setButton(s, A, true);
    await gameShows(s, 'A starting a run: the marker blue at 135, the climber off her rest', (g) =>
        (climberAtRest(g) ? new NotYet('the climber is still at rest') : markerIs(g, 135, BLUE)));
    await setButton(s, A, false);
    console.log('pressed: A started a run aimed at 135');

    // The D-pad held for a third of a second of frames, then the pad goes, all in the page.
    await s.evaluate(async (button) => {
        Object.assign(window.__skyhookPad.buttons[button], { pressed: true, touched: true, value: 1 });
        const from = window.__skyhookFrameTimes.length;
        while (window.__skyhookFrameTimes.length < from + 20) await new Promise((done) => requestAnimationFrame(done));
        window.__skyhookPadEvent('gamepaddisconnected');
    }, PAD_RIGHT);
    await waitFor('the pad\'s phrase gone from the controls line', async () =>
        !(await padPhrase(s)) || new NotYet(`it still reads ${JSON.stringify(await padPhrase(s))}`));
    // Twenty passes of the D-pad turn the aim about 16 degrees; it must stop well short of the dial's end
    // (and clear of the climber at rest, who hides the marker from about 95 to 125 once the run ends).
    const settled = await gameShows(s, 'the marker turned right of 135 and stopped short of 180', (g) => {
        const aims = aimsShown(g);
        return (aims.length && aims.every((aim) => aim > 135 && aim < 175)) || new NotYet(`the marker shows for aims ${aims}`);
    });
    await sleep(1000);
    const later = await gameShows(s, 'the marker', (g) => aimsShown(g).length > 0);
    const [before, after] = [aimsShown(settled), aimsShown(later)];
    if (before.join() !== after.join()) {
        throw new CheckFailed(`the pad was gone with its D-pad held, and the aim turned on: from ${before} to ${after} in a second`);
    }
    console.log(`disconnected: the phrase went, the D-pad's turn stopped at aim ${before.join('/')} and stayed there for a second`);
}

export const GAMEPAD_SCENARIOS = {
    gamepad: { run: gamepad, open: (engine, site) => PageSession.open(engine, site, ...WINDOW) },
};
