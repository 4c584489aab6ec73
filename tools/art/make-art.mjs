// Writes the game's vector art into content/art/ (SVG, one file a picture):
// the seven animals and two towers, the element plates, twenty enemies and ten
// bosses with their crowns, projectiles, effects, and the menus' pictures.
//   node tools/art/make-art.mjs [content-dir]
// Every picture is made from the tables below with a few drawing helpers, so
// the whole set shares one style: flat fills, one highlight, a dark outline.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const contentDir = resolve(process.argv[2] || join(here, '..', '..', 'content'));
const outDir = join(contentDir, 'art');

const INK = '#3a2418';
const n = (v) => String(Math.round(v * 10) / 10);

// --- drawing helpers (all in a 100 x 100 box unless told) -------------------
const el = (cx, cy, rx, ry, fill, extra = '') =>
  `<ellipse cx="${n(cx)}" cy="${n(cy)}" rx="${n(rx)}" ry="${n(ry)}" fill="${fill}"${extra}/>`;
const ci = (cx, cy, r, fill, extra = '') => `<circle cx="${n(cx)}" cy="${n(cy)}" r="${n(r)}" fill="${fill}"${extra}/>`;
const pa = (d, fill, extra = '') => `<path d="${d}" fill="${fill}"${extra}/>`;
const poly = (pts, fill, extra = '') => `<path d="M${pts.map((p) => `${n(p[0])} ${n(p[1])}`).join('L')}Z" fill="${fill}"${extra}/>`;
const line = (d, stroke, w) => `<path d="${d}" fill="none" stroke="${stroke}" stroke-width="${w}" stroke-linecap="round" stroke-linejoin="round"/>`;
const ol = (w = 3) => ` stroke="${INK}" stroke-width="${w}" stroke-linejoin="round"`;
const star = (cx, cy, r1, r2, k, rot = -90) => {
  const pts = [];
  for (let i = 0; i < k * 2; i++) {
    const a = ((rot + (i * 180) / k) * Math.PI) / 180, r = i % 2 ? r2 : r1;
    pts.push([cx + Math.cos(a) * r, cy + Math.sin(a) * r]);
  }
  return pts;
};
function shade(hex, k) {
  const v = parseInt(hex.slice(1, 7), 16);
  const ch = [(v >> 16) & 255, (v >> 8) & 255, v & 255].map((c) =>
    Math.max(0, Math.min(255, Math.round(k >= 0 ? c + (255 - c) * k : c * (1 + k)))));
  return `#${ch.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}
// The size is given as well as the box, so that browsers take the picture's
// proportions from it.
const svg = (body, vb = '0 0 100 100') => {
  const [, , w, h] = vb.split(' ');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="${vb}">${body}</svg>\n`;
};

// Eyes: white, a pupil looking a little to the right (the way the pieces face).
function eyes(x1, x2, y, r, look = 1.5) {
  return [x1, x2].map((x) => ci(x, y, r, '#fff', ol(2)) + ci(x + look, y + 0.5, r * 0.55, '#1a1010') +
    ci(x + look + r * 0.2, y - r * 0.25, r * 0.2, '#fff')).join('');
}
const blush = (x1, x2, y) => el(x1, y, 4, 2.4, '#ff8a8a', ' opacity=".6"') + el(x2, y, 4, 2.4, '#ff8a8a', ' opacity=".6"');

// --- the animals -------------------------------------------------------------
// One body for all: a round trunk on two feet with little arms, a big head on
// top; what tells them apart is the silhouette of the head.
function animalBody(c, belly) {
  return el(36, 93, 9, 5, shade(c, -0.25), ol()) + el(64, 93, 9, 5, shade(c, -0.25), ol()) +
    el(50, 76, 22, 18, c, ol()) + el(50, 80, 13, 11, belly) +
    el(28, 74, 6, 9, c, ol() + ' transform="rotate(20 28 74)"') + el(72, 74, 6, 9, c, ol() + ' transform="rotate(-20 72 74)"');
}
const ANIMALS = {
  // the general: a lion with a full mane and a red cape
  lion: () => {
    const c = '#f2b84b';
    return pa('M30 66 Q50 58 70 66 L78 96 Q50 88 22 96Z', '#c0392b', ol()) + animalBody(c, '#fbe3a6') +
      poly(star(50, 40, 37, 28, 14), '#b5651d', ol()) + poly(star(50, 40, 31, 25, 14, -80), '#d9822b') +
      ci(30, 22, 6, c, ol()) + ci(70, 22, 6, c, ol()) +
      ci(50, 42, 23, c, ol()) + el(50, 52, 10, 7, '#fbe3a6') + eyes(41, 59, 38, 5) +
      pa('M46 48 L54 48 L50 53Z', '#5a2d1a') + line('M50 53 Q46 57 43 55 M50 53 Q54 57 57 55', INK, 1.8) +
      pa('M40 16 L44 8 L50 14 L56 8 L60 16Z', '#ffd23f', ol(2));
  },
  // the sergeant: a panda
  panda: () => {
    const c = '#fdfdfb', k = '#2b2b2b';
    return el(36, 93, 9, 5, k, ol()) + el(64, 93, 9, 5, k, ol()) + el(50, 76, 22, 18, c, ol()) +
      el(28, 74, 6, 10, k, ol() + ' transform="rotate(20 28 74)"') + el(72, 74, 6, 10, k, ol() + ' transform="rotate(-20 72 74)"') +
      pa('M32 66 L68 66 L66 72 L34 72Z', '#2f7d32', ol(2)) +
      ci(29, 21, 9, k, ol()) + ci(71, 21, 9, k, ol()) + el(50, 42, 26, 23, c, ol()) +
      el(40, 41, 7, 9, k, ' transform="rotate(30 40 41)"') + el(60, 41, 7, 9, k, ' transform="rotate(-30 60 41)"') +
      eyes(41, 59, 40, 3.6, 1) + el(50, 51, 5, 3.5, k) + line('M50 54 Q47 58 44 56 M50 54 Q53 58 56 56', INK, 1.6);
  },
  // the premier: an elephant with large ears and a curled trunk
  elephant: () => {
    const c = '#9fb3c8';
    return animalBody(c, '#c9d6e3') + el(22, 42, 18, 21, shade(c, -0.1), ol()) + el(22, 42, 11, 14, '#e9b8c4') +
      el(78, 42, 18, 21, shade(c, -0.1), ol()) + el(78, 42, 11, 14, '#e9b8c4') +
      ci(50, 40, 22, c, ol()) + pa('M44 48 Q42 64 50 72 Q56 76 60 70 Q56 68 54 64 Q52 56 56 48Z', c, ol()) +
      pa('M40 54 Q36 62 40 64 L43 55Z', '#fffbe8', ol(1.5)) + pa('M60 54 Q64 62 60 64 L57 55Z', '#fffbe8', ol(1.5)) +
      eyes(40, 60, 37, 4.2) + blush(36, 64, 46) + pa('M38 18 Q50 10 62 18 L58 22 Q50 17 42 22Z', '#7a4fa0', ol(2));
  },
  // the horse: a long face with a dark mane
  horse: () => {
    const c = '#b5733e';
    return animalBody(c, '#e3b98d') + pa('M36 24 L32 6 L44 18Z', c, ol()) + pa('M64 24 L68 6 L56 18Z', c, ol()) +
      el(50, 42, 19, 27, c, ol()) + el(50, 58, 15, 11, '#e3b98d', ol(2)) +
      pa('M40 18 Q50 4 62 16 Q58 26 50 22 Q46 30 38 26Z', '#4a2a18', ol(2)) +
      pa('M66 22 Q76 36 70 56 Q66 42 62 30Z', '#4a2a18', ol(2)) +
      eyes(41, 59, 38, 4.4) + el(45, 60, 2, 2.6, '#5a2d1a') + el(55, 60, 2, 2.6, '#5a2d1a') + line('M44 66 Q50 69 56 66', INK, 1.6);
  },
  // the chariot: a rhinoceros with a big horn and armour plates
  rhino: () => {
    const c = '#8d9499';
    return animalBody(c, '#b7bdc1') + pa('M30 64 Q50 56 70 64 L68 72 Q50 66 32 72Z', '#6d5a3a', ol(2)) +
      el(30, 24, 6, 8, c, ol() + ' transform="rotate(-25 30 24)"') + el(70, 24, 6, 8, c, ol() + ' transform="rotate(25 70 24)"') +
      el(50, 44, 26, 22, c, ol()) + el(50, 54, 17, 10, '#b7bdc1') +
      pa('M44 46 Q50 16 58 44Z', '#f3ead2', ol()) + pa('M49 30 Q52 24 54 30Z', '#f3ead2', ol(1.5)) +
      eyes(35, 65, 40, 4.2) + el(44, 56, 2, 1.6, INK) + el(56, 56, 2, 1.6, INK) + line('M44 61 Q50 64 56 61', INK, 1.6);
  },
  // the cannon: a monkey with round ears, a pale face and a curled tail
  monkey: () => {
    const c = '#8e5a34';
    return line('M70 84 Q90 84 88 66 Q86 56 78 60', c, 5) + animalBody(c, '#e8c29a') +
      ci(23, 42, 10, c, ol()) + ci(23, 42, 6, '#f0b6a0') + ci(77, 42, 10, c, ol()) + ci(77, 42, 6, '#f0b6a0') +
      ci(50, 40, 24, c, ol()) + pa('M50 34 Q42 24 36 32 Q28 42 36 52 Q42 62 50 62 Q58 62 64 52 Q72 42 64 32 Q58 24 50 34Z', '#f1cfa6', ol(2)) +
      eyes(42, 58, 40, 4.6) + el(50, 50, 3, 2, '#5a2d1a') + line('M43 55 Q50 60 57 55', INK, 1.8) +
      pa('M38 18 Q50 8 62 18 Q50 14 38 18Z', '#333', ol(2)) + ci(50, 14, 3, '#e74c3c', ol(1.5));
  },
  // the pawn: a mouse with big round ears, whiskers and a thin tail
  mouse: () => {
    const c = '#a7a2a9';
    return line('M68 88 Q86 92 90 78 Q92 70 86 68', '#e9a0a8', 3) + animalBody(c, '#e6e1e7') +
      ci(27, 22, 15, c, ol()) + ci(27, 22, 9, '#f4b6c2') + ci(73, 22, 15, c, ol()) + ci(73, 22, 9, '#f4b6c2') +
      el(50, 46, 21, 20, c, ol()) + eyes(42, 58, 42, 4.4) + ci(50, 53, 3.5, '#f06a8a', ol(1.5)) +
      line('M44 55 L30 52 M44 57 L30 58 M56 55 L70 52 M56 57 L70 58', INK, 1.2) + line('M46 59 Q50 62 54 59', INK, 1.5) +
      pa('M36 66 L50 72 L64 66 L62 70 L50 76 L38 70Z', '#c0392b', ol(1.5));
  },
};
// The towers as buildings.
function defenseTower() {
  const s = '#9aa3ad', d = '#6c7680';
  return el(50, 94, 36, 5, '#0004') + pa('M18 34 L82 34 L80 94 L20 94Z', s, ol()) +
    pa('M14 22 h14 v8 h8 v-8 h14 v8 h8 v-8 h14 v8 h8 v-8 h6 v16 h-86 v-16Z', s, ol()) +
    line('M22 52 H78 M22 70 H78 M34 34 V52 M60 52 V70 M40 70 V94 M66 70 V94', d, 1.6) +
    pa('M40 94 V76 Q50 66 60 76 V94Z', '#4a2f1c', ol(2)) +
    pa('M50 38 L66 42 Q66 60 50 68 Q34 60 34 42Z', '#2f6fb4', ol(2.5)) + pa('M50 44 L58 46 Q58 56 50 61Z', '#cfe3f7');
}
function attackTower() {
  const w = '#a06a3c', d = '#6e4424';
  return el(50, 94, 30, 5, '#0004') + pa('M28 40 L72 40 L66 94 L34 94Z', w, ol()) +
    line('M31 56 L69 56 M33 74 L67 74 M36 40 L64 94 M64 40 L36 94', d, 2) +
    pa('M20 44 L50 16 L80 44Z', '#c0392b', ol()) + pa('M50 16 L50 3', 'none', ` stroke="${INK}" stroke-width="2"`) +
    pa('M50 3 L64 7 L50 11Z', '#ffd23f', ol(1.5)) + pa('M44 26 h12 v14 h-12Z', '#2a1a10', ol(2)) +
    line('M30 30 Q50 18 70 30', '#f3ead2', 2) + line('M46 33 L62 24', '#f3ead2', 2) + poly([[62, 24], [58, 24], [61, 28]], '#f3ead2');
}

// --- element plates: colour and shape (drop, flame, bolt) ---------------------
const ELEMENTS = {
  none: { c: '#b9b9b9', d: '#6d6d6d' },
  water: { c: '#3b8bef', d: '#1a4f9c' },
  fire: { c: '#f0642a', d: '#9c2f0d' },
  thunder: { c: '#f7c928', d: '#8f6b00' },
};
const dropPath = (x, y, s) => `M${n(x)} ${n(y - 10 * s)} Q${n(x + 7 * s)} ${n(y - 1 * s)} ${n(x + 6 * s)} ${n(y + 3 * s)} A${n(6 * s)} ${n(6 * s)} 0 0 1 ${n(x - 6 * s)} ${n(y + 3 * s)} Q${n(x - 7 * s)} ${n(y - 1 * s)} ${n(x)} ${n(y - 10 * s)}Z`;
const flamePath = (x, y, s) => `M${n(x)} ${n(y - 12 * s)} Q${n(x + 3 * s)} ${n(y - 5 * s)} ${n(x + 7 * s)} ${n(y - 4 * s)} Q${n(x + 9 * s)} ${n(y + 5 * s)} ${n(x)} ${n(y + 8 * s)} Q${n(x - 9 * s)} ${n(y + 5 * s)} ${n(x - 7 * s)} ${n(y - 3 * s)} Q${n(x - 4 * s)} ${n(y + 1 * s)} ${n(x - 3 * s)} ${n(y - 4 * s)} Q${n(x - 3 * s)} ${n(y - 9 * s)} ${n(x)} ${n(y - 12 * s)}Z`;
const boltPts = (x, y, s) => [[x + 3 * s, y - 12 * s], [x - 6 * s, y + 1 * s], [x - 0.5 * s, y + 1 * s], [x - 3 * s, y + 12 * s], [x + 6 * s, y - 2 * s], [x + 0.5 * s, y - 2 * s]];
function emblem(kind, x, y, s) {
  const e = ELEMENTS[kind];
  if (kind === 'water') return pa(dropPath(x, y, s), e.c, ol(2)) + el(x - 2 * s, y + 1 * s, 1.5 * s, 2.5 * s, '#fff', ' opacity=".7"');
  if (kind === 'fire') return pa(flamePath(x, y, s), e.c, ol(2)) + pa(flamePath(x, y + 3 * s, s * 0.5), '#ffd23f');
  if (kind === 'thunder') return poly(boltPts(x, y, s), e.c, ol(2));
  return ci(x, y, 5 * s, e.c, ol(2));
}
// A plate under a piece, seen from above: a ring whose rim has the element's
// shape around it (smooth with drops, flame tongues, lightning teeth).
function plate(kind) {
  const e = ELEMENTS[kind];
  let rim = '';
  if (kind === 'water') {
    for (let i = 0; i < 8; i++) {
      const a = (i * Math.PI) / 4;
      rim += pa(dropPath(50 + Math.cos(a) * 44, 50 + Math.sin(a) * 44, 0.55), e.c, ol(1.5));
    }
  } else if (kind === 'fire') {
    rim = poly(star(50, 50, 50, 40, 12), e.c, ol(2)) + poly(star(50, 50, 44, 38, 12, -75), '#ffb347');
  } else if (kind === 'thunder') {
    rim = poly(star(50, 50, 50, 38, 16), e.c, ol(2));
  }
  return svg(rim + ci(50, 50, 40, e.d, ol(2)) + ci(50, 50, 33, e.c) + ci(50, 50, 27, shade(e.c, 0.55)) +
    (kind === 'none' ? '' : emblem(kind, 50, 50, 1.6)));
}

// --- enemies ----------------------------------------------------------------
// Bodies, eyes and extras combined so that no two of the twenty share a silhouette.
const BODY = {
  round: (c) => el(50, 62, 32, 30, c, ol()),
  tall: (c) => el(50, 56, 24, 38, c, ol()),
  box: (c) => pa('M20 40 Q20 26 34 26 H66 Q80 26 80 40 V84 Q80 94 70 94 H30 Q20 94 20 84Z', c, ol()),
  pear: (c) => pa('M50 20 Q66 20 68 44 Q86 62 80 80 Q74 96 50 96 Q26 96 20 80 Q14 62 32 44 Q34 20 50 20Z', c, ol()),
  jelly: (c) => pa('M16 80 Q14 30 50 26 Q86 30 84 80 Q78 92 72 82 Q66 94 60 82 Q54 94 48 82 Q42 94 36 82 Q30 94 24 82 Q20 92 16 80Z', c, ol()),
  spiky: (c) => poly(star(50, 60, 40, 28, 11), c, ol()) + ci(50, 60, 26, c),
  tri: (c) => pa('M50 14 Q56 14 60 24 L88 84 Q90 94 80 94 H20 Q10 94 12 84 L40 24 Q44 14 50 14Z', c, ol()),
  bean: (c) => pa('M30 30 Q50 18 70 30 Q88 44 78 70 Q70 96 46 94 Q20 92 18 66 Q16 42 30 30Z', c, ol()),
  worm: (c) => ci(28, 84, 12, c, ol()) + ci(46, 74, 14, c, ol()) + ci(60, 56, 17, c, ol()),
  ghost: (c) => pa('M22 94 L22 48 Q22 16 50 16 Q78 16 78 48 L78 94 L68 84 L58 94 L50 84 L42 94 L32 84Z', c, ol()),
};
const EYES = {
  two: (y) => eyes(40, 60, y, 7, -2),
  one: (y) => ci(50, y, 11, '#fff', ol(2)) + ci(47, y + 1, 6, '#1a1010') + ci(46, y - 2, 2, '#fff'),
  three: (y) => eyes(36, 64, y + 2, 5.5, -1.5) + ci(50, y - 8, 5.5, '#fff', ol(2)) + ci(49, y - 7.5, 3, '#1a1010'),
  angry: (y) => eyes(40, 60, y, 6.5, -2) + line(`M32 ${y - 10} L46 ${y - 5} M68 ${y - 10} L54 ${y - 5}`, INK, 3),
  sleepy: (y) => el(40, y, 7, 5, '#fff', ol(2)) + el(60, y, 7, 5, '#fff', ol(2)) + el(38, y + 1, 3, 2.6, '#1a1010') +
    el(58, y + 1, 3, 2.6, '#1a1010') + line(`M33 ${y - 2} H47 M53 ${y - 2} H67`, INK, 2.5),
};
const EXTRA = {
  horns: (c) => pa('M30 34 Q20 16 26 6 Q32 20 40 28Z', '#f3ead2', ol(2)) + pa('M70 34 Q80 16 74 6 Q68 20 60 28Z', '#f3ead2', ol(2)),
  antenna: () => line('M42 28 Q36 14 30 10 M58 28 Q64 14 70 10', INK, 2.5) + ci(30, 10, 4, '#ffd23f', ol(2)) + ci(70, 10, 4, '#ffd23f', ol(2)),
  wings: (c) => pa('M22 54 Q2 36 6 60 Q10 72 24 66Z', shade(c, 0.4), ol(2)) + pa('M78 54 Q98 36 94 60 Q90 72 76 66Z', shade(c, 0.4), ol(2)),
  teeth: () => pa('M36 76 H64 L60 84 L56 77 L52 85 L48 77 L44 85 L40 77Z', '#fff', ol(1.8)),
  fang: () => line('M38 74 Q50 82 62 74', INK, 2.5) + poly([[42, 76], [45, 76], [43.5, 83]], '#fff', ol(1.2)) + poly([[55, 76], [58, 76], [56.5, 83]], '#fff', ol(1.2)),
  spikes: (c) => [26, 40, 54, 68].map((x) => poly([[x - 6, 30], [x, 14], [x + 6, 30]], shade(c, -0.3), ol(2))).join(''),
  tongue: () => pa('M44 74 Q50 90 56 74Z', '#ff5a7a', ol(1.8)),
  tuft: (c) => pa('M40 22 Q44 6 50 18 Q56 4 60 22Z', shade(c, -0.3), ol(2)),
  shell: (c) => pa('M24 62 Q50 36 76 62 Q50 56 24 62Z', shade(c, -0.35), ol(2)) + line('M36 54 L40 62 M50 50 V60 M64 54 L60 62', INK, 1.5),
  mushroom: () => pa('M18 34 Q50 -6 82 34Z', '#e74c3c', ol(2.5)) + ci(38, 22, 4, '#fff') + ci(58, 18, 5, '#fff') + ci(70, 28, 3, '#fff'),
  leaf: () => pa('M50 24 Q42 6 58 2 Q60 18 50 24Z', '#5cb85c', ol(2)),
  tail: (c) => line('M78 84 Q96 80 92 62', shade(c, -0.3), 5) + poly([[92, 62], [86, 56], [98, 56]], shade(c, -0.3), ol(1.5)),
};
// [body, eyes, eye height, extras]
const ENEMIES = [
  ['round', 'two', 50, ['tuft', 'tongue']],
  ['tri', 'one', 56, ['fang']],
  ['box', 'angry', 52, ['horns', 'teeth']],
  ['jelly', 'two', 52, ['antenna']],
  ['tall', 'three', 40, ['fang']],
  ['pear', 'sleepy', 48, ['leaf', 'tongue']],
  ['spiky', 'angry', 58, ['teeth']],
  ['ghost', 'two', 44, ['fang']],
  ['bean', 'one', 50, ['wings']],
  ['worm', 'angry', 54, ['antenna']],
  ['round', 'three', 54, ['horns', 'fang']],
  ['tall', 'one', 42, ['mushroom']],
  ['box', 'sleepy', 52, ['antenna', 'tongue']],
  ['jelly', 'angry', 52, ['spikes']],
  ['pear', 'two', 50, ['wings', 'fang']],
  ['tri', 'three', 60, ['tail']],
  ['ghost', 'angry', 44, ['horns']],
  ['bean', 'sleepy', 52, ['shell']],
  ['spiky', 'one', 58, ['wings']],
  ['worm', 'two', 52, ['mushroom']],
];
function enemy(design, c) {
  const [body, eye, ey, extras] = design;
  const back = extras.filter((x) => ['wings', 'spikes', 'tail', 'horns'].includes(x));
  const front = extras.filter((x) => !back.includes(x));
  const headY = body === 'worm' ? 0 : 0;
  const eyeShift = body === 'worm' ? `<g transform="translate(10 0)">` : '<g>';
  return svg(el(50, 95, 30, 4, '#0003') + back.map((x) => EXTRA[x](c)).join('') + BODY[body](c) +
    el(40, 40 + headY, 10, 6, '#fff', ' opacity=".25"') + eyeShift + EYES[eye](ey) + front.map((x) => EXTRA[x](c)).join('') + '</g>');
}
// Bosses: bigger, heavier builds with armour or a cape; crowned by their head sprite.
const BOSSES = [
  ['round', 'angry', 50, ['horns', 'teeth'], 'cape'],
  ['tall', 'one', 40, ['spikes', 'fang'], 'armour'],
  ['box', 'three', 50, ['horns', 'teeth'], 'belt'],
  ['jelly', 'angry', 50, ['wings', 'fang'], 'cape'],
  ['pear', 'angry', 46, ['horns', 'tongue'], 'armour'],
  ['spiky', 'three', 56, ['teeth'], 'belt'],
  ['ghost', 'one', 42, ['horns'], 'cape'],
  ['bean', 'angry', 48, ['wings', 'teeth'], 'armour'],
  ['tri', 'angry', 60, ['spikes', 'fang'], 'belt'],
  ['round', 'three', 52, ['horns', 'wings', 'teeth'], 'cape'],
];
function boss(design, c) {
  const [body, eye, ey, extras, gear] = design;
  const g = gear === 'cape' ? pa('M18 40 Q50 30 82 40 L94 98 Q50 90 6 98Z', '#5b2c6f', ol())
    : '';
  const over = gear === 'armour' ? pa('M28 70 Q50 60 72 70 L70 90 Q50 96 30 90Z', '#8a9199', ol(2)) + ci(50, 78, 4, '#ffd23f', ol(1.5))
    : gear === 'belt' ? pa('M20 74 H80 V82 H20Z', '#4a2a18', ol(2)) + pa('M44 72 H56 V84 H44Z', '#ffd23f', ol(2)) : '';
  const back = extras.filter((x) => ['wings', 'spikes', 'tail', 'horns'].includes(x));
  const front = extras.filter((x) => !back.includes(x));
  return svg(el(50, 96, 40, 4, '#0004') + g + back.map((x) => EXTRA[x](c)).join('') + BODY[body](c) +
    el(40, 40, 10, 6, '#fff', ' opacity=".25"') + EYES[eye](ey) + front.map((x) => EXTRA[x](c)).join('') + over +
    pa('M20 60 Q14 70 18 80', 'none', ` stroke="${shade(c, -0.4)}" stroke-width="3"`));
}
function crown(gem) {
  return svg(pa('M12 84 L8 34 L30 56 L50 22 L70 56 L92 34 L88 84Z', '#ffcf33', ol(3.5)) +
    pa('M12 84 H88 V94 H12Z', '#e0a800', ol(3)) + ci(50, 22, 6, gem, ol(2)) + ci(8, 34, 5, gem, ol(2)) + ci(92, 34, 5, gem, ol(2)) +
    ci(30, 72, 5, gem, ol(2)) + ci(50, 70, 6, '#fff', ol(2)) + ci(70, 72, 5, gem, ol(2)) + pa('M20 64 L26 46', 'none', ' stroke="#fff8" stroke-width="3"'));
}

// --- board things, projectiles, effects ----------------------------------------
const rock = () => svg(pa('M14 64 Q8 40 26 26 Q42 10 62 16 Q86 22 90 46 Q94 70 76 84 Q54 96 32 88 Q16 80 14 64Z', '#8a8580', ol(3)) +
  pa('M24 40 Q40 22 60 24 Q50 30 46 40 Q34 38 24 40Z', '#b8b2ab') + line('M50 30 L44 50 L56 58 L50 74', INK, 2) +
  line('M70 40 L62 52', INK, 1.6));
const rockBroken = () => svg(pa('M4 70 Q2 50 18 40 L34 46 L28 62 L40 74 Q26 90 10 82Z', '#8a8580', ol(2.5)) +
  pa('M96 70 Q98 50 82 40 L66 46 L72 62 L60 74 Q74 90 90 82Z', '#8a8580', ol(2.5)) +
  pa('M40 20 L50 12 L60 22 L54 30 L44 28Z', '#a29c95', ol(2)) + poly([[30, 30], [34, 26], [36, 32]], '#a29c95', ol(1.5)) +
  poly([[70, 28], [74, 24], [76, 32]], '#a29c95', ol(1.5)) + poly(star(50, 56, 14, 6, 8), '#fff4b0', ' opacity=".9"'));
const base = () => svg(ci(50, 50, 48, '#3b2a1e', ol(2)) + ci(50, 50, 42, '#5a4330') + ci(50, 50, 34, '#6b523c'));
const gem = () => svg(poly([[50, 4], [86, 30], [50, 96], [14, 30]], '#d63cf0', ol(3)) + poly([[50, 4], [66, 30], [50, 96], [34, 30]], '#ea7dfc') +
  poly([[14, 30], [86, 30], [66, 30], [50, 4], [34, 30]], '#f7c2ff') + line('M14 30 H86', INK, 2) + poly([[40, 14], [46, 10], [42, 24]], '#fff'));
const arrow = () => svg(line('M50 96 V18', '#7a5230', 6) + poly([[50, 2], [62, 24], [38, 24]], '#d9d9d9', ol(2)) +
  poly([[50, 80], [64, 98], [50, 92], [36, 98]], '#e74c3c', ol(2)));
const shell = () => svg(ci(50, 50, 44, '#ff9a2e', ' opacity=".45"') + ci(50, 50, 30, '#2b2b2b', ol(3)) + ci(42, 42, 8, '#777'));
const bombPic = () => svg(line('M62 26 Q70 10 84 12', '#7a5230', 4) + poly(star(86, 10, 10, 4, 6), '#ffd23f') +
  ci(46, 58, 36, '#2b2b30', ol(3)) + pa('M58 22 h12 v12 h-12Z', '#555', ol(2)) + el(34, 44, 8, 5, '#fff', ' opacity=".35"'));
// Hit sparks by element, each with the element's shape.
function spark(kind) {
  const e = ELEMENTS[kind];
  if (kind === 'water') {
    let s = ci(50, 50, 22, e.c, ' opacity=".35"');
    for (let i = 0; i < 7; i++) {
      const a = (i * 2 * Math.PI) / 7;
      s += pa(dropPath(50 + Math.cos(a) * 30, 50 + Math.sin(a) * 30, 0.9), e.c, ol(1.5));
    }
    return svg(s + ci(50, 50, 12, '#dff0ff'));
  }
  if (kind === 'fire') {
    return svg(poly(star(50, 50, 48, 24, 9), '#ff8a2a', ' opacity=".8"') + pa(flamePath(50, 54, 3), e.c, ol(2)) + pa(flamePath(50, 60, 1.6), '#ffd23f'));
  }
  if (kind === 'thunder') {
    return svg(poly(star(50, 50, 50, 14, 8), '#fff6a0', ' opacity=".8"') + poly(boltPts(50, 50, 3.6), e.c, ol(2)));
  }
  return svg(poly(star(50, 50, 48, 18, 8), '#fff', ol(2)) + ci(50, 50, 10, '#ffe9a0'));
}
// Glows laid under a piece: healing (green with crosses), power (red with
// arrows), the shield bubble, the formation's ring.
function glow(inner, outer, marks) {
  return svg(`<defs><radialGradient id="g"><stop offset="0" stop-color="${inner}" stop-opacity=".9"/>` +
    `<stop offset=".7" stop-color="${outer}" stop-opacity=".45"/><stop offset="1" stop-color="${outer}" stop-opacity="0"/></radialGradient></defs>` +
    ci(50, 50, 50, 'url(#g)') + marks);
}
const cross = (x, y, s, c) => pa(`M${x - s} ${y - s * 3}h${s * 2}v${s * 2}h${s * 2}v${s * 2}h${-s * 2}v${s * 2}h${-s * 2}v${-s * 2}h${-s * 2}v${-s * 2}h${s * 2}Z`, c, ol(1.5));
const up = (x, y, s, c) => poly([[x, y - s * 3], [x + s * 2.5, y], [x + s, y], [x + s, y + s * 3], [x - s, y + s * 3], [x - s, y], [x - s * 2.5, y]], c, ol(1.5));
const heal = () => glow('#eaffea', '#3ddc6a', cross(50, 50, 5, '#3ddc6a') + cross(24, 36, 3, '#9af0b0') + cross(76, 62, 3, '#9af0b0'));
const power = () => glow('#fff0e0', '#ff4a2a', up(50, 52, 5, '#ff6a3a') + up(26, 40, 3, '#ffb08a') + up(74, 62, 3, '#ffb08a'));
const shield = () => svg(ci(50, 50, 44, '#59b4ff', ' opacity=".25"') + ci(50, 50, 44, 'none', ' stroke="#8fd0ff" stroke-width="5"') +
  pa('M30 26 Q44 14 60 18', 'none', ' stroke="#fff" stroke-width="5" stroke-linecap="round" opacity=".8"'));
const formationRing = (c) => svg(ci(50, 50, 42, 'none', ` stroke="${c}" stroke-width="10" opacity=".9"`) +
  poly(star(50, 50, 50, 42, 12), 'none', ` stroke="${c}" stroke-width="2"`));
const dizzy = () => svg([0, 1, 2, 3, 4].map((i) => {
  const a = (i * 2 * Math.PI) / 5;
  return poly(star(50 + Math.cos(a) * 36, 50 + Math.sin(a) * 36, 12, 5, 5), '#ffe14a', ol(1.5));
}).join(''));
const blast = () => svg(poly(star(50, 50, 50, 30, 12), '#ff6a1a', ol(2)) + poly(star(50, 50, 36, 20, 10, -70), '#ffb02e') + ci(50, 50, 14, '#fff3b0'));
const skillWave = () => svg(`<defs><radialGradient id="s"><stop offset="0" stop-color="#fff" stop-opacity=".0"/><stop offset=".6" stop-color="#b48cff" stop-opacity=".25"/>` +
  `<stop offset=".9" stop-color="#ffe14a" stop-opacity=".75"/><stop offset="1" stop-color="#ffe14a" stop-opacity="0"/></radialGradient></defs>` + ci(50, 50, 50, 'url(#s)') +
  poly(star(50, 50, 48, 20, 16), '#fff6c0', ' opacity=".35"'));
const sword = () => svg(poly([[50, 0], [60, 16], [58, 80], [42, 80], [40, 16]], '#e8ecf8', ol(2.5)) + pa('M30 80 H70 V86 H30Z', '#ffcf33', ol(2)) +
  pa('M46 86 H54 V100 H46Z', '#7a5230', ol(2)) + line('M50 10 V76', '#fff', 2));

// --- menus, cards, story -------------------------------------------------------
// Card faces: the animal's head and shoulders in a round window.
function portrait(animal, bg) {
  return svg(`<rect width="100" height="100" rx="10" fill="${bg}"/>` + ci(50, 56, 44, shade(bg, 0.25)) +
    `<g transform="translate(-8 2) scale(1.16)">${ANIMALS[animal]()}</g>`);
}
function towerPortrait(t, bg) {
  return svg(`<rect width="100" height="100" rx="10" fill="${bg}"/>` + `<g transform="translate(8 8) scale(.84)">${t()}</g>`);
}
// Landscapes for the hub, the missions, the story and the logo: sky, hills, a
// path, trees; the chapter scenes differ in light and ground.
function landscape({ sky1, sky2, hill1, hill2, ground, extra = '' }, w = 320, h = 180) {
  const trees = [[40, 112, 1], [78, 118, 0.8], [250, 110, 1.1], [284, 120, 0.8], [210, 124, 0.7]].map(([x, y, s]) =>
    `<g transform="translate(${x} ${y}) scale(${s})">${pa('M-3 0 h6 v14 h-6Z', '#6b4226')}${ci(0, -8, 14, hill2, ol(2))}${ci(-6, -14, 8, shade(hill2, 0.2))}</g>`).join('');
  return svg(`<defs><linearGradient id="k" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${sky1}"/><stop offset="1" stop-color="${sky2}"/></linearGradient></defs>` +
    `<rect width="${w}" height="${h}" fill="url(#k)"/>` + ci(262, 40, 18, '#fff6c8', ' opacity=".9"') +
    el(70, 40, 26, 8, '#fff', ' opacity=".7"') + el(180, 28, 34, 9, '#fff', ' opacity=".6"') + extra +
    pa(`M0 120 Q60 70 130 104 Q200 64 260 98 Q300 80 ${w} 96 V${h} H0Z`, hill1) +
    pa(`M0 140 Q80 110 160 134 Q240 112 ${w} 130 V${h} H0Z`, ground) +
    pa(`M130 ${h} Q150 150 170 140 Q200 132 190 ${h}Z`, '#e9d29a', ' opacity=".8"') + trees, `0 0 ${w} ${h}`);
}
const CHAPTERS = {
  meadow: { sky1: '#7ec8f2', sky2: '#d8f1ff', hill1: '#7cc46a', hill2: '#3f8f45', ground: '#5fae52' },
  forest: { sky1: '#5aa08a', sky2: '#c8ecd6', hill1: '#3f7d4a', hill2: '#24603a', ground: '#356b3c' },
  canyon: { sky1: '#f0a060', sky2: '#ffe0b0', hill1: '#c8703a', hill2: '#8f5a2a', ground: '#b0602e' },
  plateau: { sky1: '#8aa6d8', sky2: '#e6ecff', hill1: '#a0a8b8', hill2: '#58806a', ground: '#8c9a7a' },
  sanctum: { sky1: '#3a2a6a', sky2: '#9a7ad0', hill1: '#5a4a8a', hill2: '#3a6a5a', ground: '#4a3a6a',
    extra: pa('M150 100 L160 40 L170 100Z', '#ffe9a0', ' opacity=".8"') },
};
// Round icons for the menus' buttons.
const ICONS = {
  coin: svg(ci(50, 50, 44, '#ffc21a', ol(4)) + ci(50, 50, 32, '#ffd95a') + pa('M44 30 h12 v40 h-12Z', '#e09a00')),
  diamond: svg(poly([[50, 8], [90, 38], [50, 94], [10, 38]], '#4fd8ff', ol(4)) + poly([[10, 38], [90, 38], [50, 8]], '#a8ecff') + line('M10 38 H90', INK, 2)),
  chest: svg(pa('M10 44 H90 V90 H10Z', '#a0522d', ol(4)) + pa('M10 44 Q10 14 50 14 Q90 14 90 44Z', '#c46a36', ol(4)) +
    pa('M10 50 H90 V58 H10Z', '#ffcf33', ol(2)) + pa('M42 46 H58 V68 H42Z', '#ffcf33', ol(3)) + ci(50, 56, 3, INK)),
  chestOpen: svg(`<defs><radialGradient id="o"><stop offset="0" stop-color="#fff8c0"/><stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient></defs>` +
    ci(50, 40, 46, 'url(#o)') + pa('M10 50 H90 V92 H10Z', '#a0522d', ol(4)) + pa('M14 50 L24 12 Q50 2 76 12 L86 50Z', '#c46a36', ol(3)) +
    pa('M10 54 H90 V62 H10Z', '#ffcf33', ol(2)) + ci(36, 46, 8, '#ffc21a', ol(2)) + ci(56, 44, 8, '#ffc21a', ol(2)) +
    poly([[66, 36], [76, 44], [66, 54], [56, 44]], '#4fd8ff', ol(2))),
  setting: svg(poly(star(50, 50, 44, 34, 8), '#9aa3ad', ol(4)) + ci(50, 50, 14, '#3a3a44', ol(3))),
  stamina: svg(poly(boltPts(50, 50, 3.6), '#ffd23f', ol(4))),
  heart: svg(pa('M50 88 Q8 58 12 32 Q18 10 40 16 Q48 20 50 28 Q52 20 60 16 Q82 10 88 32 Q92 58 50 88Z', '#ff4a6a', ol(4)) + el(32, 32, 8, 5, '#fff', ' opacity=".5"')),
  star: svg(poly(star(50, 52, 46, 20, 5), '#ffd23f', ol(4))),
  skill: svg(poly(star(50, 50, 46, 30, 8), '#b48cff', ol(4)) + poly(boltPts(50, 50, 2.6), '#fff6c0', ol(2))),
};

// --- write everything -----------------------------------------------------------
const files = new Map();
const put = (rel, text) => files.set(rel, text);
const KINDS = [['pawn', 'mouse'], ['cannon', 'monkey'], ['chariot', 'rhino'], ['horse', 'horse'], ['premier', 'elephant'],
  ['sergeant', 'panda'], ['general', 'lion']];
const CARD_BG = { pawn: '#d9c7a7', cannon: '#e0b98c', chariot: '#b8c2c8', horse: '#d8b48a', premier: '#c2cfe0', sergeant: '#cfe3c6', general: '#f0d28a' };
for (const [kind, animal] of KINDS) {
  put(`pieces/${kind}.svg`, svg(ANIMALS[animal]()));
  put(`cards/${kind}.svg`, portrait(animal, CARD_BG[kind]));
}
put('pieces/defense-tower.svg', svg(defenseTower()));
put('pieces/attack-tower.svg', svg(attackTower()));
put('cards/defense-tower.svg', towerPortrait(defenseTower, '#b9c6d6'));
put('cards/attack-tower.svg', towerPortrait(attackTower, '#e3c2a0'));
for (const k of Object.keys(ELEMENTS)) {
  put(`elements/plate-${k}.svg`, plate(k));
  put(`elements/${k}.svg`, svg(emblem(k, 50, 50, 3.6)));
  put(`effects/hit-${k}.svg`, spark(k));
}
const ENEMY_COLORS = ['#8BC34A', '#9C27B0', '#FF9800', '#795548', '#607D8B', '#E91E63', '#3F51B5', '#009688', '#CDDC39', '#F44336'];
ENEMIES.forEach((s, i) => put(`enemies/enemy${String(i + 1).padStart(3, '0')}.svg`, enemy(s, ENEMY_COLORS[i % 10])));
BOSSES.forEach((s, i) => {
  put(`enemies/boss${i + 1}.svg`, boss(s, ENEMY_COLORS[i]));
  put(`enemies/crown${i + 1}.svg`, crown(['#e74c3c', '#3b8bef', '#2ecc71', '#9b59b6', '#f39c12', '#1abc9c', '#e84393', '#34495e', '#d35400', '#16a085'][i]));
});
put('board/rock.svg', rock());
put('board/rock-broken.svg', rockBroken());
put('board/base.svg', base());
put('board/gem.svg', gem());
put('projectiles/arrow.svg', arrow());
put('projectiles/shell.svg', shell());
put('projectiles/bomb.svg', bombPic());
put('effects/blast.svg', blast());
put('effects/heal.svg', heal());
put('effects/power.svg', power());
put('effects/shield.svg', shield());
put('effects/dizzy.svg', dizzy());
put('effects/skill.svg', skillWave());
put('effects/sword.svg', sword());
for (const [name, c] of [['attack-down', '#4a90ff'], ['add-hp', '#3ddc6a'], ['add-attack', '#ff4a3a'], ['critical', '#ffd23f'],
  ['fire', '#ff7a2a'], ['thunder', '#fff04a']]) put(`effects/formation-${name}.svg`, formationRing(c));
for (const [name, design] of Object.entries(CHAPTERS)) put(`scenes/${name}.svg`, landscape(design));
put('scenes/hub.svg', landscape({ ...CHAPTERS.meadow, extra: defenseTowerAt(236, 56) }));
put('scenes/missions.svg', landscape({ ...CHAPTERS.plateau, extra: pa('M40 150 Q120 120 160 140 T300 110', 'none', ' stroke="#fff8" stroke-width="4" stroke-dasharray="6 8"') }));
// Story speakers: the animal's bust in a round light, named as the story names them.
for (const [name, animal] of [['general', 'lion'], ['pawn', 'mouse'], ['horse', 'horse']]) {
  put(`story/${name}.svg`, svg(ci(50, 54, 46, '#fff3d6', ' opacity=".85"') + `<g transform="translate(-10 -2) scale(1.2)">${ANIMALS[animal]()}</g>`));
}
put('logo.svg', svg(ci(50, 50, 48, '#c0392b', ol(3)) + ci(50, 50, 40, '#f9e7c4') + `<g transform="translate(14 18) scale(.72)">${ANIMALS.lion()}</g>` +
  `<g transform="translate(50 62) scale(.42)">${gem().replace(/<\/?svg[^>]*>/g, '')}</g>`));
// The battle's reward panel: a wooden board with a carved frame and a warm glow.
put('ui/chest-panel.svg', svg(`<defs><radialGradient id="w" cx=".5" cy=".45" r=".6"><stop offset="0" stop-color="#8a5a32"/>` +
  `<stop offset="1" stop-color="#4a2c16"/></radialGradient></defs>` +
  `<rect x="8" y="8" width="984" height="684" rx="48" fill="url(#w)" stroke="${INK}" stroke-width="14"/>` +
  `<rect x="44" y="44" width="912" height="612" rx="30" fill="none" stroke="#d9a860" stroke-width="8" opacity=".8"/>` +
  [70, 930].map((x) => [70, 630].map((y) => ci(x, y, 16, '#ffcf33', ol(4))).join('')).join('') +
  line('M120 200 Q500 170 880 200 M120 360 Q500 330 880 360 M120 520 Q500 490 880 520', '#3a2212', 4), '0 0 1000 700'));
// The hub's buttons: a golden plate with the button's icon above its label.
const swords = () => line('M-22 22 L22 -22 M22 22 L-22 -22', '#e8ecf8', 9) + line('M-22 22 L22 -22 M22 22 L-22 -22', INK, 2) +
  line('M-28 16 L-16 28 M28 16 L16 28', '#7a5230', 7);
const HUB_ICONS = {
  war: swords(),
  news: pa('M-26 -20 H26 V24 H-26Z', '#fff8e6', ol(3)) + line('M-18 -8 H18 M-18 2 H18 M-18 12 H8', INK, 3),
  video: pa('M-30 -20 H20 V20 H-30Z', '#3a3a44', ol(3)) + poly([[20, -6], [34, -16], [34, 16], [20, 6]], '#3a3a44', ol(3)) + poly([[-14, -10], [4, 0], [-14, 10]], '#ffcf33'),
  shop: pa('M-28 -6 H28 L22 26 H-22Z', '#c46a36', ol(3)) + pa('M-14 -6 Q-14 -28 0 -28 Q14 -28 14 -6', 'none', ` stroke="${INK}" stroke-width="4"`) + ci(0, 10, 7, '#ffcf33', ol(2)),
  rank: poly(star(0, -2, 30, 13, 5), '#ffcf33', ol(3)) + pa('M-12 24 H12 V32 H-12Z', '#c0392b', ol(2)),
  leaderboard: pa('M-30 4 H-10 V30 H-30Z', '#b9c6d6', ol(3)) + pa('M-10 -18 H10 V30 H-10Z', '#ffcf33', ol(3)) + pa('M10 -4 H30 V30 H10Z', '#e0a070', ol(3)),
  // Two animal heads side by side, the team.
  team: ci(-13, 6, 17, '#e0a070', ol(3)) + ci(-25, -10, 6, '#e0a070', ol(2)) + ci(-1, -10, 6, '#e0a070', ol(2)) +
    ci(14, 4, 19, '#b9c6d6', ol(3)) + ci(2, -14, 7, '#b9c6d6', ol(2)) + ci(26, -14, 7, '#b9c6d6', ol(2)) +
    ci(-18, 4, 2.5, INK) + ci(-8, 4, 2.5, INK) + ci(9, 2, 2.5, INK) + ci(19, 2, 2.5, INK),
  reward: pa('M-26 -8 H26 V28 H-26Z', '#e74c3c', ol(3)) + pa('M-4 -8 H4 V28 H-4Z', '#ffcf33') + pa('M-30 -16 H30 V-6 H-30Z', '#c0392b', ol(3)) +
    pa('M0 -16 Q-20 -36 -22 -22 Q-20 -14 0 -16 Q20 -14 22 -22 Q20 -36 0 -16Z', '#ffcf33', ol(2)),
};
for (const [name, icon] of Object.entries(HUB_ICONS)) {
  put(`ui/hub-${name}.svg`, svg(`<rect x="6" y="6" width="408" height="248" rx="36" fill="#e8b04a" stroke="${INK}" stroke-width="8"/>` +
    `<rect x="20" y="18" width="380" height="70" rx="28" fill="#fff" opacity=".18"/>` +
    ci(210, 46, 34, '#fff3d6', ol(4)) + `<g transform="translate(210 46) scale(.78)">${icon}</g>`, '0 0 420 260'));
}
for (const [name, text] of Object.entries(ICONS)) put(`icons/${name}.svg`, text);
function defenseTowerAt(x, y) { return `<g transform="translate(${x} ${y}) scale(.5)">${defenseTower()}</g>`; }

let total = 0;
for (const [rel, text] of files) {
  const p = join(outDir, rel);
  mkdirSync(dirname(p), { recursive: true });
  writeFileSync(p, text);
  total += text.length;
}
console.log(`make-art: ${files.size} pictures, ${total} bytes, in ${outDir}`);
