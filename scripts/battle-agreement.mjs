// Native and WebAssembly battles agree: random gesture scripts (timed gestures and recorded
// pointer input) on every campaign level and the ranked level, played by the native
// battle-sim and by the WebAssembly one under node; their outputs must be equal byte for
// byte. Prints the count of runs compared and exits non-zero on the first difference.
//   node scripts/battle-agreement.mjs --native build/debug/tools/battle-sim/battle-sim \
//        --wasm build/wasm/tools/battle-sim/battle-sim.js \
//        --campaign-check build/debug/tools/campaign-check/campaign-check [--runs N] [--seed N]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const native = opt('native', 'build/debug/tools/battle-sim/battle-sim');
const wasm = opt('wasm', 'build/wasm/tools/battle-sim/battle-sim.js');
const campaignCheck = opt('campaign-check', 'build/debug/tools/campaign-check/campaign-check');
const runs = Number(opt('runs', '42'));
let state = Number(opt('seed', '20261224')) >>> 0;

// A small seeded generator, so a failing run can be repeated.
const next = () => { state = (Math.imul(state, 1664525) + 1013904223) >>> 0; return state; };
const below = (n) => next() % n;
const real = (lo, hi) => lo + (next() / 4294967296) * (hi - lo);

function randomScript() {
  const script = [{ do: 'build', version: 5 }];
  const timed = below(40);
  for (let i = 0; i < timed; i++) {
    const t = Math.round(real(0, 70) * 100) / 100;
    switch (below(8)) {
      case 0: script.push({ do: 'tap', t, cell: below(25) }); break;
      case 1: script.push({ do: 'move', t, from: below(25), to: below(25) }); break;
      case 2: script.push({ do: 'place', t, card: below(9), cell: below(25) }); break;
      case 3: script.push({ do: 'recall', t, cell: below(25) }); break;
      case 4: script.push({ do: 'skill', t }); break;
      case 5: script.push({ do: 'charge', t, card: below(9), seconds: Math.round(real(0, 2) * 10) / 10 }); break;
      case 6: script.push({ do: 'pause', t }); script.push({ do: 'resume', t }); break;
      default: script.push({ do: 'tap', t, cell: below(25) });
    }
  }
  // Recorded pointer input: presses, drags and releases by frame on a phone or desktop window.
  const [w, h] = below(2) ? [844, 390] : [1280, 720];
  script.push({ do: 'screen', frame: 0, w, h });
  let frame = below(120);
  for (let i = below(30); i > 0; i--) {
    script.push({ do: 'press', frame, x: Math.round(real(0, w)), y: Math.round(real(0, h)) });
    for (let m = below(12); m > 0; m--) {
      frame += 1;
      script.push({ do: 'point', frame, x: real(0, w), y: real(0, h) });
    }
    frame += 1 + below(4);
    script.push({ do: 'release', frame, x: Math.round(real(0, w)), y: Math.round(real(0, h)) });
    frame += 1 + below(200);
  }
  return script;
}

const dir = mkdtempSync(join(tmpdir(), 'gg-agreement-'));
try {
  execFileSync(campaignCheck, ['--dump', dir, '--seeds', '0'], { stdio: 'ignore' });
  const levels = readdirSync(dir).filter((f) => f.endsWith('.json')).map((f) => f.replace(/\.json$/, '')).sort();
  let compared = 0;
  for (let i = 0; i < runs; i++) {
    const id = levels[i % levels.length];
    const seed = 1 + below(2147483646);
    const scriptFile = join(dir, `script-${i}.json`);
    writeFileSync(scriptFile, JSON.stringify(randomScript()));
    const simArgs = ['--level', join(dir, `${id}.json`), '--id', id, '--seed', String(seed),
      '--script', scriptFile, '--seconds', id === 'Rank' ? '120' : '90'];
    const a = execFileSync(native, simArgs, { encoding: 'utf8' });
    // Node's own fetch would take the .wasm file's path for a URL.
    const b = execFileSync(process.execPath, ['--no-experimental-fetch', wasm, ...simArgs], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    if (a !== b) {
      console.error(`battle-agreement: run ${i} (${id}, seed ${seed}, ${scriptFile}) differs:\nnative ${a}\nwasm   ${b}`);
      process.exit(1);
    }
    compared += 1;
  }
  console.log(`battle-agreement: ${compared} runs on ${levels.length} levels, native and WebAssembly equal byte for byte`);
} finally {
  if (!process.exitCode) rmSync(dir, { recursive: true, force: true });
}
