// Shrinks a JavaScript file in place: the loader emcc writes beside the browser
// program keeps its local names and much of its dead code without a minifier
// of its own (Debian's emscripten has no closure compiler). Local names are
// shortened and the code compacted; top-level names, property names and the
// strings the page and the program exchange stay as they are.
//   node tools/minify/minify.mjs FILE
// terser is Debian's node-terser, found through NODE_PATH (/usr/share/nodejs).
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const { minify } = createRequire(import.meta.url)('terser');
const file = process.argv[2];
if (!file) {
  console.error('usage: node minify.mjs FILE');
  process.exit(2);
}
const result = await minify(readFileSync(file, 'utf8'), {
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
});
writeFileSync(file, result.code);
