//# allFunctionsCalledOnLoad
// compile_hint.js -- put first in skyhook.js: the magic comment above asks Chromium to compile every function of the script while it streams in, on a background thread.
// The page calls most of them before its first frame (Emscripten's runtime, the glue to the canvas, the
// sound and the events); compiled lazily, one by one at their first call, they took 10 to 20 ms of the
// page's own thread. Other browsers read it as a comment.
