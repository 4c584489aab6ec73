// The command-line options every end-to-end test file takes (run.mjs passes its own
// arguments on), and where the built programs are looked for when one is not given.
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const firstExisting = (paths) => paths.find((p) => existsSync(p)) || null;
const firstBuilt = (relative) => firstExisting(['debug', 'release', 'web-native', 'asan'].map(
  (d) => join(root, 'build', d, ...relative)));

// --site: the built site folder (default: the first of build/{wasm,web-wasm}/platform/web/site)
export const site = resolve(option('site', firstExisting(['wasm', 'web-wasm'].map(
  (d) => join(root, 'build', d, 'platform', 'web', 'site', 'index.html')))?.replace(/[/\\]index\.html$/, '') || ''));
// --server: the game server (default: the first built under build/)
export const serverBin = option('server', firstBuilt(['server', 'gemguard-server']));
// --battle-sim: the native battle simulator (default: the first built under build/)
export const battleSim = option('battle-sim', firstBuilt(['tools', 'battle-sim', 'battle-sim']));
// --artifacts: screenshots and figures; each test file writes into its own subfolder
export const artifactsRoot = resolve(option('artifacts', join(root, 'build', 'e2e-artifacts')));
// --chromium: the browser program
export const chromiumPath = option('chromium', '/usr/bin/chromium');

// Chromium on a closed network: no background connections, no first-run work.
export const CHROMIUM_FLAGS = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
