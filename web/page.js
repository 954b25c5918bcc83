// page.js -- the page around the game: scales the canvas by whole device pixels, places the controls line (naming the pad while one is connected) and the touch buttons, offers full screen, starts the game, offers a new game after the end, registers the service worker.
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
    const help = document.getElementById('help');
    const fullScreen = document.getElementById('fullscreen');
    const padPhrase = document.getElementById('pad-controls');
    const safeArea = getComputedStyle(document.getElementById('safe-area'));
    const touchFirst = window.matchMedia('(hover: none) and (pointer: coarse)');
    // Whether the full-screen control shows is settled at once (the controls line's size depends on it):
    // not in a frame without the permission, nor on an iPhone.
    fullScreen.hidden = document.fullscreenEnabled !== true;
    const Gap = 12; // CSS pixels between the picture and its buttons
    const LineGap = 16; // CSS pixels between the picture and the controls line beside it

    // The largest whole factor of device pixels for a room of width x height CSS pixels.
    const factorFor = (width, height, ratio) =>
        Math.max(1, Math.floor(Math.min(width * ratio / Width, height * ratio / Height)));

    // The controls line's words are laid out only once the game's first frame is on the canvas: a page's
    // first text costs the browser 8 to 30 ms of its own thread (finding and loading a font), which the
    // picture need not wait for. With keys the line's place and size come from the rules below alone; on
    // touch-first devices the words are laid out at once, as the buttons are sized by their labels.
    const showWords = () => document.documentElement.classList.remove('words-waiting');

    // The keys' line's forms, each with the least room it needs: the window's width for the widest row of
    // the form in DejaVu Sans (among the widest fonts) with a quarter to spare and the line's padding, and
    // its rows' height as the styles say (20 pixels a row and 8 of padding; asked for through the help
    // control, 14 and 4). A phrase added to the line needs these widths measured again. The pad's phrase,
    // while shown, widens the one row alone (it is no wider than the phrases it shares a column with).
    const Forms = [
        { form: 'row', columns: Infinity, width: 1400, padWidth: 1750 },
        { form: 'pairs', columns: 2, width: 720 },
        { form: 'column', columns: 1, width: 0 }, // any width: a window narrower cuts its phrases short
    ];
    const Short = { form: 'short', columns: 2, width: 470 };
    const BesideWidth = 390, ShortBesideWidth = 300; // one phrase a row beside the picture
    const AskedWidth = 380, AskedBesideWidth = 240; // the shorter phrases in the help control's smaller type
    const HelpWidth = 90; // the help control's room on each side of the words it shows under the picture
    const HelpHeight = 20, HelpGap = 8; // the help control, and its gap to the words it shows above it

    // Where the keys' line goes, given the black left under the picture and on each side of it: under it
    // in the form the window's width allows, else beside it one phrase a row, else in shorter phrases
    // under it or beside it, else behind the help control (which shows them in smaller type under the
    // picture or beside it), else nowhere. The picture's factor never depends on it.
    function keysLine(roomWidth, pictureHeight, under, side) {
        const phrases = Math.max(1, controls.querySelectorAll('.phrase:not(.by-touch):not([hidden])').length);
        const line = (place, form, columns, width, row = 20, padding = 8) => ({
            place, form, width, columns: Math.min(columns, phrases),
            height: padding + Math.ceil(phrases / Math.min(columns, phrases)) * row });
        // Beside the picture the words stand level with its bottom, and no taller than it.
        const fits = ({ place, width, height }) => (place === 'beside' ? side >= LineGap + width && height <= pictureHeight
                                                                        : roomWidth >= width && height <= under);
        const widthOf = (f) => (padPhrase.hidden ? f.width : f.padWidth || f.width);
        const chosen = Forms.find((f) => roomWidth >= widthOf(f));
        const { form, columns } = chosen, width = widthOf(chosen);
        const helpBeside = line('beside', Short.form, 1, AskedBesideWidth, 14, 4);
        return [
            line('under', form, columns, width),
            line('beside', 'column', 1, BesideWidth),
            line('under', Short.form, Short.columns, Short.width),
            line('beside', Short.form, 1, ShortBesideWidth),
            { ...line('under', Short.form, Short.columns, AskedWidth + 2 * HelpWidth, 14, 4), help: true },
            { ...helpBeside, height: helpBeside.height + HelpGap + HelpHeight, help: true }, // the help control under the words
        ].find(fits) || { place: 'none', form: '', columns: 1, height: 0 };
    }

    // On touch-first devices the words go under the picture and its buttons, wrapped to the window's width,
    // where they fit.
    function touchLine(roomWidth, under) {
        controls.dataset.place = 'under';
        controls.style.width = roomWidth + 'px';
        const height = controls.offsetHeight;
        return height <= under ? { place: 'under', height } : { place: 'none', height: 0 };
    }

    // Each game pixel exactly k x k device pixels, k the largest whole factor that fits the window less
    // its safe areas and the touch buttons (never less the controls line). The canvas keeps its 240 x 320
    // CSS size and a transform scales it by k / ratio and moves its corner onto a whole device pixel: CSS
    // lengths would be rounded to 1/64 of a CSS pixel, and at ratios like 3 or 2.625 rows then came out
    // uneven. The buttons go under the picture or beside it, whichever leaves the larger factor (beside
    // when equal in landscape). The picture and buttons are centred together in the window, and raised
    // only as far as the controls line under them needs.
    function placement() {
        const ratio = window.devicePixelRatio || 1;
        const inset = (side) => parseFloat(safeArea['padding' + side]) || 0;
        const roomLeft = inset('Left'), roomTop = inset('Top');
        const roomWidth = window.innerWidth - roomLeft - inset('Right');
        const fullHeight = window.innerHeight - roomTop - inset('Bottom');
        let under = 0, beside = 0, row = false;
        if (touchFirst.matches) {
            buttons.style.flexDirection = 'row';
            const barHeight = buttons.offsetHeight + Gap;
            buttons.style.flexDirection = 'column';
            const barWidth = buttons.offsetWidth + Gap;
            const underFactor = factorFor(roomWidth, fullHeight - barHeight, ratio);
            const besideFactor = factorFor(roomWidth - barWidth, fullHeight, ratio);
            if (besideFactor > underFactor || (besideFactor === underFactor && roomWidth > fullHeight)) {
                beside = barWidth;
            } else {
                under = barHeight;
                row = true;
            }
        }
        const factor = factorFor(roomWidth - beside, fullHeight - under, ratio);
        const cssWidth = Width * factor / ratio, cssHeight = Height * factor / ratio;
        const spare = fullHeight - cssHeight - under;
        const line = touchFirst.matches ? touchLine(roomWidth, spare)
            : keysLine(roomWidth, cssHeight, spare, (roomWidth - cssWidth - beside) / 2);
        const raise = line.place === 'under' ? line.height : 0;
        const deviceLeft = Math.max(0, Math.floor((roomLeft + (roomWidth - cssWidth - beside) / 2) * ratio));
        const deviceTop = Math.max(0, Math.floor((roomTop + Math.min(spare / 2, spare - raise)) * ratio));
        return { ratio, factor, cssWidth, cssHeight, beside, under, row, line, roomLeft, roomWidth,
                 lineTop: roomTop + fullHeight - line.height, left: deviceLeft / ratio, top: deviceTop / ratio };
    }

    function layout() {
        if (touchFirst.matches) showWords();
        const place = placement();
        const { ratio, factor, cssWidth, cssHeight, beside, under, left, top, line } = place;
        if (place.row) buttons.style.flexDirection = 'row';
        screen.style.transform = `translate(${left}px, ${top}px) scale(${factor / ratio})`;
        if (beside) {
            buttons.style.left = left + cssWidth + Gap + 'px';
            buttons.style.top = top + (cssHeight - buttons.offsetHeight) / 2 + 'px';
        } else if (under) {
            buttons.style.left = left + (cssWidth - buttons.offsetWidth) / 2 + 'px';
            buttons.style.top = top + cssHeight + Gap + 'px';
        }
        controls.dataset.place = line.help ? 'help' : line.place;
        controls.dataset.form = line.form || '';
        controls.style.setProperty('--columns', line.columns);
        help.classList.toggle('shown', Boolean(line.help));
        if (line.place === 'beside') {
            // Level with the picture's bottom; the help control, where it stands for the words, under them.
            controls.style.left = left + cssWidth + LineGap + 'px';
            controls.style.top = top + cssHeight - line.height + 'px';
            controls.style.width = line.width + 'px';
            help.style.left = left + cssWidth + LineGap + 'px';
            help.style.top = top + cssHeight - HelpHeight + 'px';
        } else if (line.help) {
            controls.style.left = place.roomLeft + HelpWidth + 'px';
            controls.style.top = place.lineTop + 'px';
            controls.style.width = place.roomWidth - 2 * HelpWidth + 'px';
            help.style.left = place.roomLeft + 8 + 'px';
            help.style.top = place.lineTop + (line.height - HelpHeight) / 2 + 'px';
        } else {
            controls.style.left = place.roomLeft + 'px';
            controls.style.top = place.lineTop + 'px';
            controls.style.width = place.roomWidth + 'px';
        }
    }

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

    // --- Once the first frame is on the canvas ---------------------------------------------------------
    // Nothing here is needed for the first picture, so none of it runs before it: the controls line's
    // words, the help control, the full-screen control, the pad's phrase and the offline worker are set up
    // in the task after the first frame (the observer hears of its mark in a task of its own, after the
    // browser has drawn that frame). The line's place and size, and so the picture's, are settled before:
    // whether the full-screen control shows is known at once, and the words cannot move the picture.
    function setUpTheRest() {
        // The help control shows the controls line, and again hides it; it never takes the keys from the game.
        help.addEventListener('mousedown', (event) => event.preventDefault());
        help.addEventListener('click', () => {
            controls.classList.toggle('asked');
            layout();
        });

        // Full screen for the whole page, where the browser allows it: the button and the key F, which the
        // game leaves alone, ask for it and back. A browser that refuses after all loses the control.
        const switchFullScreen = () => {
            if (document.fullscreenElement) {
                document.exitFullscreen().catch(() => {});
                return;
            }
            document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {
                fullScreen.hidden = true;
                layout();
            });
        };
        fullScreen.addEventListener('mousedown', (event) => event.preventDefault());
        fullScreen.addEventListener('click', switchFullScreen);
        document.addEventListener('keydown', (event) => {
            const plain = !event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey;
            if (plain && (event.key === 'f' || event.key === 'F') && !fullScreen.hidden) switchFullScreen();
        });

        // The pad's phrase in the controls line, while a pad the game reads (one with the standard mapping)
        // is connected, looked for once now too (in case one came before). Nothing else changes with a pad:
        // the touch buttons stay for touch.
        const padsChanged = (event) => {
            const gone = event.type === 'gamepaddisconnected' ? event.gamepad.index : -1;
            const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
            const connected = pads.some((pad) => pad && pad.index !== gone && pad.mapping === 'standard');
            if (padPhrase.hidden !== connected) return false;
            padPhrase.hidden = !connected;
            return true;
        };
        window.addEventListener('gamepadconnected', (event) => padsChanged(event) && layout());
        window.addEventListener('gamepaddisconnected', (event) => padsChanged(event) && layout());
        padsChanged({ type: 'look' });

        showWords();
        layout();

        // The service worker (sw.js) keeps this build's files so the game starts without the network next
        // time. Where there is none (a page opened from a file), it just does not. Each visit also asks the
        // host for sw.js, so a new build is kept for offline play from the first visit that sees it
        // (browsers may otherwise wait); with no network the kept build stays. A frame whose storage the
        // browser blocks (a game portal's, on another site) may refuse the worker, or even throw when asked:
        // the game then plays from the network, and says so in one line.
        if ('serviceWorker' in navigator) {
            const refused = (error) => console.log('Skyhook Tower will not start offline here: ' + error.message);
            try {
                navigator.serviceWorker.register('sw.js').then((registration) => registration.update().catch(() => {}), refused);
            } catch (error) {
                refused(error);
            }
        }
    }
    new PerformanceObserver((marks, observer) => {
        if (!marks.getEntriesByName('skyhook-first-frame').length) return;
        observer.disconnect();
        setUpTheRest();
    }).observe({ type: 'mark', buffered: true });
})();
