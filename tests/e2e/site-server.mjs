// Starts what serves the browser game for the tests: the real game server when
// one is given (a fresh SQLite file in a temporary folder), otherwise a small
// static server over the site folder.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import net from 'node:net';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg',
};

export function freePort() {
  return new Promise((res, rej) => {
    const s = net.createServer();
    s.on('error', rej);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => res(port)); });
  });
}

async function waitForHttp(url, ms, proc) {
  const end = Date.now() + ms;
  let lastError = null;
  while (Date.now() < end) {
    if (proc && proc.exitCode !== null) throw new Error(`the server exited with ${proc.exitCode}`);
    try {
      const r = await fetch(url);
      if (r.status < 500) return;
      lastError = new Error(`status ${r.status}`);
    } catch (e) { lastError = e; }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${url} did not answer in ${ms} ms: ${lastError && lastError.message}`);
}

function staticServer(root, port) {
  const base = resolve(root);
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) { res.writeHead(403); res.end(); return; }
    if (!existsSync(file) || !statSync(file).isFile()) { res.writeHead(404); res.end('not found'); return; }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  return new Promise((res) => server.listen(port, '127.0.0.1', () => res(server)));
}

// { url, kind: 'game server' | 'static server', stop(), log() }
export async function startSite({ site, serverBin, contentDir }) {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  if (serverBin) {
    const dir = mkdtempSync(join(tmpdir(), 'gemguard-e2e-'));
    const args = ['--db', `sqlite:${join(dir, 'game.sqlite')}`, '--port', String(port),
      '--config', join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'server', 'config', 'development.json'),
      '--host', '127.0.0.1', '--web', site];
    if (contentDir) args.push('--content', contentDir);
    const proc = spawn(serverBin, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    proc.stdout.on('data', (d) => { output += d; });
    proc.stderr.on('data', (d) => { output += d; });
    const stop = async () => {
      if (proc.exitCode === null) {
        proc.kill('SIGTERM');
        await new Promise((r) => { const t = setTimeout(() => { proc.kill('SIGKILL'); r(); }, 3000); proc.on('exit', () => { clearTimeout(t); r(); }); });
      }
      rmSync(dir, { recursive: true, force: true });
    };
    try {
      await waitForHttp(url, 15000, proc);
    } catch (e) {
      await stop();
      throw new Error(`${e.message}\n${output}`);
    }
    return { url, kind: 'game server', stop, log: () => output };
  }
  const server = await staticServer(site, port);
  return { url, kind: 'static server', stop: () => new Promise((r) => server.close(r)), log: () => '' };
}
