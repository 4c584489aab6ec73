// Packs the player's content into one file the page fetches and hands to the
// program before it starts (the program has no file system in the browser):
//   node make-content-bundle.mjs OUTPUT FOLDER@MOUNT...
// Each file below FOLDER becomes MOUNT + its path inside FOLDER. The bundle is
// a run of records, one per file in path order: the path's length (4 bytes,
// little end first), the path, the file's length (4 bytes) and its bytes.
import { readdirSync, readFileSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';

const [output, ...mounts] = process.argv.slice(2);
if (!output || mounts.length === 0) {
  console.error('usage: node make-content-bundle.mjs OUTPUT FOLDER@MOUNT...');
  process.exit(2);
}

function walk(dir, mount, out) {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path, `${mount}/${name}`, out);
    else out.push([`${mount}/${name}`, path]);
  }
}

const files = [];
for (const m of mounts) {
  const at = m.lastIndexOf('@');
  walk(m.slice(0, at), m.slice(at + 1), files);
}
const parts = [];
for (const [name, path] of files) {
  const nameBytes = Buffer.from(name, 'utf8');
  const data = readFileSync(path);
  const head = Buffer.alloc(4);
  head.writeUInt32LE(nameBytes.length);
  const size = Buffer.alloc(4);
  size.writeUInt32LE(data.length);
  parts.push(head, nameBytes, size, data);
}
const bundle = Buffer.concat(parts);
if (!existsSync(output) || !readFileSync(output).equals(bundle)) writeFileSync(output, bundle);
