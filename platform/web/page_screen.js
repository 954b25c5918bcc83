// page_screen.js -- the browser backend's canvas and frames in the page: the page's state, each frame put on the canvas, the animation-frame loop, the game's end and its notes (an Emscripten JS library, linked by web/targets.cmake).

mergeInto(LibraryManager.library, {
    // What the backend keeps in the page lives on Module.skyhook (page_sound.js, page_input.js and page_gamepad.js add theirs).
    webOpen: function() {
        const canvas = document.getElementById('screen');
        const page = Module.skyhook || (Module.skyhook = { clips: [], channels: [], audio: null, shownFirst: false });
        page.clips = [];  // a new game (the page's "play again") loads its sounds afresh
        page.canvas = canvas;
        page.draw = canvas.getContext('2d');  // the page's own context (web/page.js says why not an opaque one)
    },

    webPutFrame: function(rgba, width, height) {
        const page = Module.skyhook;
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        page.draw.putImageData(new ImageData(bytes, width, height), 0, 0);
        if (!page.shownFirst) {
            page.shownFirst = true;
            performance.mark('skyhook-first-frame');
        }
        if (document.body.dataset.state !== 'running') document.body.dataset.state = 'running';
    },

    webMarkEnded: function() {
        Module.skyhook.shownFirst = false;
        document.body.dataset.state = 'ended';
        document.dispatchEvent(new Event('skyhook-ended'));
    },

    // Calls the backend at every animation frame, with the frame's time, for as long as it answers true;
    // the pads are read first, so the frame's pass sees them as they are. Not before the first picture is
    // on the canvas: its pass was drawn before any animation frame, and it need not wait for the browser
    // to start its pad service at the first look.
    webRunFrames__deps: ['webReadPads'],
    webRunFrames: function(backend) {
        const frame = (time) => {
            if (Module.skyhook.shownFirst) _webReadPads(backend);
            if (_webLoopFrame(backend, time)) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    },

    // A step of the game's start on the page's timeline (performance.measure), for the benchmark to read.
    webNoteStep: function(name, start, end) {
        performance.measure(UTF8ToString(name), { start: start, end: end });
    },

    // The game's notes go to the console's plain log when the page's address asks for them (?log), as the
    // desktop writes them only when SKYHOOK_LOG is set.
    webLog: function(text, length) {
        if (new URLSearchParams(location.search).has('log')) console.log(UTF8ToString(text, length));
    },
});
