// page.js -- the page around the game: scales the canvas by whole device pixels, places the touch buttons, starts the game, offers a new game after the end, registers the service worker.
// web/assemble_site.sh writes it into the built index.html rather than beside it: one file fewer to wait for
// before the game's script is asked for. It finds the page's elements already there (index.html lists them).
'use strict';
(() => {
    const screen = document.getElementById('screen');
    const controls = document.getElementById('controls');
    const Width = 240, Height = 320;

    // Compiling starts as soon as the WebAssembly arrives, while skyhook.js is still on its way; a host
    // that serves it with another type than application/wasm gets it compiled from its bytes instead.
    const wasm = 'skyhook.wasm?build=@BUILD@';
    const compiled = WebAssembly.compileStreaming(fetch(wasm, { credentials: 'same-origin' })).catch(() =>
        fetch(wasm).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    // The 2D context takes a while to make: made now, the game's start finds it ready. Not asked to be opaque
    // ({ alpha: false }): the game's pixels are opaque anyway, and on such a canvas Chromium took 4 to 5 ms
    // longer over the first picture put on it.
    screen.getContext('2d');

    const buttons = document.getElementById('touch-buttons');
    const safeArea = getComputedStyle(document.getElementById('safe-area'));
    const touchFirst = window.matchMedia('(hover: none) and (pointer: coarse)');
    const Gap = 12; // CSS pixels between the picture and its buttons

    // The largest whole factor of device pixels for a room of width x height CSS pixels.
    const factorFor = (width, height, ratio) =>
        Math.max(1, Math.floor(Math.min(width * ratio / Width, height * ratio / Height)));

    // The controls line's words are laid out only once the game's first frame is on the canvas: a page's
    // first text costs the browser 8 to 30 ms of its own thread (finding and loading a font), which the
    // picture need not wait for. The keys' line is as tall as its styles say (the rules above); on
    // touch-first devices the words are laid out at once, as the buttons are sized by their labels.
    const showWords = () => document.documentElement.classList.remove('words-waiting');
    const controlsStyle = getComputedStyle(controls);
    const heightOfControls = () => touchFirst.matches ? controls.offsetHeight :
        parseFloat(controlsStyle.paddingTop) + parseFloat(controlsStyle.paddingBottom) +
        parseFloat(controlsStyle.getPropertyValue('--lines')) * parseFloat(controlsStyle.lineHeight);

    // Each game pixel exactly k x k device pixels, k the largest whole factor that fits the window less
    // its safe areas, the controls line and the touch buttons. The canvas keeps its 240 x 320 CSS size and
    // a transform scales it by k / ratio and moves its corner onto a whole device pixel: CSS lengths would
    // be rounded to 1/64 of a CSS pixel, and at ratios like 3 or 2.625 rows then came out uneven. The
    // buttons go under the picture or beside it, whichever leaves the larger factor (beside when equal
    // in landscape). The picture and buttons are centred together in the window, and raised only as far
    // as the controls line under them needs.
    function placement(controlsHeight) {
        const ratio = window.devicePixelRatio || 1;
        const inset = (side) => parseFloat(safeArea['padding' + side]) || 0;
        const roomLeft = inset('Left'), roomTop = inset('Top');
        const roomWidth = window.innerWidth - roomLeft - inset('Right');
        const fullHeight = window.innerHeight - roomTop - inset('Bottom');
        const roomHeight = fullHeight - controlsHeight;
        let under = 0, beside = 0, row = false;
        if (touchFirst.matches) {
            buttons.style.flexDirection = 'row';
            const barHeight = buttons.offsetHeight + Gap;
            buttons.style.flexDirection = 'column';
            const barWidth = buttons.offsetWidth + Gap;
            const underFactor = factorFor(roomWidth, roomHeight - barHeight, ratio);
            const besideFactor = factorFor(roomWidth - barWidth, roomHeight, ratio);
            if (besideFactor > underFactor || (besideFactor === underFactor && roomWidth > roomHeight)) {
                beside = barWidth;
            } else {
                under = barHeight;
                row = true;
            }
        }
        const factor = factorFor(roomWidth - beside, roomHeight - under, ratio);
        const cssWidth = Width * factor / ratio, cssHeight = Height * factor / ratio;
        const spare = fullHeight - cssHeight - under;
        const deviceLeft = Math.max(0, Math.floor((roomLeft + (roomWidth - cssWidth - beside) / 2) * ratio));
        const deviceTop = Math.max(0, Math.floor((roomTop + Math.min(spare / 2, spare - controlsHeight)) * ratio));
        return { ratio, factor, cssWidth, cssHeight, beside, under, row, left: deviceLeft / ratio, top: deviceTop / ratio };
    }

    function layout() {
        if (touchFirst.matches) showWords();
        const place = placement(heightOfControls());
        const { ratio, factor, cssWidth, cssHeight, beside, under, left, top } = place;
        if (place.row) buttons.style.flexDirection = 'row';
        screen.style.transform = `translate(${left}px, ${top}px) scale(${factor / ratio})`;
        if (beside) {
            buttons.style.left = left + cssWidth + Gap + 'px';
            buttons.style.top = top + (cssHeight - buttons.offsetHeight) / 2 + 'px';
        } else if (under) {
            buttons.style.left = left + (cssWidth - buttons.offsetWidth) / 2 + 'px';
            buttons.style.top = top + cssHeight + Gap + 'px';
        }
    }
    // Runs action once the first frame is on the canvas: the observer hears of it in a task of its own,
    // after the browser has drawn that frame.
    const afterFirstFrame = (action) => new PerformanceObserver((marks, observer) => {
        if (!marks.getEntriesByName('skyhook-first-frame').length) return;
        observer.disconnect();
        action();
    }).observe({ type: 'mark', buffered: true });
    afterFirstFrame(() => {
        showWords();
        layout();
    });
    window.addEventListener('resize', layout);
    touchFirst.addEventListener('change', layout);
    // A new device pixel ratio (browser zoom, a move to another screen) need not resize the window.
    const watchRatio = () => window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
        .addEventListener('change', () => { layout(); watchRatio(); }, { once: true });
    watchRatio();
    layout();

    // No long-press menu, callout or selection over the picture and its buttons.
    for (const element of [screen, buttons]) {
        element.addEventListener('contextmenu', (event) => event.preventDefault());
        element.addEventListener('selectstart', (event) => event.preventDefault());
    }

    // The compiled game (skyhook.js) reads this object when it loads.
    window.Module = {
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onRuntimeInitialized: () => screen.focus(),
        instantiateWasm: (imports, receive) => {
            compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
                    .catch((error) => {
                        console.error('Skyhook Tower could not start: ' + error);
                        showWords();
                        layout();
                    });
            return {};
        },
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

    // Once the game shows its first frame (its start is not slowed by it), the service worker (sw.js)
    // keeps this build's files so the game starts without the network next time. Where there is none (a
    // page opened from a file), it just does not. Each visit also asks the host for sw.js, so a new build
    // is kept for offline play from the first visit that sees it (browsers may otherwise wait); with no
    // network the kept build stays.
    if ('serviceWorker' in navigator) {
        afterFirstFrame(() => navigator.serviceWorker.register('sw.js')
            .then((registration) => registration.update().catch(() => {}),
                  (error) => console.log('Skyhook Tower will not start offline: ' + error.message)));
    }
})();
