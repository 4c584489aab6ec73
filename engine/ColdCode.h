#pragma once
// Marks a function that runs once per object or scene (setting up, copying, tearing
// down) in a file whose per-frame code the browser build compiles for speed: there it
// is compiled for size instead, as the rest of the program is. Elsewhere it changes
// nothing. (What a function computes never depends on how it is optimised: the build
// allows no fast-math and no contraction.)
#if defined(__EMSCRIPTEN__)
#define GG_COLD_CODE __attribute__((minsize))
#else
#define GG_COLD_CODE
#endif
