// page_gamepad.js -- the browser backend's pads in the page: the Gamepad API read at every animation frame, each pad's buttons and sticks handed to the backend when they change (an Emscripten JS library, linked by web/targets.cmake).

mergeInto(LibraryManager.library, {
    // Reads every pad with the standard mapping (the only one whose buttons have known places) and tells
    // the backend what changed since the last look: the game's keys (A presses Space, Start Tab, Back and
    // Y S, the D-pad's left and right the arrows, held while held), the right trigger and the two sticks in
    // the desktop's units, and pads gone. Called before each of the game's frames.
    webReadPads: function(backend) {
        const page = Module.skyhook;
        if (page.padsBackend !== backend) {  // a new game starts with no pad seen
            page.padsBackend = backend;
            page.pads = new Map();
        }
        const Keys = [[0, 32], [9, 9], [8, 83], [3, 83], [14, 256], [15, 257]];  // standard button, game key
        const RightTrigger = 7;
        // Axes run -1 .. 1; game controllers report -32768 .. 32767.
        const axis = (value) => Math.max(-32768, Math.min(32767, Math.round(value * (value < 0 ? 32768 : 32767))));
        const present = new Set();
        const found = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
        for (const pad of found) {
            if (!pad || pad.connected === false || pad.mapping !== 'standard') continue;
            present.add(pad.index);
            let seen = page.pads.get(pad.index);
            if (!seen) {
                seen = { keys: new Map(), trigger: 0, sticks: [[0, 0], [0, 0]] };
                page.pads.set(pad.index, seen);
            }
            const pressed = new Map();  // the game's keys this pad's buttons hold now
            // (No destructuring in a for-of: this Emscripten's library reader drops it.)
            Keys.forEach((entry) => {
                const button = pad.buttons[entry[0]];
                pressed.set(entry[1], (pressed.get(entry[1]) || false) || Boolean(button && button.pressed));
            });
            pressed.forEach((down, key) => {
                if ((seen.keys.get(key) || false) === down) return;
                seen.keys.set(key, down);
                _webPadKeyChanged(backend, pad.index, key, down ? 1 : 0);
            });
            const trigger = pad.buttons[RightTrigger] ? Math.round(pad.buttons[RightTrigger].value * 32767) : 0;
            if (trigger !== seen.trigger) {
                seen.trigger = trigger;
                _webPadTriggerMoved(backend, pad.index, trigger);
            }
            for (const side of [0, 1]) {
                const x = axis(pad.axes[2 * side] || 0), y = axis(pad.axes[2 * side + 1] || 0);
                if (x === seen.sticks[side][0] && y === seen.sticks[side][1]) continue;
                seen.sticks[side] = [x, y];
                _webPadStickMoved(backend, pad.index, side, x, y);
            }
        }
        for (const index of page.pads.keys()) {
            if (present.has(index)) continue;
            page.pads.delete(index);
            _webPadGone(backend, index);
        }
    },
});
