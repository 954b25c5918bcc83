// picture.mjs -- screenshots read as pixels, and what the game's own 240 x 320 picture shows: aim marker, hook, boss picture.
//
// The same knowledge of the picture as the window checks (tests/window/view.py), in the page's language.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PNG } from 'pngjs';

export const WIDTH = 240;
export const HEIGHT = 320;
export const PIVOT = [120, 310]; // the launcher dial's pivot
const MARKER_RADIUS = 25;
const MARKER_SIZE = 5;
export const WHITE = [255, 255, 255];
export const RED = [255, 0, 0]; // the marker between runs
export const BLUE = [0, 0, 255]; // the marker during a run
const CLEAR_COLOUR = [10, 76, 117];
// The hook picture's own colours: outlines, shaft, highlight, shade. No other picture of the game has them.
const HOOK_COLOURS = [[41, 41, 41], [198, 198, 198], [231, 247, 247], [132, 140, 140]];
// The climber's darkest colour (hair and outline), and the box her picture covers standing at rest.
const CLIMBER_OUTLINE = [40, 24, 16];
const REST_BOX = [104, 262, 136, 294];

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const key = (c) => (c[0] << 16) | (c[1] << 8) | c[2];

// A rectangle of 8-bit RGB pixels, row by row.
export class Frame {
    constructor(width, height, rgb) {
        this.width = width;
        this.height = height;
        this.rgb = rgb;
    }

    static fromPng(bytes) {
        const png = PNG.sync.read(bytes);
        const rgb = Buffer.alloc(png.width * png.height * 3);
        for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
            rgb[i] = png.data[j];
            rgb[i + 1] = png.data[j + 1];
            rgb[i + 2] = png.data[j + 2];
        }
        return new Frame(png.width, png.height, rgb);
    }

    toPng() {
        const png = new PNG({ width: this.width, height: this.height });
        for (let i = 0, j = 0; i < this.rgb.length; i += 3, j += 4) {
            png.data[j] = this.rgb[i];
            png.data[j + 1] = this.rgb[i + 1];
            png.data[j + 2] = this.rgb[i + 2];
            png.data[j + 3] = 255;
        }
        return PNG.sync.write(png);
    }

    pixel(x, y) {
        const i = (y * this.width + x) * 3;
        return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
    }

    // [x, y, colour] of every pixel in the box [x0, x1) x [y0, y1), clipped to the frame.
    *pixels(x0 = 0, y0 = 0, x1 = this.width, y1 = this.height) {
        for (let y = Math.max(0, y0); y < Math.min(this.height, y1); y++) {
            for (let x = Math.max(0, x0); x < Math.min(this.width, x1); x++) yield [x, y, this.pixel(x, y)];
        }
    }

    // Where any of colours shows, as [x, y] pairs.
    find(colours) {
        const wanted = new Set(colours.map(key));
        const spots = [];
        for (const [x, y, p] of this.pixels()) if (wanted.has(key(p))) spots.push([x, y]);
        return spots;
    }

    count(colour, x0, y0, x1, y1) {
        let n = 0;
        for (const [, , p] of this.pixels(x0, y0, x1, y1)) if (same(p, colour)) n++;
        return n;
    }

    // The first pixel (x, y) where other differs, or null when both are the same picture.
    firstDifference(other) {
        if (other.width !== this.width || other.height !== this.height) return [0, 0];
        const i = this.rgb.findIndex((b, n) => b !== other.rgb[n]);
        if (i < 0) return null;
        const p = Math.floor(i / 3);
        return [p % this.width, Math.floor(p / this.width)];
    }

    differingPixels(other) {
        let n = 0;
        for (let i = 0; i < this.rgb.length; i += 3) {
            if (this.rgb[i] !== other.rgb[i] || this.rgb[i + 1] !== other.rgb[i + 1] ||
                this.rgb[i + 2] !== other.rgb[i + 2]) n++;
        }
        return n;
    }

    // The game's canvas fingerprint: FNV-1a (64-bit) over the pixels row by row, each pixel's
    // 0xFFRRGGBB bytes lowest first (blue, green, red, 255), as the replay tool prints it.
    gameHash() {
        const prime = 0x100000001b3n;
        const mask = 0xffffffffffffffffn;
        let hash = 0xcbf29ce484222325n;
        for (let i = 0; i < this.rgb.length; i += 3) {
            for (const byte of [this.rgb[i + 2], this.rgb[i + 1], this.rgb[i], 255]) {
                hash = ((hash ^ BigInt(byte)) * prime) & mask;
            }
        }
        return hash.toString(16).padStart(16, '0');
    }
}

// The game's picture at 1:1 out of a screenshot, given where the canvas lies in the page and how many
// times it is scaled: each game pixel must be a flat scale x scale block. Returns { game } or { problem }.
export function gamePictureIn(shot, left, top, scale) {
    if (left < 0 || top < 0 || left + WIDTH * scale > shot.width || top + HEIGHT * scale > shot.height) {
        return { problem: `the picture at (${left}, ${top}) scaled ${scale} times does not fit the screenshot` };
    }
    const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
    for (let y = 0; y < HEIGHT; y++) {
        for (let x = 0; x < WIDTH; x++) {
            const p = shot.pixel(left + x * scale, top + y * scale);
            for (let dy = 0; dy < scale; dy++) {
                for (let dx = 0; dx < scale; dx++) {
                    const q = shot.pixel(left + x * scale + dx, top + y * scale + dy);
                    if (!same(p, q)) {
                        return { problem: `game pixel (${x}, ${y}) is not one flat ${scale} x ${scale} block: ` +
                                 `screen pixel (${left + x * scale + dx}, ${top + y * scale + dy}) is ${q}, not ${p}` };
                    }
                }
            }
            rgb.set(p, (y * WIDTH + x) * 3);
        }
    }
    return { game: new Frame(WIDTH, HEIGHT, rgb) };
}

// The aim angle the game takes from a pointer at game point (x, y): 0 left, 90 up, 180 right.
export function aimFor(x, y) {
    let angle = Math.trunc((Math.atan2(PIVOT[1] - y, PIVOT[0] - x) * 180) / Math.PI);
    if (angle < 0) angle = angle >= -90 ? 0 : 180;
    return angle;
}

// A game point about distance from the pivot that gives the aim angle, its exact angle well inside
// the whole degree, so that no rounding can tip it into the next one.
export function pointFor(aim, distance = 100) {
    for (let d = distance; d < distance + 40; d++) {
        const radians = ((aim + 0.5) * Math.PI) / 180;
        const x = Math.round(PIVOT[0] - d * Math.cos(radians));
        const y = Math.round(PIVOT[1] - d * Math.sin(radians));
        const exact = (Math.atan2(PIVOT[1] - y, PIVOT[0] - x) * 180) / Math.PI;
        if (exact - aim >= 0.2 && exact - aim <= 0.8 && aimFor(x, y) === aim) return [x, y];
    }
    throw new Error(`no clear pointer position for aim ${aim}`);
}

// [x0, y0, x1, y1]: the pixels the aim marker covers, x1 and y1 exclusive. The game holds positions in
// single precision, so the sums are rounded as it rounds them.
export function markerBox(aim) {
    const f = Math.fround;
    const radians = (aim * Math.PI) / 180;
    const cosEntry = f(MARKER_RADIUS * Math.cos(radians));
    const sinEntry = f(MARKER_RADIUS * Math.sin(radians));
    const left = f(f(PIVOT[0] - cosEntry) - 2);
    const top = f(f(PIVOT[1] - sinEntry) - 2);
    // A rectangle covers the pixels whose centres it contains.
    const x0 = Math.ceil(left - 0.5);
    const y0 = Math.ceil(top - 0.5);
    return [x0, y0, x0 + MARKER_SIZE, y0 + MARKER_SIZE];
}

// RED or BLUE when the marker for this aim shows whole in that colour, else null.
export function markerColour(game, aim) {
    const colours = new Set();
    for (const [, , p] of game.pixels(...markerBox(aim))) colours.add(key(p));
    if (colours.size !== 1) return null;
    const [only] = colours;
    return only === key(RED) ? RED : only === key(BLUE) ? BLUE : null;
}

// Where colour shows anywhere in the marker's reach around the pivot.
export function markerPixels(game, colour) {
    const reach = MARKER_RADIUS + MARKER_SIZE;
    const spots = [];
    for (const [x, y, p] of game.pixels(PIVOT[0] - reach, PIVOT[1] - reach, PIVOT[0] + reach + 1, HEIGHT)) {
        if (same(p, colour)) spots.push([x, y]);
    }
    return spots;
}

export function climberAtRest(game) {
    return game.count(CLIMBER_OUTLINE, ...REST_BOX) >= 20;
}

// No run is going on: the climber stands at rest and the marker shows red. (Red, not merely no blue:
// in a run the view can follow her down past her rest place with the launcher below the picture.)
// Whatever the aim, the climber at rest leaves at least two of the marker's pixels showing.
export function betweenRuns(game) {
    return climberAtRest(game) && markerPixels(game, RED).length > 0 && markerPixels(game, BLUE).length === 0;
}

// The centre [x, y] of the hook picture if the picture shows it, else null.
export function hookSighting(game) {
    let spots = game.find(HOOK_COLOURS);
    if (spots.length === 0) return null;
    // Keep the spots of one 16 x 16 picture around the middle of them all.
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const midX = median(spots.map(([x]) => x));
    const midY = median(spots.map(([, y]) => y));
    spots = spots.filter(([x, y]) => Math.abs(x - midX) <= 12 && Math.abs(y - midY) <= 12);
    if (spots.length < 6) return null;
    return [spots.reduce((s, [x]) => s + x, 0) / spots.length, spots.reduce((s, [, y]) => s + y, 0) / spots.length];
}

// The last column holding white right of x 117 in the title's two lines of words, or -1.
export function lastWordColumn(game) {
    let last = -1;
    for (const [x, , p] of game.pixels(117, 2, WIDTH, 31)) if (same(p, WHITE)) last = Math.max(last, x);
    return last;
}

const GLYPH_WIDTH = 8;
const GLYPH_HEIGHT = 16;
// Lines of text are stacked 13 pixels apart, so a glyph's lowest rows may hold the next line's ink:
// their blank pixels prove nothing.
const CHECKED_BLANK_ROWS = 13;

// The game's own 8 x 16 font, as the font table tool prints it: a character code, then 16 rows in hex.
export class Font {
    constructor(table) {
        this.glyphs = new Map();
        for (const line of table.split('\n').filter((l) => l.trim())) {
            const [code, ...rows] = line.trim().split(/\s+/);
            this.glyphs.set(String.fromCharCode(Number(code)), rows.map((row) => Number.parseInt(row, 16)));
        }
        if (this.glyphs.size !== 95) throw new Error('the font table tool printed no usable font');
    }

    ink(character, column, row) {
        return ((this.glyphs.get(character)[row] >> (7 - column)) & 1) === 1;
    }

    // text padded on the left with blanks to width characters, as the game right-justifies a field.
    static rightField(text, width) {
        return text.slice(-width).padStart(width);
    }

    // null when game shows text in colour with its top-left at (x, y): every inked pixel has the colour
    // and no blank pixel of the checked rows has it. Otherwise where it first differs.
    textMismatch(game, x, y, text, colour) {
        for (let n = 0; n < text.length; n++) {
            for (let row = 0; row < GLYPH_HEIGHT; row++) {
                for (let column = 0; column < GLYPH_WIDTH; column++) {
                    const px = x + n * GLYPH_WIDTH + column;
                    const py = y + row;
                    const ink = this.ink(text[n], column, row);
                    if ((!ink && row >= CHECKED_BLANK_ROWS) || px >= game.width || py >= game.height) continue;
                    if (ink !== same(game.pixel(px, py), colour)) {
                        return `${JSON.stringify(text)} at (${x}, ${y}): character ${n} ${JSON.stringify(text[n])} ` +
                               `differs at (${px}, ${py}), which is ${game.pixel(px, py)}`;
                    }
                }
            }
        }
        return null;
    }
}

// The picture the pause shows: the boss picture, its black see-through to the clear colour.
export function bossScreen(sourceDir) {
    const boss = Frame.fromPng(readFileSync(join(sourceDir, 'graphics', 'boss.png')));
    for (let i = 0; i < boss.rgb.length; i += 3) {
        if (boss.rgb[i] === 0 && boss.rgb[i + 1] === 0 && boss.rgb[i + 2] === 0) boss.rgb.set(CLEAR_COLOUR, i);
    }
    return boss;
}
