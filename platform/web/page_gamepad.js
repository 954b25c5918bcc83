// page_gamepad.js -- the browser backend's pads in the page: the Gamepad API read at every animation frame, each pad's buttons, triggers and sticks handed to the backend when they change (an Emscripten JS library, linked by web/targets.cmake).

mergeInto(LibraryManager.library, {
    // Reads every pad with the standard mapping (the only one whose buttons have known places) and tells
    // the backend what changed since the last look: each button by its standard number, the triggers and
    // sticks as axes in game controllers' units, and pads gone. What they mean to the game is decided on
    // the backend's side, by the rules every backend shares. Called before each of the game's frames.
    webReadPads: function(backend) {
        const page = Module.skyhook;
        if (page.padsBackend !== backend) {  // a new game starts with no pad seen
            page.padsBackend = backend;
            page.pads = new Map();
        }
        const Buttons = 17;  // the standard mapping's buttons, 0 (south) .. 16 (the guide button)
        const Triggers = [6, 7];  // the left and right triggers' buttons, read as axes 4 and 5
        // Axes run -1 .. 1, triggers 0 .. 1; game controllers report -32768 .. 32767.
        const axis = (value) => Math.max(-32768, Math.min(32767, Math.round(value * (value < 0 ? 32768 : 32767))));
        const present = new Set();
        const found = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
        for (const pad of found) {
            if (!pad || pad.connected === false || pad.mapping !== 'standard') continue;
            present.add(pad.index);
            let seen = page.pads.get(pad.index);
            if (!seen) {
                seen = { buttons: new Array(Buttons).fill(false), axes: new Array(6).fill(0) };
                page.pads.set(pad.index, seen);
            }
            for (let button = 0; button < Buttons; ++button) {
                const down = Boolean(pad.buttons[button] && pad.buttons[button].pressed);
                if (seen.buttons[button] === down) continue;
                seen.buttons[button] = down;
                _webPadButton(backend, pad.index, button, down ? 1 : 0);
            }
            const values = [0, 1, 2, 3].map((i) => axis(pad.axes[i] || 0))
                .concat(Triggers.map((i) => axis(pad.buttons[i] ? pad.buttons[i].value : 0)));
            values.forEach((value, i) => {
                if (seen.axes[i] === value) return;
                seen.axes[i] = value;
                _webPadAxis(backend, pad.index, i, value);
            });
        }
        for (const index of page.pads.keys()) {
            if (present.has(index)) continue;
            page.pads.delete(index);
            _webPadGone(backend, index);
        }
    },
});
