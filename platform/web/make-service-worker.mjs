// Writes the site's service worker: node make-service-worker.mjs TEMPLATE SITEDIR [ONLINE...]
// Its version is a digest of every file of the site, so each build that changes
// a file gives a new worker (and a new cache); the file list is what it caches.
// ONLINE names files of the site (paths inside it) that only tools load, such as
// the battle simulation: they are neither cached nor part of the version, so a
// player's offline copy neither downloads them nor is renewed when they change;
// the worker leaves them to the network.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

const [template, site, ...online] = process.argv.slice(2);
if (!template || !site) {
  console.error('usage: node make-service-worker.mjs TEMPLATE SITEDIR [ONLINE...]');
  process.exit(2);
}
const OUT = 'sw.js';

function walk(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...walk(path));
    else out.push(path);
  }
  return out;
}

const files = walk(site).map((p) => relative(site, p).split(sep).join('/')).filter((f) => f !== OUT && !online.includes(f));
const digest = createHash('sha256');
for (const f of files) {
  digest.update(f);
  digest.update('\0');
  digest.update(readFileSync(join(site, f)));
  digest.update('\0');
}
const version = digest.digest('hex').slice(0, 16);
// The page is cached by its folder address too: that is what the home-screen start opens.
const list = ['./', ...files.map((f) => `./${f}`)];
const text = readFileSync(template, 'utf8')
  .replace('@GG_SITE_VERSION@', version)
  .replace('@GG_SITE_FILES@', JSON.stringify(list));
const target = join(site, OUT);
if (!existsSync(target) || readFileSync(target, 'utf8') !== text) writeFileSync(target, text);
