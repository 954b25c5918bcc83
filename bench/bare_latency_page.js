// bare_latency_page.js -- the least a page can do to answer the hand: read the pointer and put the picture in the same animation frame; start a sound in the press's own handler.
//
// The marker is the game's: 5 x 5 red pixels 25 from the dial's pivot, in the pointer's direction in
// whole degrees. The canvas is scaled by whole CSS pixels, as large as the window allows, as the game's is.
const WIDTH = 240;
const HEIGHT = 320;
const PIVOT = [120, 310];
const SKY = [10, 76, 117];
const RED = [255, 0, 0];

const canvas = document.getElementById('screen');
const scale = Math.max(1, Math.floor(Math.min(innerWidth / WIDTH, innerHeight / HEIGHT)));
canvas.style.width = `${WIDTH * scale}px`;
canvas.style.height = `${HEIGHT * scale}px`;
const draw = canvas.getContext('2d');
const frame = new ImageData(WIDTH, HEIGHT);

function paint([x0, y0], [r, g, b]) {
    for (let y = Math.max(0, y0); y < Math.min(HEIGHT, y0 + 5); y++) {
        for (let x = Math.max(0, x0); x < Math.min(WIDTH, x0 + 5); x++) {
            frame.data.set([r, g, b, 255], (y * WIDTH + x) * 4);
        }
    }
}

// The marker's top-left pixel for the pointer at game pixel (x, y).
function markerFor(x, y) {
    let aim = Math.trunc((Math.atan2(PIVOT[1] - y, PIVOT[0] - x) * 180) / Math.PI);
    if (aim < 0) aim = aim >= -90 ? 0 : 180;
    const radians = (aim * Math.PI) / 180;
    return [Math.ceil(PIVOT[0] - 25 * Math.cos(radians) - 2.5), Math.ceil(PIVOT[1] - 25 * Math.sin(radians) - 2.5)];
}

for (let i = 0; i < frame.data.length; i += 4) frame.data.set([...SKY, 255], i);
let pointer = [0, 0];
document.addEventListener('pointermove', (event) => { pointer = [event.clientX, event.clientY]; });
let marker = null;
let first = true;
function show() {
    const box = canvas.getBoundingClientRect();
    if (marker) paint(marker, SKY);
    marker = markerFor(Math.floor(((pointer[0] - box.left) * WIDTH) / box.width),
                       Math.floor(((pointer[1] - box.top) * HEIGHT) / box.height));
    paint(marker, RED);
    draw.putImageData(frame, 0, 0);
    if (first) {
        performance.mark('skyhook-first-frame'); // the game page's mark, so one measurement reads both
        first = false;
    }
    requestAnimationFrame(show);
}
requestAnimationFrame(show);

// The context is made in the first press, as the game's is; every press after it starts a short tone at once.
let clip = null;
canvas.addEventListener('pointerdown', () => {
    if (!window.skyhookAudio) {
        const audio = new AudioContext();
        window.skyhookAudio = audio; // the name the game's page gives its context
        clip = audio.createBuffer(1, 4410, audio.sampleRate);
        const samples = clip.getChannelData(0);
        for (let i = 0; i < samples.length; i++) samples[i] = 0.5 * Math.sin((2 * Math.PI * 440 * i) / audio.sampleRate);
    }
    const audio = window.skyhookAudio;
    if (audio.state !== 'running') {
        audio.resume();
        return;
    }
    const source = audio.createBufferSource();
    source.buffer = clip;
    source.connect(audio.destination);
    source.start();
});
