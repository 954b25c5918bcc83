// engines.mjs -- the browser engines the page is played in, each opened as a tab with one small interface the scenarios drive.
//
// open(site, width, height, watcher) serves the built page, starts the engine and loads the page in a
// viewport of width x height CSS pixels, with watcher (a function) run before the page's own scripts.
// Chromium's also takes a fifth argument, device emulation settings for the phone scenarios.
// It resolves to a tab:
//   engine                   'chromium', 'firefox' or 'webkit'
//   resize(width, height)    the viewport in CSS pixels
//   move(x, y), click(x, y)  the pointer, and a left click, at a point of the viewport in CSS pixels
//   press(key), hold(key), release(key)   keys by their KeyboardEvent.key: 'Tab', ' ', 's', 'Escape'
//   holdRepeating(key, ms)   the key held down for ms, repeating as a keyboard's does (keydowns with
//                            repeat set), then let go
//   screenshot()             the viewport as PNG bytes, one pixel a CSS pixel
//   evaluate(fn, ...args)    fn run in the page; resolves to its (JSON-like) result, promises waited for
//   complaints()             console errors and warnings, uncaught exceptions, files the server could not give
//   close()                  stops the engine and everything started for it
// What only one engine can do stays on its own tab: the Chromium and Firefox tabs keep puppeteer's page
// as tab.page (device emulation, touch).
import { startChromium, startFirefox } from './launch.mjs';
import { PuppeteerTab } from './puppeteer_tab.mjs';
import { WebKitTab } from './webkit_tab.mjs';

export const ENGINES = {
    chromium: (site, width, height, watcher, device) =>
        PuppeteerTab.open('chromium', () => startChromium(), site, width, height, watcher, device),
    firefox: (site, width, height, watcher) =>
        PuppeteerTab.open('firefox', () => startFirefox(), site, width, height, watcher),
    webkit: (site, width, height, watcher) => WebKitTab.open(site, width, height, watcher),
};
