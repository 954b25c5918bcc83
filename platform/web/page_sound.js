// page_sound.js -- the browser backend's sound in the page: Web Audio started by the player's first press, clips and channels (an Emscripten JS library, linked by web/targets.cmake).

mergeInto(LibraryManager.library, {
    // Sound needs a gesture first: the AudioContext is made (or resumed) in the first click or key press
    // anywhere on the page, in that event's own handler, and that event goes on to the game as usual.
    // Escape is no gesture to a browser, so it is not asked to start sound. A context takes a moment to
    // run after that (a second and more in some browsers): sounds the game asks for meanwhile wait on
    // their channels and start once it runs, those still due. Called after webOpen, which makes the page's state.
    webOpenSound: function() {
        const page = Module.skyhook;
        if (page.unlock) return;  // once for the page
        // A sound is heard as the answer to what the player did only this soon after it was asked for.
        page.dueWithinMs = 150;
        page.startClip = (number, clip) => {
            const source = page.audio.createBufferSource();
            source.buffer = page.clips[clip - 1];
            source.connect(page.audio.destination);
            source.onended = () => { if (page.channels[number] === source) page.channels[number] = null; };
            page.channels[number] = source;
            source.start();
        };
        page.startWaiting = () => {
            if (page.audio.state !== 'running') return;
            const now = performance.now();
            page.channels.forEach((waiting, number) => {
                if (!waiting || !waiting.clip) return;
                if (now - waiting.dueFrom <= page.dueWithinMs) page.startClip(number, waiting.clip);
                else page.channels[number] = null;
            });
        };
        page.unlock = (event) => {
            if (event.type === 'keydown' && event.key === 'Escape') return;
            if (!page.audio) {
                const Context = window.AudioContext || window.webkitAudioContext;
                if (!Context) return;
                // The smallest output buffer the device plays without gaps: a sound starts in the pass that
                // asks for it (start() with no time is "now") and is heard this much later.
                page.audio = new Context({ latencyHint: 'interactive' });
                window.skyhookAudio = page.audio;
                page.audio.addEventListener('statechange', page.startWaiting);
            }
            if (page.audio.state !== 'running' && page.audio.state !== 'closed') page.audio.resume().then(page.startWaiting, () => {});
        };
        for (const type of ['pointerdown', 'mousedown', 'touchend', 'keydown']) {
            document.addEventListener(type, page.unlock, true);
        }
        // When the player last pressed something: a sound asked for soon after is its answer, and is due
        // from the press, not from the pass that asked for it up to a frame later.
        page.pressedAt = null;
        for (const type of ['pointerdown', 'keydown']) {
            document.addEventListener(type, (event) => { page.pressedAt = event.timeStamp; }, true);
        }
    },

    // The samples (as floats) go into an AudioBuffer of their own rate; the browser resamples when playing.
    webAddClip: function(samples, count, rate) {
        const clip = new AudioBuffer({ length: count, numberOfChannels: 1, sampleRate: rate });
        clip.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
        return Module.skyhook.clips.push(clip);
    },

    // Starts clip number clip on a free channel of channelCount, or has it wait there while the sound
    // starts up; -1 when sound has not been allowed yet or no channel is free.
    webPlayClip: function(clip, channelCount) {
        const page = Module.skyhook;
        if (!page.audio || page.audio.state === 'closed') return -1;
        let number = 0;
        while (number < channelCount && page.channels[number]) ++number;
        if (number === channelCount) return -1;
        if (page.audio.state === 'running') {
            page.startClip(number, clip);
        } else {
            const now = performance.now();
            const dueFrom = page.pressedAt !== null && now - page.pressedAt <= page.dueWithinMs ? page.pressedAt : now;
            page.channels[number] = { clip, dueFrom, stop: () => {} };
        }
        return number;
    },

    // A paused channel is never resumed by the game, so pausing stops it (or drops the sound waiting
    // there). True when something was playing.
    webStopChannel: function(number) {
        const page = Module.skyhook;
        const source = page.channels[number];
        if (!source) return 0;
        page.channels[number] = null;
        source.stop();
        return 1;
    },

    webStopAll: function() {
        const page = Module.skyhook;
        if (!page) return;
        page.channels.forEach((source) => source && source.stop());
        page.channels = [];
    },
});
