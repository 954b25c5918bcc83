// page_input.js -- the browser backend's pointers in the page: mouse, finger and pen on the picture, the touch buttons, the pointer's game pixel and its cursor (an Emscripten JS library, linked by web/targets.cmake).

mergeInto(LibraryManager.library, {
    // Mouse, finger and pen arrive as Pointer Events, and only as those: the mouse events a browser makes up
    // after a touch are never listened to, so a tap counts once. Every press on the picture is a click at its
    // own point (a second finger too), counted as it lands, as a mouse button counts as it goes down. The mouse
    // and the pen aim from anywhere on the page, as over the desktop window's border; a finger aims only
    // while it is down on the picture, so touching the text or the buttons leaves the aim alone. Elements
    // with data-game-key (the page's touch buttons) press that key instead, through the keyboard's path.
    webListenPointers: function() {
        const page = Module.skyhook;
        if (page.pointersHeard) return;  // once for the page: a new game only changes page.backend
        page.pointersHeard = true;
        const fingers = new Set();
        const onButton = (event) => event.target instanceof Element && event.target.closest('[data-game-key]');
        page.canvas.addEventListener('pointerdown', (event) => {
            if (!page.backend || event.button !== 0) return;
            if (event.pointerType === 'touch') fingers.add(event.pointerId);
            _webPointerPressed(page.backend, event.clientX, event.clientY);
        });
        document.addEventListener('pointermove', (event) => {
            if (!page.backend || onButton(event)) return;
            if (event.pointerType === 'touch' && !fingers.has(event.pointerId)) return;
            _webPointerMoved(page.backend, event.clientX, event.clientY);
        });
        for (const type of ['pointerup', 'pointercancel']) {
            document.addEventListener(type, (event) => fingers.delete(event.pointerId));
        }
        for (const button of document.querySelectorAll('[data-game-key]')) {
            // The button never takes the focus from the picture, which keeps the keys with the game.
            button.addEventListener('pointerdown', (event) => event.preventDefault());
            button.addEventListener('mousedown', (event) => event.preventDefault());
            button.addEventListener('click', () => {
                if (page.backend) _webKeyPressed(page.backend, Number(button.dataset.gameKey));
            });
        }
    },

    // The backend the pointers' handlers call, or none (0) once the game has ended.
    webSetBackend: function(backend) {
        Module.skyhook.backend = backend;
    },

    // The pointer in game pixels: the canvas is scaled by a whole factor, so this lands on the pixel under it.
    webGamePixel: function(client, horizontal) {
        const box = Module.skyhook.canvas.getBoundingClientRect();
        return horizontal ? Math.floor((client - box.left) * 240 / box.width)
                          : Math.floor((client - box.top) * 320 / box.height);
    },

    webShowPointer: function(visible) {
        Module.skyhook.canvas.style.cursor = visible ? 'default' : 'none';
    },
});
