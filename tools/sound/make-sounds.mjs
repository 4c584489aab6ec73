// Synthesises every sound and music loop the content names, at build time:
//   node tools/sound/make-sounds.mjs --list CONTENT_DIR        the files, one a line
//   node tools/sound/make-sounds.mjs CONTENT_DIR OUT_DIR [OPUSENC]
// Each file named by a sound descriptor ("file" of "sounds" in content/*.json,
// the server's content/game excepted) gets the recipe of its descriptor's path
// (RECIPES below; content/sound/README.md lists them), made as 16-bit mono PCM
// and compressed to Ogg Opus with opusenc (small headers: a short effect costs
// about its own length, not a codec's set-up tables). Music peaks lower than the effects,
// so that it sits under them; the page's mixer and the player's volumes do the rest.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

const RATE = 22050;
const TAU = Math.PI * 2;

// --- the descriptors -----------------------------------------------------------
function jsonFiles(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) {
      if (name !== 'game' && name !== 'engine') out.push(...jsonFiles(p));
    } else if (name.endsWith('.json')) out.push(p);
  }
  return out;
}
function soundFiles(contentDir) {
  const files = new Map();  // file -> descriptor path
  for (const f of jsonFiles(contentDir)) {
    let d;
    try { d = JSON.parse(readFileSync(f, 'utf8')); } catch { continue; }
    for (const [path, s] of Object.entries((d && d.sounds) || {})) {
      if (s && typeof s.file === 'string' && s.file && !files.has(s.file)) files.set(s.file, path);
    }
  }
  return files;
}

// --- a small synthesiser ---------------------------------------------------------
function rng(seedText) {
  let h = 2166136261;
  for (const ch of seedText) { h ^= ch.charCodeAt(0); h = Math.imul(h, 16777619); }
  return () => { h = (Math.imul(h, 1664525) + 1013904223) >>> 0; return h / 4294967296; };
}
class Buf {
  constructor(seconds) { this.d = new Float32Array(Math.ceil(seconds * RATE)); }
  get seconds() { return this.d.length / RATE; }
  // Adds fn(t, i) * gain from time at for dur seconds (wrapping for loops).
  add(at, dur, fn, gain = 1, wrap = false) {
    const i0 = Math.floor(at * RATE), n = Math.floor(dur * RATE), L = this.d.length;
    for (let k = 0; k < n; k++) {
      let i = i0 + k;
      if (i >= L) { if (!wrap) break; i %= L; }
      this.d[i] += fn(k / RATE, k) * gain;
    }
  }
  normalize(peak) {
    let m = 0;
    for (const v of this.d) m = Math.max(m, Math.abs(v));
    if (m > 0) for (let i = 0; i < this.d.length; i++) this.d[i] *= peak / m;
    return this;
  }
  fade(inS, outS) {
    const n = this.d.length, a = Math.floor(inS * RATE), b = Math.floor(outS * RATE);
    for (let i = 0; i < a && i < n; i++) this.d[i] *= i / a;
    for (let i = 0; i < b && i < n; i++) this.d[n - 1 - i] *= i / b;
    return this;
  }
}
const env = (t, a, d) => (t < a ? t / a : Math.exp(-(t - a) / d));
const sine = (f, t) => Math.sin(TAU * f * t);
const saw = (ph) => 2 * (ph - Math.floor(ph + 0.5));
const tri = (ph) => 1 - 4 * Math.abs(ph - Math.floor(ph + 0.5));
const sq = (ph) => (ph - Math.floor(ph) < 0.5 ? 1 : -1);
// One-pole low-pass as a stateful step.
function lowpass(cut) {
  let y = 0;
  return (x, c = cut) => { const a = 1 - Math.exp((-TAU * c) / RATE); y += a * (x - y); return y; };
}
// A band-pass (state-variable filter) for noise colours and vowel formants.
function bandpass(f, q) {
  let lo = 0, bp = 0;
  return (x, fc = f) => {
    const F = 2 * Math.sin((Math.PI * Math.min(fc, RATE / 6)) / RATE);
    const hi = x - lo - bp / q;
    bp += F * hi; lo += F * bp;
    return bp;
  };
}
function noiseSrc(seed) { const r = rng(seed); return () => r() * 2 - 1; }
const midi = (m) => 440 * 2 ** ((m - 69) / 12);

// A rising or falling tone with its own envelope.
function sweep(b, at, dur, f0, f1, wave, gain, decay = dur / 3) {
  let ph = 0;
  b.add(at, dur, (t) => {
    const f = f0 * (f1 / f0) ** (t / dur);
    ph += f / RATE;
    return wave(ph) * env(t, 0.005, decay);
  }, gain);
}
function noiseHit(b, at, dur, seed, f0, f1, q, gain, decay = dur / 4) {
  const n = noiseSrc(seed), bp = bandpass(f0, q);
  b.add(at, dur, (t) => bp(n(), f0 * (f1 / f0) ** (t / dur)) * env(t, 0.003, decay), gain);
}
function thump(b, at, f, gain, dur = 0.3) { sweep(b, at, dur, f * 2.2, f * 0.6, (p) => Math.sin(TAU * p), gain, dur / 3); }
function bell(b, at, f, gain, dur = 0.6, partials = [1, 2.76, 5.4]) {
  partials.forEach((k, i) => b.add(at, dur, (t) => sine(f * k, t) * env(t, 0.002, dur / (2 + i * 1.5)), gain / (1 + i)));
}
function pluck(b, at, f, dur, gain, bright = 0.3) {
  b.add(at, dur + 0.2, (t) => (sine(f, t) + bright * sine(2 * f, t) + 0.1 * sine(3 * f, t)) * env(t, 0.004, dur * 0.45), gain, true);
}
// A voice: a pulse train through vowel formants, its pitch following a contour.
const VOWELS = { a: [800, 1200, 2500], o: [500, 850, 2400], e: [420, 2000, 2600], i: [300, 2300, 3000], u: [330, 800, 2300] };
function voice(b, at, dur, vowel, p0, p1, gain, seed = 'v') {
  const fs = VOWELS[vowel].map((f, i) => bandpass(f, 6 + i * 2));
  const n = noiseSrc(seed);
  let ph = 0;
  b.add(at, dur, (t) => {
    const f = p0 * (p1 / p0) ** (t / dur) * (1 + 0.02 * sine(5.5, t));
    ph += f / RATE;
    const src = saw(ph) * 0.8 + n() * 0.08;
    const y = fs[0](src) + 0.6 * fs[1](src) + 0.25 * fs[2](src);
    return y * Math.min(1, t / 0.03) * Math.min(1, (dur - t) / 0.08);
  }, gain);
}

// --- effects -------------------------------------------------------------------------
function fx(seconds, draw, peak = 0.9) {
  const b = new Buf(seconds);
  draw(b);
  return b.normalize(peak).fade(0.002, 0.02);
}
const skillVoice = (vowel, p0, p1, sparkle) => () => fx(1.2, (b) => {
  voice(b, 0.02, 0.16, 'e', p0 * 1.1, p0, 0.6, 'h');
  voice(b, 0.16, 0.42, vowel, p0 * 1.2, p1, 1);
  sparkle.forEach((m, i) => bell(b, 0.35 + i * 0.09, midi(m), 0.25, 0.7));
});
const RECIPES = {
  'Sound/ButtonClick': () => fx(0.12, (b) => { bell(b, 0, 1760, 0.6, 0.08, [1, 2.4]); noiseHit(b, 0, 0.02, 'c', 4000, 3000, 2, 0.3); }, 0.6),
  'Sound/RockClick': () => fx(0.3, (b) => { thump(b, 0, 180, 0.8, 0.15); noiseHit(b, 0, 0.08, 'rk', 1400, 800, 3, 0.9, 0.02); }),
  'Sound/RockBomb': () => fx(0.6, (b) => {
    thump(b, 0, 90, 0.9, 0.3); noiseHit(b, 0, 0.5, 'rb', 2500, 300, 1.2, 1, 0.08);
    [0.05, 0.11, 0.17].forEach((t, i) => noiseHit(b, t, 0.06, `rb${i}`, 3000, 2000, 4, 0.5, 0.015));
    bell(b, 0.08, 1320, 0.2, 0.4);
  }),
  'Sound/Accumulate': () => fx(0.7, (b) => { sweep(b, 0, 0.65, 180, 900, (p) => saw(p) * 0.5 + tri(p), 0.5, 0.6); noiseHit(b, 0, 0.65, 'ac', 600, 3000, 3, 0.3, 0.6); }),
  'Sound/EnemyAttack': () => fx(0.3, (b) => { thump(b, 0, 120, 0.8, 0.2); noiseHit(b, 0.01, 0.12, 'ea', 900, 400, 2, 0.6, 0.04); }),
  'Sound/BossAttack': () => fx(0.7, (b) => { thump(b, 0, 55, 1, 0.6); noiseHit(b, 0, 0.5, 'ba', 500, 120, 1.5, 0.8, 0.12); sweep(b, 0, 0.4, 140, 60, saw, 0.3); }),
  'Sound/BossDie': () => fx(1.4, (b) => {
    let ph = 0; const lp = lowpass(900);
    b.add(0, 1.3, (t) => { const f = 180 * (0.3) ** (t / 1.3); ph += f / RATE; return lp(saw(ph) * (0.6 + 0.4 * sine(18, t))) * env(t, 0.02, 0.6); }, 1);
    noiseHit(b, 0, 1.2, 'bd', 700, 150, 1, 0.5, 0.4); thump(b, 0.9, 50, 0.8, 0.4);
  }),
  'Sound/BulletBomb': () => fx(0.8, (b) => { thump(b, 0, 60, 1, 0.5); noiseHit(b, 0, 0.75, 'bb', 1800, 150, 0.9, 1, 0.15); }),
  'Sound/AttackPawn': () => fx(0.2, (b) => noiseHit(b, 0, 0.18, 'ap', 5000, 900, 3, 1, 0.05), 0.7),
  'Sound/AttackArtillery': () => fx(0.5, (b) => { thump(b, 0, 75, 1, 0.35); noiseHit(b, 0, 0.3, 'aa', 1200, 200, 1, 0.7, 0.06); }, 0.8),
  'Sound/AttackCar': () => fx(0.5, (b) => { bell(b, 0, 310, 0.7, 0.45, [1, 2.37, 3.65, 5.1]); thump(b, 0, 100, 0.5, 0.15); }, 0.75),
  'Sound/AttackHorse': () => fx(0.35, (b) => { [0, 0.09, 0.18].forEach((t, i) => { bell(b, t, [780, 620, 700][i], 0.5, 0.06, [1, 2.1]); noiseHit(b, t, 0.03, `h${i}`, 2500, 2000, 3, 0.4, 0.01); }); }, 0.7),
  'Sound/AttackPremier': () => fx(0.5, (b) => {
    let ph = 0; const lp = lowpass(1200);
    b.add(0, 0.45, (t) => { const f = 330 + 140 * Math.min(1, t / 0.1); ph += f / RATE; return lp(saw(ph), 600 + 3000 * env(t, 0.05, 0.15)) * env(t, 0.03, 0.25); }, 1);
  }, 0.75),
  'Sound/AttackSergeant': () => fx(0.3, (b) => { noiseHit(b, 0, 0.12, 'as1', 4500, 1200, 3, 1, 0.04); noiseHit(b, 0.12, 0.14, 'as2', 3500, 900, 3, 0.9, 0.04); }, 0.7),
  'Sound/AttackGeneral': () => fx(0.5, (b) => { noiseHit(b, 0, 0.25, 'ag', 6000, 700, 2, 1, 0.08); voice(b, 0, 0.35, 'a', 160, 110, 0.5, 'ag'); }, 0.8),
  // Hits by element: a splash of bubbles, a crackling burst, an electric zap, a plain thud.
  'Sound/Hit/Water': () => fx(0.35, (b) => {
    const r = rng('w');
    for (let i = 0; i < 5; i++) sweep(b, i * 0.04, 0.08, 500 + r() * 500, 1200 + r() * 900, (p) => Math.sin(TAU * p), 0.5, 0.03);
    noiseHit(b, 0, 0.25, 'hw', 1200, 500, 1.5, 0.6, 0.06);
  }, 0.6),
  'Sound/Hit/Fire': () => fx(0.4, (b) => {
    noiseHit(b, 0, 0.35, 'hf', 800, 2500, 0.8, 0.8, 0.12);
    const r = rng('f');
    for (let i = 0; i < 8; i++) noiseHit(b, r() * 0.3, 0.012, `c${i}`, 4000, 4000, 5, 0.6, 0.004);
  }, 0.6),
  'Sound/Hit/Thunder': () => fx(0.35, (b) => { sweep(b, 0, 0.3, 1800, 160, sq, 0.4, 0.1); noiseHit(b, 0, 0.25, 'ht', 3000, 1000, 0.7, 0.7, 0.06); }, 0.6),
  'Sound/Hit/None': () => fx(0.2, (b) => { thump(b, 0, 160, 0.8, 0.12); noiseHit(b, 0, 0.06, 'hn', 1500, 900, 2, 0.5, 0.02); }, 0.55),
  // The team skills: a shout from the squad, then the skill's own chime.
  'Sound/AddHpPercentageSkillHuman': skillVoice('o', 240, 300, [72, 76, 79, 84]),
  'Sound/AllInvincibleSkillHuman': skillVoice('a', 200, 260, [67, 71, 74, 79]),
  'Sound/AllAttackUpSkillHuman': skillVoice('a', 170, 230, [60, 64, 67, 72]),
  'Sound/AllSpeedUpSkillHuman': skillVoice('i', 260, 360, [76, 79, 83, 88]),
  'Sound/AllDizzySkillHuman': skillVoice('u', 230, 160, [79, 75, 72, 68]),
  'Sound/AllSpeedDownSkillHuman': skillVoice('o', 210, 150, [72, 69, 65, 60]),
  'Sound/AllAttackSkillHuman': skillVoice('a', 150, 220, [55, 62, 67, 74]),
  'Sound/AllAttackSkill': () => fx(1.0, (b) => {
    noiseHit(b, 0, 0.6, 'sk', 400, 6000, 1.2, 0.7, 0.4);
    [48, 55, 60, 64].forEach((m) => b.add(0.3, 0.7, (t) => saw((midi(m) * t) % 1) * env(t, 0.01, 0.25), 0.15));
    thump(b, 0.3, 60, 0.8, 0.4);
  }),
  'Sound/Chest': () => fx(1.2, (b) => { thump(b, 0, 140, 0.5, 0.15); [72, 76, 79, 84, 88].forEach((m, i) => bell(b, 0.15 + i * 0.08, midi(m), 0.5, 0.8)); noiseHit(b, 0.15, 0.8, 'ch', 6000, 9000, 2, 0.15, 0.4); }),
  // The lottery chest's lid: a wooden creak, the lid falling back, then coins chiming out.
  'Sound/OpenChest': () => fx(1.2, (b) => {
    sweep(b, 0, 0.28, 180, 320, saw, 0.25, 0.2); noiseHit(b, 0, 0.3, 'oc', 700, 1100, 3, 0.3, 0.15);
    thump(b, 0.3, 110, 0.6, 0.2);
    const r = rng('coins');
    for (let i = 0; i < 7; i++) bell(b, 0.38 + i * 0.07 + r() * 0.03, 1800 + r() * 900, 0.25, 0.3, [1, 2.4]);
  }),
  'Sound/LevelUp': () => fx(0.8, (b) => {
    [67, 71, 74, 79].forEach((m, i) => pluck(b, i * 0.07, midi(m), 0.25, 0.5, 0.5));
    bell(b, 0.28, midi(86), 0.35, 0.5); noiseHit(b, 0.25, 0.4, 'lu', 5000, 8000, 2, 0.12, 0.2);
  }),
  'Sound/Win': () => fx(1.8, (b) => {
    [[72, 0], [76, 0.15], [79, 0.3], [84, 0.45]].forEach(([m, t]) => pluck(b, t, midi(m), 0.3, 0.6));
    [60, 64, 67, 72].forEach((m) => b.add(0.6, 1.1, (t) => (sine(midi(m), t) + 0.3 * sine(midi(m) * 2, t)) * env(t, 0.02, 0.5), 0.3));
  }),
  'Sound/Lose': () => fx(1.8, (b) => {
    [[67, 0], [66, 0.3], [65, 0.6], [64, 0.9]].forEach(([m, t]) => b.add(t, 0.6, (tt) => tri((midi(m) * tt) % 1) * env(tt, 0.02, 0.3), 0.6));
    b.add(1.2, 0.6, (t) => sine(midi(52), t) * env(t, 0.02, 0.3), 0.4);
  }),
};
// Tutorial lines: a friendly animal babble, a syllable at a time.
function babble(name) {
  const r = rng(name);
  return fx(1.6, (b) => {
    const vs = Object.keys(VOWELS);
    let t = 0.02;
    while (t < 1.4) {
      const d = 0.09 + r() * 0.1, p = 260 + r() * 120;
      voice(b, t, d, vs[Math.floor(r() * vs.length)], p, p * (0.85 + r() * 0.3), 0.8, name + t);
      t += d + 0.02 + r() * 0.05;
    }
  }, 0.8);
}

// --- music ---------------------------------------------------------------------------
// Loops: a chord progression with bass, pad, an arpeggio or plucked melody and
// drums, made to the bar so that the end meets the start.
function music({ seed, bpm, root, minor, prog, bars = 8, drums = 1, lead = 'pluck', pad = 0.2, swing = 0, peak = 0.42 }) {
  const beat = 60 / bpm, bar = beat * 4;
  const b = new Buf(bars * bar);
  const r = rng(seed);
  const scale = minor ? [0, 2, 3, 5, 7, 8, 10] : [0, 2, 4, 5, 7, 9, 11];
  const chordAt = (i) => prog[i % prog.length];
  const deg = (d, oct = 0) => root + 12 * (oct + Math.floor(d / 7)) + scale[((d % 7) + 7) % 7];
  const nz = noiseSrc(seed + 'n');
  for (let i = 0; i < bars; i++) {
    const t0 = i * bar, c = chordAt(i);
    const tones = [deg(c), deg(c + 2), deg(c + 4)];
    // pad
    if (pad > 0) {
      for (const m of tones) {
        const lp = lowpass(1400);
        let ph1 = 0, ph2 = 0;
        const f = midi(m + 12);
        b.add(t0, bar, (t) => { ph1 += f / RATE; ph2 += (f * 1.006) / RATE; return lp(saw(ph1) + saw(ph2)) * Math.min(1, t / 0.3) * Math.min(1, (bar - t) / 0.2); }, pad * 0.2, true);
      }
    }
    // bass: root on the beats, fifth on the offbeats when driving
    for (let k = 0; k < (drums > 1 ? 8 : 4); k++) {
      const step = drums > 1 ? beat / 2 : beat;
      const m = (k % 4 === 3 && drums > 1 ? tones[2] : tones[0]) - 12;
      const f = midi(m);
      let ph = 0;
      b.add(t0 + k * step, step * 0.95, (t) => { ph += f / RATE; return (tri(ph) * 0.7 + sine(f / 2, t) * 0.5) * env(t, 0.005, step * 0.6); }, 0.35, true);
    }
    // melody: a pattern of eighths over chord tones with passing notes
    const pattern = [1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1];
    let d = c + 7 + Math.floor(r() * 3) * 2;
    for (let k = 0; k < 8; k++) {
      if (!pattern[(k + i * 3) % 16]) continue;
      const move = [-2, -1, 0, 1, 2, 2, -2, 4][Math.floor(r() * 8)];
      d = Math.max(c + 5, Math.min(c + 14, d + move));
      const at = t0 + k * beat / 2 + (k % 2 ? swing * beat / 2 : 0);
      const f = midi(deg(d, 1) - 12);
      if (lead === 'pluck') pluck(b, at, f, beat * 0.9, 0.32);
      else if (lead === 'bell') bell(b, at, f, 0.22, beat * 1.6, [1, 2, 3.01]);
      else {
        const lp = lowpass(2400); let ph = 0;
        b.add(at, beat * 0.45, (t) => { ph += (f * (1 + 0.01 * sine(6, t))) / RATE; return lp(sq(ph) * 0.5 + saw(ph) * 0.5) * env(t, 0.01, beat * 0.3); }, 0.14, true);
      }
    }
    // drums
    if (drums > 0) {
      for (let k = 0; k < 4; k++) {
        const at = t0 + k * beat;
        if (k % 2 === 0 || drums > 1) { let ph = 0; b.add(at, 0.25, (t) => { ph += (50 + 120 * Math.exp(-t * 30)) / RATE; return Math.sin(TAU * ph) * env(t, 0.002, 0.08); }, 0.55, true); }
        if (k % 2 === 1) { const bp = bandpass(1800, 0.8); b.add(at, 0.18, () => bp(nz()), 0.35 * env(0, 0, 1), true); }
        for (const h of drums > 1 ? [0, 0.5] : [0.5]) {
          const bp = bandpass(8000, 1.5);
          b.add(at + h * beat, 0.04, (t) => bp(nz()) * env(t, 0.001, 0.012), 0.22, true);
        }
      }
    }
  }
  return b.normalize(peak);
}
const MUSIC = {
  'Music/Logo': () => music({ seed: 'logo', bpm: 84, root: 62, minor: false, prog: [0, 4, 5, 3], bars: 4, drums: 0, lead: 'bell', pad: 0.35 }),
  'Music/Main': () => music({ seed: 'main', bpm: 92, root: 60, minor: false, prog: [0, 5, 3, 4], bars: 4, drums: 0, lead: 'bell', pad: 0.3 }),
  'Music/Hub': () => music({ seed: 'hub', bpm: 104, root: 65, minor: false, prog: [0, 3, 4, 0, 5, 3, 1, 4], bars: 8, drums: 1, lead: 'pluck', pad: 0.2, swing: 0.2 }),
  'Music/Mission': () => music({ seed: 'mission', bpm: 112, root: 62, minor: true, prog: [0, 6, 5, 6, 0, 3, 4, 4], bars: 8, drums: 1, lead: 'pluck', pad: 0.25 }),
  'Music/Battle': () => music({ seed: 'battle', bpm: 136, root: 57, minor: true, prog: [0, 5, 3, 4, 0, 5, 6, 4], bars: 8, drums: 2, lead: 'lead', pad: 0.15 }),
  'Music/Rank': () => music({ seed: 'rank', bpm: 150, root: 59, minor: true, prog: [0, 0, 5, 6, 0, 3, 4, 4], bars: 8, drums: 2, lead: 'lead', pad: 0.2 }),
  'Music/StoryMeadow': () => music({ seed: 'meadow', bpm: 88, root: 67, minor: false, prog: [0, 3, 4, 0], bars: 4, drums: 0, lead: 'pluck', pad: 0.3 }),
  'Music/StoryForest': () => music({ seed: 'forest', bpm: 80, root: 64, minor: true, prog: [0, 5, 6, 4], bars: 4, drums: 0, lead: 'bell', pad: 0.3 }),
  'Music/StoryCanyon': () => music({ seed: 'canyon', bpm: 96, root: 62, minor: true, prog: [0, 6, 5, 4], bars: 4, drums: 1, lead: 'pluck', pad: 0.25 }),
  'Music/StoryPlateau': () => music({ seed: 'plateau', bpm: 84, root: 60, minor: false, prog: [0, 4, 5, 3], bars: 4, drums: 0, lead: 'bell', pad: 0.35 }),
  'Music/StorySanctum': () => music({ seed: 'sanctum', bpm: 72, root: 57, minor: true, prog: [0, 3, 5, 4], bars: 4, drums: 0, lead: 'bell', pad: 0.4 }),
};

export function recipeFor(path) {
  if (RECIPES[path]) return RECIPES[path];
  if (MUSIC[path]) return MUSIC[path];
  if (path.startsWith('Sound/Tutorial/')) return () => babble(path);
  return null;
}

function wav(buf) {
  const n = buf.d.length, out = Buffer.alloc(44 + n * 2);
  out.write('RIFF', 0); out.writeUInt32LE(36 + n * 2, 4); out.write('WAVEfmt ', 8);
  out.writeUInt32LE(16, 16); out.writeUInt16LE(1, 20); out.writeUInt16LE(1, 22);
  out.writeUInt32LE(RATE, 24); out.writeUInt32LE(RATE * 2, 28); out.writeUInt16LE(2, 32); out.writeUInt16LE(16, 34);
  out.write('data', 36); out.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++) out.writeInt16LE(Math.round(Math.max(-1, Math.min(1, buf.d[i])) * 32767), 44 + i * 2);
  return out;
}

const args = process.argv.slice(2);
if (args[0] === '--list') {
  for (const [file] of soundFiles(args[1])) process.stdout.write(`${file}\n`);
} else {
  const [contentDir, outDir, opusenc = 'opusenc'] = args;
  const tmp = mkdtempSync(join(tmpdir(), 'gg-sound-'));
  let missing = 0, total = 0;
  try {
    for (const [file, path] of soundFiles(contentDir)) {
      const make = recipeFor(path);
      if (!make) { console.error(`make-sounds: no recipe for "${path}" (${file})`); missing++; continue; }
      const w = join(tmp, 'x.wav');
      writeFileSync(w, wav(make()));
      const out = join(outDir, file);
      mkdirSync(dirname(out), { recursive: true });
      const music = path.startsWith('Music/');
      execFileSync(opusenc, ['--quiet', '--bitrate', music ? '12' : '24', '--comp', '10', w, out]);
      total += statSync(out).size;
    }
  } finally { rmSync(tmp, { recursive: true, force: true }); }
  console.log(`make-sounds: ${total} bytes of sound in ${outDir}`);
  if (missing) process.exit(1);
}
