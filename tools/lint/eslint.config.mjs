// eslint.config.mjs -- the lint rules for the project's JavaScript: ESLint's recommended rules, each file with the globals of where it runs.
// Run from the source folder (tests/lint.cmake does): tools/lint/node_modules/.bin/eslint --config tools/lint/eslint.config.mjs
import js from '@eslint/js';
import globals from 'globals';

// What Emscripten gives a JS library's functions in the compiled script (this build: 3.1.6), and the
// backend's C functions the page calls back (web_platform.cpp exports them).
const emscriptenLibrary = {
    mergeInto: 'readonly',
    LibraryManager: 'readonly',
    Module: 'readonly',
    HEAPU8: 'readonly',
    HEAPF32: 'readonly',
    UTF8ToString: 'readonly',
    _webPointerPressed: 'readonly',
    _webPointerMoved: 'readonly',
    _webKeyPressed: 'readonly',
    _webLoopFrame: 'readonly',
    _webPadButton: 'readonly',
    _webPadAxis: 'readonly',
    _webPadGone: 'readonly',
    // A library function calling another of the page side's (declared in its __deps).
    _webReadPads: 'readonly',
};

export default [
    js.configs.recommended,
    // The page's own scripts, read by the browser as classic scripts.
    { files: ['web/*.js'], ignores: ['web/sw.js'], languageOptions: { sourceType: 'script', globals: globals.browser } },
    // The service worker: its own scope, with no window or document.
    { files: ['web/sw.js'], languageOptions: { sourceType: 'script', globals: globals.serviceworker } },
    // The web backend's page side, linked into the compiled script by Emscripten.
    { files: ['platform/web/*.js'],
      languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...emscriptenLibrary } } },
    // The benchmark's bare page, read by the browser as a classic script.
    { files: ['bench/*.js'], languageOptions: { sourceType: 'script', globals: globals.browser } },
    // The page checks and the page's benchmark run in Node and hand functions to the page to run there.
    { files: ['tests/page/*.mjs', 'bench/*.mjs'],
      languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } } },
];
