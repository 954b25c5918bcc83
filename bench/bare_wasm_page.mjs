// bare_wasm_page.mjs -- the web benchmark's second yardstick: a page that loads a WebAssembly module and a script of the game's sizes and shows one frame.
//
// The bare page (bare_page.html) costs the browser no request and no compiling; any page that runs its game
// as WebAssembly pays for both before its first frame. This page pays for them and for nothing else: its
// module (a loop that fills one 240 x 320 frame, and padding up to the game's module's size) is compiled
// as it streams in, its script (small functions up to the game's script's size) is fetched and run, and
// the frame goes on the canvas once both are done, in the next animation frame, as the bare page's does.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const Width = 240, Height = 320;

const unsigned = (n) => {
    const out = [];
    do {
        let byte = n & 0x7f;
        n >>>= 7;
        if (n) byte |= 0x80;
        out.push(byte);
    } while (n);
    return out;
};
const signed = (n) => {
    const out = [];
    for (;;) {
        const byte = n & 0x7f;
        n >>= 7;
        if ((n === 0 && !(byte & 0x40)) || (n === -1 && (byte & 0x40))) return [...out, byte];
        out.push(byte | 0x80);
    }
};
const text = (s) => [...unsigned(s.length), ...Buffer.from(s)];
const section = (id, body) => [id, ...unsigned(body.length), ...body];

// The module: memory for one frame, exported, and fill(), which writes the bare page's colour into every
// pixel and returns where the frame starts (0).
function fillModule(size) {
    const frameBytes = Width * Height * 4;
    const colour = (0xff << 24) | (117 << 16) | (76 << 8) | 10; // R 10, G 76, B 117, opaque, in memory order
    const body = [
        0x01, 0x01, 0x7f, // one i32 local: the byte offset
        0x02, 0x40, 0x03, 0x40, // block, loop
        0x20, 0x00, 0x41, ...signed(frameBytes), 0x4f, 0x0d, 0x01, // offset >= frame bytes: out
        0x20, 0x00, 0x41, ...signed(colour), 0x36, 0x02, 0x00, // store the colour at offset
        0x20, 0x00, 0x41, 0x04, 0x6a, 0x21, 0x00, 0x0c, 0x00, // offset += 4, again
        0x0b, 0x0b, 0x41, 0x00, 0x0b, // end loop, end block, return 0
    ];
    const bytes = [
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
        ...section(1, [0x01, 0x60, 0x00, 0x01, 0x7f]), // one type: () -> i32
        ...section(3, [0x01, 0x00]), // one function of that type
        ...section(5, [0x01, 0x00, ...unsigned(Math.ceil(frameBytes / 65536))]), // one memory, the frame's pages
        ...section(7, [0x02, ...text('fill'), 0x00, 0x00, ...text('memory'), 0x02, 0x00]),
        ...section(10, [0x01, ...unsigned(body.length), ...body]),
    ];
    // A custom section, which the browser receives and skips, brings the module to the game's size.
    const name = text('padding');
    const padding = Math.max(0, size - bytes.length - 1 - name.length - 3);
    const padded = [...name, ...new Array(padding).fill(0)];
    return Buffer.from([...bytes, 0x00, ...unsigned(padded.length), ...padded]);
}

// A script of about size bytes: small functions, compiled and run as the game's script would be.
function script(size) {
    const lines = ['window.floorScriptRan = true;'];
    for (let i = 0; lines.join('\n').length < size; i++) {
        lines.push(`function step${i}(a, b) { return a * ${i} + b - ${i}; }`);
    }
    return `${lines.join('\n')}\n`;
}

// The bare page itself, with its script swapped for one that waits for the module and the script: the two
// yardsticks then differ only in what this one fetches, compiles and runs.
const FLOOR_SCRIPT = `<script id="floor-script" src="floor.js" async></script>
<script>
  const context = document.getElementById('screen').getContext('2d');
  const module = WebAssembly.instantiateStreaming(fetch('floor.wasm'), {});
  const script = new Promise((done) => document.getElementById('floor-script').addEventListener('load', done));
  Promise.all([module, script]).then(([{ instance }]) => {
    const start = instance.exports.fill();
    const frame = new ImageData(new Uint8ClampedArray(instance.exports.memory.buffer, start, ${Width * Height * 4}), ${Width}, ${Height});
    let first = true;
    const show = () => {
      context.putImageData(frame, 0, 0);
      if (first) {
        performance.mark('skyhook-first-frame'); // the game's page's mark, so one measurement reads all three
        first = false;
      }
      requestAnimationFrame(show);
    };
    requestAnimationFrame(show);
  });
</script>`;

function page() {
    const bare = readFileSync(new URL('./bare_page.html', import.meta.url), 'utf8');
    const swaps = [
        [/<!-- bare_page\.html -- .*? -->\n/, ''],
        ['<title>Bare page</title>', '<title>Bare WebAssembly page</title>'],
        [/<script>[\s\S]*<\/script>/, FLOOR_SCRIPT],
    ];
    return swaps.reduce((html, [from, to]) => {
        const swapped = html.replace(from, () => to);
        if (swapped === html) throw new Error(`bench/bare_page.html no longer holds ${from}: say here what the bare WebAssembly page swaps`);
        return swapped;
    }, bare);
}

// Writes the page, its module and its script into folder, sized as the game's module and script are.
export function writeWasmFloor(folder, moduleBytes, scriptBytes) {
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'index.html'), page());
    writeFileSync(join(folder, 'floor.wasm'), fillModule(moduleBytes));
    writeFileSync(join(folder, 'floor.js'), script(scriptBytes));
}
