// page.js -- the page around the game: scales the canvas by whole pixels, starts the game, offers a new game after the end.
'use strict';

(() => {
    const screen = document.getElementById('screen');
    const controls = document.getElementById('controls');
    const Width = 240, Height = 320;

    // The largest whole factor of device pixels that fits above the controls line, placed on whole CSS
    // pixels so the pointer maps onto the game's pixels exactly.
    function layout() {
        const ratio = window.devicePixelRatio || 1;
        const roomWidth = window.innerWidth;
        const roomHeight = window.innerHeight - controls.offsetHeight;
        const factor = Math.max(1, Math.floor(Math.min(roomWidth * ratio / Width, roomHeight * ratio / Height)));
        const cssWidth = Width * factor / ratio, cssHeight = Height * factor / ratio;
        screen.style.width = cssWidth + 'px';
        screen.style.height = cssHeight + 'px';
        screen.style.left = Math.max(0, Math.floor((roomWidth - cssWidth) / 2)) + 'px';
        screen.style.top = Math.max(0, Math.floor((roomHeight - cssHeight) / 2)) + 'px';
    }
    window.addEventListener('resize', layout);
    layout();

    // The compiled game (skyhook.js) reads this object when it loads.
    window.Module = {
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onRuntimeInitialized: () => screen.focus(),
    };

    // A click on the black around the picture keeps the keys with the game rather than taking the focus away.
    document.addEventListener('mousedown', (event) => {
        if (event.target === document.body || event.target === document.documentElement) {
            event.preventDefault();
            screen.focus();
        }
    });

    document.addEventListener('skyhook-ended', () => document.getElementById('again').focus());
    document.getElementById('again').addEventListener('click', () => {
        document.body.dataset.state = 'loading';
        screen.focus();
        window.Module.callMain([]);
    });
})();
