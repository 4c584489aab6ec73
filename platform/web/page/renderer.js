// Draws the engine's per-frame draw list on a 2D canvas, crisp at the device
// pixel ratio. Sprites are drawn from their content descriptors (a shape, a
// colour, an optional picture and label); world items come already projected by
// the game's camera. The art's pictures (content/art) are vector files; art.js
// rasterises them per size and moves what stands on the board with its clip.
import { PictureCache, motion } from './art.js';
import { StillLayer } from './still.js';

const FONT_STACK = '"WenQuanYi Micro Hei", "Noto Sans CJK TC", "PingFang TC", "Microsoft JhengHei", ' +
  '"Heiti TC", sans-serif, "Noto Color Emoji", "Apple Color Emoji"';
const BACKGROUND = '#1b1410';
const KNOWN_SHAPES = new Set(['rect', 'circle', 'ring', 'disc', 'diamond', 'gem', 'triangle', 'star', 'blob',
  'roundrect', 'panel', 'titled', 'button', 'crown', 'none']);
// Hit sparks: where one shows, the enemy under it flashes and is knocked back.
const HIT_SPARKS = new Set(['Effect/Look/None', 'Effect/Look/Fire', 'Effect/Look/Water', 'Effect/Look/Thunder']);
// Pictures laid on the board that pulse or turn with the frame.
const PULSING = /effects\/(heal|power|shield|formation|dizzy|skill)/;
// Status tints of an enemy's picture by its material: slowed (water), burning (fire).
const STATUS_TINT = { water: [0.35, 0.62, 1, 0.42], fire: [1, 0.42, 0.12, 0.34] };
const FLASH_TINT = [1, 1, 1, 0.5];
// Frames between steps of an enemy's status marks.
const MARK_FRAMES = 5;
// A text's box and size, gathered to name its layout.
const INTERFACE_NUMBERS = new Float64Array(8);
// Interface items that move with the frame: the chest, its opening and the critical hit's burst.
const INTERFACE_MOVING = new Set(['Battle/UI/Case', 'Battle/UI/CaseOpen', 'Battle/UI/CriticalText']);
const FORMATION_GLOW = {
  AttackDownFormation: 'art/effects/formation-attack-down.svg', AddHpFormation: 'art/effects/formation-add-hp.svg',
  AddAttackFormation: 'art/effects/formation-add-attack.svg', CriticalFormation: 'art/effects/formation-critical.svg',
  FireFormation: 'art/effects/formation-fire.svg', ThunderFormation: 'art/effects/formation-thunder.svg',
};

// The canvas's pixels per CSS pixel. Dense phone screens (three device pixels
// to one) draw at two: a battle field's frame then costs less than half on a
// device without a GPU, and at that density the difference does not show.
const MAX_DENSE_PIXELS = 2.4e6;
export function backingRatio(cssW, cssH, dpr) {
  return dpr > 2 && cssW * cssH * dpr * dpr > MAX_DENSE_PIXELS ? 2 : dpr;
}

function rgba(c, mul) {
  const r = c[0] * (mul ? mul[0] : 1), g = c[1] * (mul ? mul[1] : 1);
  const b = c[2] * (mul ? mul[2] : 1), a = c[3] * (mul ? mul[3] : 1);
  return `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a.toFixed(3)})`;
}
function darker(c, k) { return [c[0] * k, c[1] * k, c[2] * k, c[3]]; }
function lighter(c, k) { return [c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3]]; }
function mulColor(a, b) { return [a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]]; }
function mixColor(a, b, k) {
  return [a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, a[2] + (b[2] - a[2]) * k, a[3]];
}
function isWhite(c) { return c[0] > 0.99 && c[1] > 0.99 && c[2] > 0.99; }
function luminance(c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }
// Label ink that reads on a fill: dark on light fills, white on dark ones.
function inkOn(c) { return luminance(c) > 0.6 ? [0.11, 0.08, 0.06, c[3]] : [1, 1, 1, c[3]]; }

// An exact name for a few lists of numbers: each number's bits as four UTF-16
// code units. Equal numbers give equal names, as printing them would, at a
// fraction of the cost of printing them in decimal (a frame names every item).
const NAME_NUMBERS = new Float64Array(32);
const NAME_UNITS = new Uint16Array(NAME_NUMBERS.buffer);
export function numbersName(...lists) {
  let n = 0;
  for (const list of lists) for (let i = 0; i < list.length && n < 32; i++) NAME_NUMBERS[n++] = list[i];
  return String.fromCharCode.apply(null, NAME_UNITS.subarray(0, n * 4));
}

// An interface item's numbers (its box, font, anchor and colour) gathered into out.
function interfaceNumbers(it, out) {
  out[0] = it.x; out[1] = it.y; out[2] = it.w; out[3] = it.h; out[4] = it.f; out[5] = it.fm; out[6] = it.fs; out[7] = it.al;
  for (let i = 0; i < 4; i++) out[8 + i] = it.c[i];
  return out;
}
const ITEM_NUMBERS = new Float64Array(12);
// Whether an interface item is the one a kept entry was made for.
function sameInterface(e, it) {
  if (e.k !== it.k || e.d !== it.d || e.t !== it.t) return false;
  // A field the item leaves out is NaN in both, and the same as itself.
  const n = e.numbers, m = interfaceNumbers(it, ITEM_NUMBERS);
  for (let i = 0; i < 12; i++) if (n[i] !== m[i] && (n[i] === n[i] || m[i] === m[i])) return false;
  return true;
}

// The element a plate's picture stands for ('water', 'none' ...), or null
// when the picture is not a plate's.
const PLATES = new Map();
function plateElement(image) {
  let el = PLATES.get(image);
  if (el === undefined) {
    const m = /elements\/plate-(\w+)\.svg$/.exec(image || '');
    PLATES.set(image, (el = m ? m[1] : null));
  }
  return el;
}

// Whether a thing laid flat is the one a kept entry was made for: the same
// sprite, material, colour and footprint.
function sameFlat(e, it) {
  if (e.d !== it.d || e.m !== it.m) return false;
  const n = e.numbers, c = it.c, p = it.p;
  for (let i = 0; i < 4; i++) if (n[i] !== c[i]) return false;
  for (let i = 0; i < 8; i++) if (n[4 + i] !== p[i]) return false;
  return true;
}

// What a sprite and material make of a standing item, worked out once per pair
// (a frame asks it of every item): whether it is an enemy's (or boss's) figure
// and its body, drawn over the characters (an effect or a projectile), a hit
// spark, a swelling blast, and the status its material shows.
function kindOf(path, materialPath, image) {
  return {
    enemy: /^(Enemy|Boss)\/Model\//.test(path),
    body: /Body$/.test(path),
    effect: /^(Effect|Chess\/(Arrow|Shell))|Enemy\/Bomb/.test(path),
    spark: HIT_SPARKS.has(path),
    blast: /blast/.test(image || ''),
    water: /Water/.test(materialPath),
    fire: /Fire/.test(materialPath),
  };
}

export class Renderer {
  constructor(canvas, bridge, media, warn) {
    this.media = media || new Set();
    this.warn = warn || (() => {});
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.screenCtx = this.ctx;
    this.bridge = bridge;
    this.dpr = 1;
    this.w = 1;
    this.h = 1;
    this.sprites = new Map();
    this.materials = new Map();
    this.looks = new Map();     // sprite path -> material path -> what they give
    this.layouts = new Map();   // text layouts by text, box, size and anchor
    this.images = new Map();
    this.ready = new Map();     // pictures loaded (or made), by file
    this.ground = new StillLayer(true);   // the board and what lies still on it
    this.panel = new StillLayer(false);   // the interface's still parts
    this.cache = new Map();
    this.pictures = new PictureCache();
    this.keptEntries = new Map();  // what each frame worked out per item, by kind (see kept)
    this.frame = 0;
    this.hits = [];
    this.plates = [];
    this.held = null;          // a list the page paints instead of the game's (automation)
    this.formation = null;     // the glow under the pieces while a formation holds
    this.chestOpenedAt = -1;   // frame the open chest was first drawn
    this.skillSeenAt = -1;     // frame a team skill's banner was first drawn
  }

  // A shape (with its label) drawn once into a canvas of its own at its size in
  // device pixels and reused while look and size stay the same: a crowded field
  // then costs one image copy per item instead of paths and texts.
  // Shapes laid on the board come in sizes in steps of about 9% (drawn scaled
  // to the exact size), so things that move in depth reuse a few pictures
  // instead of making one per frame; upright ones (exact) are made at their
  // size in whole device pixels and copied unscaled, which costs a browser
  // without a GPU a fraction of a resampled copy.
  cachedShape(look, wPx, hPx, world, exact = false) {
    const step = exact ? (v) => Math.max(2, Math.round(v))
      : (v) => Math.max(2, Math.ceil(2 ** (Math.ceil(Math.log2(Math.max(1, v)) * 8) / 8)));
    const w = step(wPx), h = step(hPx);
    if (w * h > 768 * 768) return null;
    const c = look.color, e = look.edge;
    // Colours in hundredths: a fade does not make a picture per frame.
    const q = (v) => Math.round(v * 100);
    const key = `${look.shape}|${q(c[0])},${q(c[1])},${q(c[2])},${q(c[3])}|${look.label}|` +
      `${e ? `${q(e[0])},${q(e[1])},${q(e[2])},${q(e[3])}` : ''}|${w}x${h}|${world ? 1 : 0}${exact ? 'x' : ''}|` +
      `${Math.round(this.h * this.dpr)}`;
    let canvas = this.cache.get(key);
    if (!canvas) {
      if (this.cache.size >= 800) this.cache.clear();
      canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const saved = this.ctx;
      this.ctx = canvas.getContext('2d');
      try { this.shape(look, 0, 0, w, h, world); } finally { this.ctx = saved; }
      this.cache.set(key, canvas);
    }
    return canvas;
  }
  // The label of a shape laid on the board (bw wide, drawn by the scales kx,
  // ky), made once into a canvas with room around it and centred on the shape.
  cachedLabel(look, bw, kx, ky) {
    const c = look.color;
    const key = `label|${look.label}|${look.shape === 'disc' ? 1 : 0}|${c[0].toFixed(2)},${c[1].toFixed(2)},${c[2].toFixed(2)},${c[3].toFixed(2)}|` +
      `${Math.round(bw * kx)}x${Math.round(bw * ky)}`;
    let canvas = this.cache.get(key);
    if (!canvas) {
      if (this.cache.size >= 800) this.cache.clear();
      canvas = document.createElement('canvas');
      canvas.width = Math.max(2, Math.round(bw * kx * 1.5));
      canvas.height = Math.max(2, Math.round(bw * ky * 1.5));
      const saved = this.ctx;
      this.ctx = canvas.getContext('2d');
      try {
        this.ctx.setTransform(kx, 0, 0, ky, canvas.width / 2, canvas.height / 2);
        if (look.shape === 'disc') this.discLabel(look.label, 0, 0, bw, bw, c);
        else this.label(look.label, 0, 0, bw * 0.8, bw * 0.8, inkOn(c));
      } finally { this.ctx = saved; }
      this.cache.set(key, canvas);
    }
    return canvas;
  }
  worthCaching(look) {
    return !this.picture(look.image) && (look.shape !== 'rect' || !!look.label);
  }

  // The current transform when it only scales and moves (no turn, slant or
  // flip), else null.
  upright() {
    const m = this.ctx.getTransform();
    return m.b === 0 && m.c === 0 && m.a > 0 && m.d > 0 ? m : null;
  }

  // A canvas made at the device-pixel size of the box (X, Y, W, H) copied
  // onto it by whole pixels, without the current transform.
  blit(canvas, X, Y, W, H) {
    const ctx = this.ctx;
    const m = ctx.getTransform();
    this.copy(canvas, X, Y, W, H);
    ctx.setTransform(m);
  }
  // The same, leaving the transform at none.
  copy(canvas, X, Y, W, H) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(canvas, Math.round(X + (W - canvas.width) / 2), Math.round(Y + (H - canvas.height) / 2));
  }

  resize(cssW, cssH, dpr) {
    this.w = cssW; this.h = cssH; this.dpr = dpr;
    this.canvas.width = Math.round(cssW * dpr);
    this.canvas.height = Math.round(cssH * dpr);
    this.canvas.style.width = `${cssW}px`;
    this.canvas.style.height = `${cssH}px`;
  }

  sprite(path) {
    if (!path) return null;
    if (!this.sprites.has(path)) {
      const d = this.bridge.withStrings([path], (p) => this.bridge.json(this.bridge.m._gg_sprite(p)));
      // Drawn as a plain rectangle in its colour; said once, for the art's owners.
      if (!d) this.warn(`no sprite descriptor for "${path}"`);
      this.sprites.set(path, d);
    }
    return this.sprites.get(path);
  }
  material(path) {
    if (!path) return null;
    if (!this.materials.has(path)) {
      const d = this.bridge.withStrings([path], (p) => this.bridge.json(this.bridge.m._gg_material(p)));
      this.materials.set(path, d);
    }
    return this.materials.get(path);
  }
  picture(file) {
    if (!file) return null;
    const ready = this.ready.get(file);
    if (ready) return ready;
    let found = null;
    if (file.startsWith('picture:')) {
      found = this.madePicture(file.slice(8));
    } else if (this.media.has(file)) {
      let img = this.images.get(file);
      if (!img) {
        img = new Image();
        img.src = `content/${file}`;
        this.images.set(file, img);
      }
      found = img.complete && img.naturalWidth > 0 ? img : null;
    }
    if (found) this.ready.set(file, found);
    return found;
  }

  // A picture made in the game (a news item's image): its PNG or JPEG file,
  // copied once out of the game's memory and decoded by the browser (null until
  // it is), or the RGBA pixels the game decoded, copied into a canvas.
  madePicture(path) {
    const key = `picture:${path}`;
    if (this.images.has(key)) return this.images.get(key);
    let canvas = null;
    const size = this.bridge.withStrings([path], (p) => this.bridge.json(this.bridge.m._gg_picture(p)));
    const sized = size && size.w > 0 && size.h > 0;
    if (sized && size.file > 0) {
      const ptr = this.bridge.withStrings([path], (p) => this.bridge.m._gg_picture_file(p));
      if (ptr) {
        const file = new Blob([this.bridge.m.HEAPU8.slice(ptr, ptr + size.file)]);
        createImageBitmap(file).then((bitmap) => {
          const decoded = document.createElement('canvas');
          decoded.width = bitmap.width;
          decoded.height = bitmap.height;
          decoded.getContext('2d').drawImage(bitmap, 0, 0);
          bitmap.close();
          this.images.set(key, decoded);
        }, () => {});  // a file the browser cannot decode stays undrawn
      }
    } else if (sized) {
      const ptr = this.bridge.withStrings([path], (p) => this.bridge.m._gg_picture_pixels(p));
      if (ptr) {
        const bytes = new Uint8ClampedArray(this.bridge.m.HEAPU8.buffer, ptr, size.w * size.h * 4);
        canvas = document.createElement('canvas');
        canvas.width = size.w;
        canvas.height = size.h;
        canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(bytes), size.w, size.h), 0, 0);
      }
    }
    this.images.set(key, canvas);
    return canvas;
  }

  draw(list) {
    const ctx = this.ctx;
    const dpr = this.dpr;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    // The engine lays out in its own screen size; scale when the page has moved on.
    const sx = (this.w / (list.w || this.w)) * dpr;
    const sy = (this.h / (list.h || this.h)) * dpr;
    this.frame = list.frame || 0;
    // Standing things (and pieces, which stand up from their discs) are drawn
    // after everything flat, from the far side to the near one; effects and
    // projectiles over the characters.
    const standing = [];
    this.hits = [];
    let skill = false;
    const formation = list.ui.find((it) => /^Battle\/UI\/\w+Formation$/.test(it.d || '') && it.c[3] > 0);
    this.formation = formation ? FORMATION_GLOW[formation.d.slice(10)] || null : null;
    if (!list.ui.some((it) => it.d === 'Battle/UI/CaseOpen')) this.chestOpenedAt = -1;
    else if (this.chestOpenedAt < 0) this.chestOpenedAt = this.frame;
    for (const it of list.world) {
      if (HIT_SPARKS.has(it.d) && !it.flat) this.hits.push({ x: it.cx, y: it.cy + it.sh / 2, r: it.sw });
      if (it.d === 'Effect/Look/Skill') skill = true;
    }
    // What lies flat is drawn at once, in order, except pieces (they stand up
    // from their discs later); what of it stays still is the ground layer.
    // The element plates under the pieces: each piece wears its element's
    // emblem as a badge too, so colour and shape both tell it.
    this.plates = [];
    const flat = [], things = [];
    const memo = this.kept('flat', `${sx}|${sy}`);
    let j = 0;
    for (const it of list.world) {
      if (!it.flat) continue;
      let e = memo[j];
      if (!e || !sameFlat(e, it) || (e.image && !e.ready && this.picture(e.image))) memo[j] = e = this.flatEntry(it, sx, sy);
      j++;
      if (e.plate) {
        const same = this.plates.find((q) => Math.hypot(q.x - e.plate.x, q.y - e.plate.y) < 4);
        if (!same) this.plates.push({ ...e.plate });
        else if (e.plate.el !== 'none') same.el = e.plate.el;
      }
      if (!e.thing) continue;
      flat.push(it);
      things.push(e.pulsing ? { ...e.thing, key: `${e.thing.key}|${this.frame}` } : e.thing);
    }
    memo.length = j;
    const size = `${this.canvas.width}x${this.canvas.height}|${sx}|${sy}`;
    const plan = this.ground.plan(things, size);
    if (plan.make) {
      this.ctx = this.ground.target(this.canvas.width, this.canvas.height);
      try {
        this.ctx.fillStyle = BACKGROUND;
        this.ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
        for (const i of plan.held) this.drawWorld(flat[i], sx, sy, standing);
      } finally { this.ctx = ctx; }
    }
    if (plan.held.size) {
      this.ground.copyTo(ctx);
    } else {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillStyle = BACKGROUND;
      ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    }
    const held = new Set([...plan.held].map((i) => flat[i]));
    for (const it of list.world) if (!held.has(it)) this.drawWorld(it, sx, sy, standing);
    standing.sort((a, b) => a.layer - b.layer || a.y - b.y);
    for (const s of standing) {
      if (s.piece) this.drawPiece(s.it, s.look, s.piece.cx, s.piece.base, s.piece.bw, sx, sy);
      else this.drawStanding(s.it, s.look, sx, sy);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // A team skill: its banner (or its effect on the board) sets off the
    // full-screen flash, strongest as it starts.
    if (list.ui.some((it) => /^Battle\/UI\/Skill(Banner|Name\d)$/.test(it.d || '') && it.c[3] > 0)) skill = true;
    if (!skill) this.skillSeenAt = -1;
    else {
      if (this.skillSeenAt < 0) this.skillSeenAt = this.frame;
      this.skillFlash(Math.max(0.25, 1 - (this.frame - this.skillSeenAt) / 45));
    }
    this.drawInterface(list.ui, sx, sy, size);
  }

  // What the frame needs of each thing laid flat, kept by its place in the
  // list while the thing stays the same (most of the board does, frame after
  // frame): whether it is a plate (and its element), and its name and box for
  // the ground layer (none for a piece, drawn standing).
  // The entries kept for one kind of item, started over when the scale (or
  // anything else they were worked out for) changes.
  kept(kind, scale) {
    let k = this.keptEntries.get(kind);
    if (!k || k.scale !== scale) this.keptEntries.set(kind, (k = { scale, entries: [] }));
    return k.entries;
  }
  flatEntry(it, sx, sy) {
    const look = this.look(it.d, it.c, it.m);
    const img = this.picture(look.image);
    const p = it.p;
    const cx = (p[0] + p[2] + p[4] + p[6]) / 4, cy = (p[1] + p[3] + p[5] + p[7]) / 4;
    const el = plateElement(look.image);
    const numbers = new Float64Array(12);
    for (let i = 0; i < 4; i++) numbers[i] = it.c[i];
    for (let i = 0; i < 8; i++) numbers[4 + i] = p[i];
    const e = { d: it.d, m: it.m, numbers, image: look.image, ready: !!img,
      plate: el ? { x: cx, y: cy, el } : null, thing: null, pulsing: false };
    if (look.shape === 'disc' && img) return e;
    const pulsing = !!img && PULSING.test(look.image);
    // A flat thing draws within its footprint, except a label (upright, as
    // wide as the footprint) and pulsing or turning pictures (up to three
    // times as far from the middle).
    const k = pulsing ? 3 : 1;
    const outline = [];
    for (let q = 0; q < 8; q += 2) outline.push((cx + (p[q] - cx) * k) * sx, (cy + (p[q + 1] - cy) * k) * sy);
    const xs = [outline[0], outline[2], outline[4], outline[6]], ys = [outline[1], outline[3], outline[5], outline[7]];
    let box = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
    if (look.label) {
      const half = (box[2] - box[0]) * 0.75;
      box = [cx * sx - half, cy * sy - half, cx * sx + half, cy * sy + half];
    }
    e.pulsing = pulsing;
    e.thing = { key: `${it.d}|${it.m}|${numbersName(numbers)}|${img ? 1 : 0}`, box, outline: look.label ? null : outline };
    return e;
  }

  // The interface over the field; its still parts come from their layer.
  drawInterface(items, sx, sy, size) {
    const ctx = this.ctx;
    // Named and boxed again only where an item changed since the last frame.
    const memo = this.kept('interface', `${sx}|${sy}|${this.w}|${this.dpr}`);
    const things = items.map((it, i) => {
      let e = memo[i];
      // A picture that arrives later (a file still loading, a news picture the
      // browser is decoding) gives the item a new name, so a layer holding it is made again.
      if (!e || !sameInterface(e, it) || (e.image && !e.ready && this.picture(e.image))) {
        const numbers = interfaceNumbers(it, new Float64Array(12));
        const image = it.k !== 't' && it.d ? this.look(it.d, it.c, '').image : '';
        const ready = !!image && !!this.picture(image);
        memo[i] = e = { k: it.k, d: it.d, t: it.t, numbers, image, ready,
          thing: { key: this.interfaceKey(it, numbers, ready), box: this.interfaceBox(it, sx, sy) } };
      }
      return INTERFACE_MOVING.has(it.d) ? { ...e.thing, key: `${e.thing.key}|${this.frame}` } : e.thing;
    });
    memo.length = items.length;
    const plan = this.panel.plan(things, size);
    const draw = (it) => {
      this.ctx.setTransform(sx, 0, 0, sy, 0, 0);
      if (it.k === 't') this.drawText(it); else this.drawImage(it);
    };
    if (plan.make) {
      this.ctx = this.panel.target(this.canvas.width, this.canvas.height, plan.boxes);
      try { for (const i of plan.held) draw(items[i]); } finally { this.ctx = ctx; }
    }
    if (plan.held.size) this.panel.copyTo(ctx);
    items.forEach((it, i) => { if (!plan.held.has(i)) draw(it); });
  }

  // A name for everything an interface item's look depends on (numbers: its
  // interfaceNumbers; ready: whether its picture is there yet); those that move
  // with the frame (INTERFACE_MOVING) get the frame's number added where they are drawn.
  interfaceKey(it, numbers, ready) {
    return `${it.k}|${it.d || ''}|${it.t || ''}|${numbersName(numbers)}|${ready ? 1 : 0}`;
  }

  // The box (device pixels) an interface item may draw into.
  interfaceBox(it, sx, sy) {
    let x0 = it.x, y0 = it.y, x1 = it.x + it.w, y1 = it.y + it.h;
    if (it.d === 'Battle/UI/CaseOpen') {
      // Rays around it and coins flying to the counters at the top.
      x0 = 0; y0 = 0; x1 = this.w / sx * this.dpr; y1 = this.h / sy * this.dpr;
    } else if (it.k === 't' && it.t) {
      // A text draws only its lines: as wide as the widest, wherever its box is.
      const t = this.textLayout(it);
      x0 = t.x0; x1 = t.x1; y0 = Math.min(y0, t.y0); y1 = Math.max(y1, t.y1);
    } else {
      // A critical hit's burst and the chest's shaking reach outside the box.
      const k = it.d === 'Battle/UI/CriticalText' ? 1.2 : it.d === 'Battle/UI/Case' ? 0.15 : 0;
      x0 -= it.w * k; x1 += it.w * k; y0 -= it.h * k * 1.5; y1 += it.h * k * 1.5;
    }
    return [x0 * sx - 3, y0 * sy - 3, x1 * sx + 3, y1 * sy + 3];
  }

  // The look of a sprite path with the item's colour (and material) applied.
  // A material tints the sprite: a white sprite takes the material's colour; a
  // coloured one keeps its own colour half way and is outlined in the material's
  // (so an enemy's kind and its element read together). A white material
  // changes nothing.
  look(path, color, materialPath) {
    // What the sprite and material give is worked out once per pair.
    let byMaterial = this.looks.get(path);
    if (!byMaterial) this.looks.set(path, (byMaterial = new Map()));
    let known = byMaterial.get(materialPath);
    if (!known) {
      const d = this.sprite(path);
      const m = this.material(materialPath);
      let base = d ? d.color : [1, 1, 1, 1];
      let edge = null;
      if (m && !isWhite(m.color)) {
        if (isWhite(base)) {
          base = mulColor(base, m.color);
        } else {
          base = mixColor(base, m.color, 0.5);
          edge = m.color;
        }
      }
      const image = (m && m.image) || (d ? d.image : '');
      known = { shape: d ? d.shape : 'rect', base, label: d ? d.label : '', image, edge,
        kind: kindOf(path || '', materialPath || '', image), white: null };
      byMaterial.set(materialPath, known);
    }
    // Most items come in their sprite's own colour: their look is the same object each frame.
    if (color[0] === 1 && color[1] === 1 && color[2] === 1 && color[3] === 1) {
      return known.white || (known.white = { shape: known.shape, color: known.base, label: known.label, image: known.image,
        edge: known.edge, kind: known.kind });
    }
    return { shape: known.shape, color: mulColor(known.base, color), label: known.label, image: known.image,
      edge: known.edge && mulColor(known.edge, color), kind: known.kind };
  }

  drawWorld(it, sx, sy, standing) {
    const ctx = this.ctx;
    const look = this.look(it.d, it.c, it.m);
    // Without a picture, a clear item leaves nothing on the screen (a cell's hit area).
    if (look.shape === 'none' || (look.color[3] <= 0 && !look.image)) return;
    if (it.flat && look.shape === 'disc' && this.picture(look.image) && standing) {
      // A piece: its animal stands on the disc's footprint.
      const p = it.p;
      const xs = [p[0], p[2], p[4], p[6]], ys = [p[1], p[3], p[5], p[7]];
      const bw = Math.max(...xs) - Math.min(...xs), bh = Math.max(...ys) - Math.min(...ys);
      const cx = (p[0] + p[2] + p[4] + p[6]) / 4, cy = (p[1] + p[3] + p[5] + p[7]) / 4;
      const base = cy + bh * 0.28;
      standing.push({ layer: 0, y: base, it, look, piece: { cx, base, bw } });
      return;
    }
    if (!it.flat && standing) {
      standing.push({ layer: look.kind.effect ? 1 : 0, y: it.cy + it.sh / 2, it, look, piece: null });
      return;
    }
    if (it.flat) {
      const p = it.p;
      const cx = (p[0] + p[2] + p[4] + p[6]) / 4, cy = (p[1] + p[3] + p[5] + p[7]) / 4;
      // The footprint as an affine map of the square [-100, 100]^2.
      const ax = ((p[2] + p[4]) / 2 - cx) / 100, ay = ((p[3] + p[5]) / 2 - cy) / 100;
      const bx = ((p[4] + p[6]) / 2 - cx) / 100, by = ((p[5] + p[7]) / 2 - cy) / 100;
      const img = this.picture(look.image);
      if (img) {
        // A picture laid on the board, mapped onto its footprint; glows pulse
        // and the dizzy stars turn.
        // Pulses and turns come in a few steps, each drawn once and then copied.
        const f = this.frame;
        let k = 1, turn = 0;
        if (/effects\/(heal|power|shield|formation)/.test(look.image)) k = [1, 1.04, 1.08, 1.04][Math.floor(f / 8) % 4];
        if (/effects\/dizzy/.test(look.image)) turn = (Math.floor(f / 4) % 8) * (Math.PI / 20);
        if (/effects\/skill/.test(look.image)) { k = 1 + (Math.floor(f / 4) % 10) / 10; turn = (Math.floor(f / 4) % 8) * 0.1; }
        const e = this.pictures.flat(look.image, img, ax * sx, ay * sy, bx * sx, by * sy, turn, k);
        if (!e || !e.canvas) return;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = look.color[3];
        ctx.drawImage(e.canvas, Math.round(cx * sx - e.ox), Math.round(cy * sy - e.oy));
        ctx.globalAlpha = 1;
        return;
      }
      if (look.shape === 'rect' || !KNOWN_SHAPES.has(look.shape)) {
        // Rectangles keep their exact perspective outline.
        ctx.setTransform(sx, 0, 0, sy, 0, 0);
        ctx.beginPath();
        ctx.moveTo(p[0], p[1]); ctx.lineTo(p[2], p[3]); ctx.lineTo(p[4], p[5]); ctx.lineTo(p[6], p[7]);
        ctx.closePath();
        ctx.fillStyle = rgba(look.color);
        ctx.fill();
      } else {
        const plain = { ...look, label: '' };
        const side = Math.max(Math.hypot(ax * sx, ay * sy), Math.hypot(bx * sx, by * sy)) * 200;
        const cached = !img && this.cachedShape(plain, side, side, true);
        ctx.setTransform(ax * sx, ay * sy, bx * sx, by * sy, cx * sx, cy * sy);
        if (cached) ctx.drawImage(cached, -100, -100, 200, 200);
        else this.shape(plain, -100, -100, 200, 200, true);
      }
      if (look.label) {
        // The label stands upright on the screen, flattened like the footprint.
        const xs = [p[0], p[2], p[4], p[6]], ys = [p[1], p[3], p[5], p[7]];
        const bw = Math.max(...xs) - Math.min(...xs), bh = Math.max(...ys) - Math.min(...ys);
        const tag = this.cachedLabel(look, bw, sx, sy * Math.min(1, bh / Math.max(1, bw)));
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        if (tag) ctx.drawImage(tag, Math.round(cx * sx - tag.width / 2), Math.round(cy * sy - tag.height / 2));
      }
    } else {
      const cached = this.worthCaching(look) && this.cachedShape(look, it.sw * sx, it.sh * sy, false, true);
      if (cached) {
        this.copy(cached, (it.cx - it.sw / 2) * sx, (it.cy - it.sh / 2) * sy, it.sw * sx, it.sh * sy);
      } else {
        ctx.setTransform(sx, 0, 0, sy, 0, 0);
        this.shape(look, it.cx - it.sw / 2, it.cy - it.sh / 2, it.sw, it.sh, false);
      }
    }
  }

  // A standing item: its picture on its feet, moved by its clip, tinted by its
  // status, flashing when hit; without a picture, its shape.
  drawStanding(it, look, sx, sy) {
    const ctx = this.ctx;
    const img = this.picture(look.image);
    if (!img) {
      const cached = this.worthCaching(look) && this.cachedShape(look, it.sw * sx, it.sh * sy, false, true);
      if (cached) {
        this.copy(cached, (it.cx - it.sw / 2) * sx, (it.cy - it.sh / 2) * sy, it.sw * sx, it.sh * sy);
      } else {
        ctx.setTransform(sx, 0, 0, sy, 0, 0);
        this.shape(look, it.cx - it.sw / 2, it.cy - it.sh / 2, it.sw, it.sh, false);
      }
      return;
    }
    const kind = look.kind;
    const enemy = kind.enemy;
    // Characters keep their picture's proportions: as tall as wide (a crown
    // two thirds of that), whatever height the projection gives the box.
    const w = it.sw * sx;
    const h = enemy ? w * (look.shape === 'crown' ? 0.68 : 1.05) * (sy / sx) : it.sh * sy;
    const bx = it.cx * sx, by = (it.cy + it.sh / 2) * sy;
    const m = motion(it, enemy ? -1 : 1);
    let tint = null;
    if (enemy && kind.water) tint = STATUS_TINT.water;
    if (enemy && kind.fire) tint = STATUS_TINT.fire;
    const hit = enemy && this.hits.length > 0 && this.hits.some((p) => Math.abs(p.x - it.cx) < it.sw * 0.5 &&
      Math.abs(p.y - (it.cy + it.sh / 2)) < it.sh * 0.9);
    if (hit) { tint = FLASH_TINT; m.dx += 0.08; m.dy -= 0.03; }
    // Sparks and blasts swell in three steps.
    const k = kind.spark ? [0.7, 0.8, 0.9][Math.floor(this.frame / 3) % 3]
      : kind.blast ? [1, 1.15, 1.3][Math.floor(this.frame / 3) % 3] : 1;
    // Its picture: a plain copy of its visible part when it is moved by whole
    // pixels only, else its pose made once; placed by its feet.
    let body;
    if (!m.rot && m.kx === 1 && m.ky === 1) {
      const t = this.pictures.trimmed(look.image, img, w * k, h * k, tint);
      if (!t || !t.canvas) return;
      body = { canvas: t.canvas, owner: t, x: t.x - t.w / 2, y: t.y - (t.h + h) / 2 };
    } else {
      const e = this.pictures.posed(look.image, img, w, h, tint, m.rot, m.kx, m.ky);
      if (!e || !e.canvas) return;
      body = { canvas: e.canvas, owner: e, x: -e.fx, y: -e.fy };
    }
    const fx = bx + m.dx * w, fy = by + m.dy * h;
    // An enemy's status marks go with its picture, made into one with it.
    const marks = enemy && m.alpha > 0.5 ? this.statusMarks(it, kind, w, h) : null;
    const together = marks && this.pictures.groupWith(body.owner, marks.key, () => [body, ...marks.parts]);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = m.alpha * look.color[3];
    if (together) ctx.drawImage(together.canvas, Math.round(fx - together.ox), Math.round(fy - together.oy));
    else ctx.drawImage(body.canvas, Math.round(fx + body.x), Math.round(fy + body.y));
    ctx.globalAlpha = 1;
  }

  // Marks over an enemy: turning stars when stunned, flames when burning,
  // falling drops when slowed. They step together (every MARK_FRAMES frames),
  // so that an enemy and its marks make a few pictures, not one per frame.
  // Returns { key, parts: [{ canvas, x, y }] } with places relative to the
  // enemy's feet (w x h: its picture's size), or null without marks.
  statusMarks(it, kind, w, h) {
    const step = Math.floor(this.frame / MARK_FRAMES);
    const parts = [];
    let key = '';
    const add = (name, canvas, x, y) => {
      if (!canvas) return;
      parts.push({ canvas, x, y });
      key += `|${name}`;
    };
    if (it.a === 'EnemyDizzy' && kind.body) {
      // Stars circling over the head: a flattened ring turned in eight steps.
      const img = this.picture('art/effects/dizzy.svg');
      const r = w * 0.004;
      const turn = step % 8;
      const e = img && this.pictures.flat('art/effects/dizzy.svg', img, r, 0, 0, r * 0.4, turn * (Math.PI / 20));
      if (e) add(`dizzy${turn}`, e.canvas, -e.ox, -h * 1.02 - e.oy);
    }
    if (kind.fire) {
      // Two flames flickering out of step.
      const file = 'art/elements/fire.svg';
      const img = this.picture(file);
      const flicker = step % 3;
      if (img) {
        for (const [ox, ph] of [[-0.22, 0], [0.2, 1]]) {
          const s = (flicker + ph) % 3;
          const size = w * [0.24, 0.28, 0.32][s];
          const pic = this.pictures.get(file, img, size, size, null);
          if (pic) add(`fire${s}`, pic, ox * w - pic.width / 2, -h * (0.55 + 0.04 * s) - pic.height / 2);
        }
      }
    }
    if (kind.water) {
      // A drop falling beside it, in six steps.
      const file = 'art/elements/water.svg';
      const img = this.picture(file);
      const fall = step % 6;
      const pic = img && this.pictures.get(file, img, w * 0.2, w * 0.2, null);
      if (pic) add(`drop${fall}`, pic, w * 0.3 - pic.width / 2, -h * (0.8 - (fall / 6) * 0.4) - pic.height / 2);
    }
    return parts.length ? { key: `${Math.round(w)}x${Math.round(h)}${key}`, parts } : null;
  }

  // A piece's animal standing on its disc, moved by its clip, with its chess
  // character as a small token at its foot.
  drawPiece(it, look, cx, base, bw, sx, sy) {
    const ctx = this.ctx;
    const img = this.picture(look.image);
    const w = bw * 1.0 * sx, h = bw * 1.06 * sy;
    const m = motion(it, 1);
    const pic = img && this.pictures.get(look.image, img, w, h, null);
    if (!pic) return;
    const glowFile = this.formation;
    const glowImg = glowFile && this.picture(glowFile);
    if (glowImg) {
      // The formation's ring on the board around the piece's feet, pulsing.
      const k = 1 + 0.08 * Math.sin(this.frame * 0.15);
      const gw = w * 1.15 * k, gh = gw * 0.45;
      const glow = this.pictures.get(glowFile, glowImg, gw, gw, null);
      ctx.setTransform(1, 0, 0, gh / gw, cx * sx, base * sy - h * 0.08);
      ctx.globalAlpha = 0.9;
      if (glow) ctx.drawImage(glow, -gw / 2, -gw / 2, gw, gw);
    }
    // Its pose (breathing, a blow) made once into a picture of its own and
    // copied by whole pixels.
    const posed = this.pictures.posed(look.image, img, w, h, null, m.rot, m.kx, m.ky);
    const fx = cx * sx, fy = base * sy;
    const step = [Math.round(m.dx * w), Math.round(m.dy * h)];
    const foot = this.pieceFoot(look, cx, base, bw, sx, sy);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (posed && posed.canvas && foot && look.color[3] === 1) {
      // The animal and what stands at its feet, made into one picture per pose.
      const both = this.pictures.group(`${posed.key}|${step}|${foot.key}`, () => [
        { canvas: posed.canvas, x: step[0] - posed.fx, y: step[1] - posed.fy },
        { canvas: foot.canvas, x: -foot.ox, y: -foot.oy }]);
      if (both) {
        ctx.drawImage(both.canvas, Math.round(fx - both.ox), Math.round(fy - both.oy));
        return;
      }
    }
    ctx.globalAlpha = look.color[3];
    if (posed && posed.canvas) ctx.drawImage(posed.canvas, Math.round(fx + m.dx * w - posed.fx), Math.round(fy + m.dy * h - posed.fy));
    ctx.globalAlpha = 1;
    if (foot) ctx.drawImage(foot.canvas, Math.round(fx - foot.ox), Math.round(fy - foot.oy));
  }

  // At a piece's feet, the element's badge and the chess character's token,
  // made into one picture; null without either (or while one is loading).
  pieceFoot(look, cx, base, bw, sx, sy) {
    const plate = this.plates.find((q) => Math.hypot(q.x - cx, q.y - (base - bw * 0.2)) < bw * 0.5 && q.el !== 'none');
    const el = plate ? plate.el : '';
    if (!el && !look.label) return null;
    const key = `foot|${el}|${look.label}|${look.color[3].toFixed(2)}|${Math.round(bw * sx)}x${Math.round(bw * sy)}`;
    const foot = this.pictures.group(key, () => {
      const parts = [];
      if (el) {
        const file = `art/elements/${el}.svg`;
        const eimg = this.picture(file);
        const s = bw * 0.3 * sx;
        parts.push({ canvas: eimg && this.pictures.get(file, eimg, s, s, null), x: -bw * 0.46 * sx, y: -bw * 0.36 * sy - s / 2 });
      }
      if (look.label) {
        const r = bw * 0.17;
        const token = this.cachedShape({ shape: 'disc', color: [0.69, 0.16, 0.12, look.color[3]], label: look.label, edge: null },
          r * 2 * sx, r * 2 * sy, false, true);
        // Centred on its box, as blit places it.
        if (token) parts.push({ canvas: token, x: (bw * 0.3 - r) * sx + (r * 2 * sx - token.width) / 2, y: -r * 1.3 * sy + (r * 2 * sy - token.height) / 2 });
        else parts.push({ canvas: null });
      }
      return parts;
    });
    return foot && { ...foot, key };
  }

  // Turning rays of light behind the open chest.
  chestRays(it) {
    const ctx = this.ctx;
    const cx = it.x + it.w / 2, cy = it.y + it.h * 0.45, R = Math.max(it.w, it.h) * 0.95;
    ctx.save();
    ctx.translate(cx, cy);
    ctx.rotate(this.frame * 0.02);
    ctx.fillStyle = 'rgba(255,232,120,0.35)';
    for (let i = 0; i < 12; i++) {
      ctx.rotate(Math.PI / 6);
      ctx.beginPath();
      ctx.moveTo(0, 0);
      ctx.lineTo(R, -R * 0.12);
      ctx.lineTo(R, R * 0.12);
      ctx.closePath();
      ctx.fill();
    }
    ctx.restore();
  }

  // Coins and diamonds leaping out of the open chest and flying up to the
  // counters at the top of the screen.
  flyingCoins(it) {
    if (this.chestOpenedAt < 0) return;
    const ctx = this.ctx;
    const t = (this.frame - this.chestOpenedAt) / 60;
    const sx0 = it.x + it.w / 2, sy0 = it.y + it.h * 0.4;
    for (let i = 0; i < 10; i++) {
      const p = Math.min(1, Math.max(0, (t - i * 0.06) / 0.8));
      if (p <= 0 || p >= 1) continue;
      const diamond = i % 3 === 2;
      const file = diamond ? 'art/icons/diamond.svg' : 'art/icons/coin.svg';
      const img = this.picture(file);
      if (!img) continue;
      const tx = diamond ? this.w * 0.62 : this.w * 0.45, ty = this.h * 0.06;
      const spread = (i - 4.5) * it.w * 0.12;
      const x = sx0 + (tx - sx0) * p + spread * Math.sin(p * Math.PI);
      const y = sy0 + (ty - sy0) * p - Math.sin(p * Math.PI) * it.h * 0.5;
      const size = it.w * 0.16 * (1 - 0.4 * p);
      const m = ctx.getTransform();
      const pic = this.pictures.get(file, img, size * m.a, size * m.d, null);
      if (pic) ctx.drawImage(pic, x - size / 2, y - size / 2, size, size);
    }
  }

  // A star burst behind a hit text (critical hits read larger).
  burst(it, color, scale) {
    const ctx = this.ctx;
    const cx = it.x + it.w / 2, cy = it.y + it.h / 2;
    const rx = (it.w / 2) * scale, ry = (it.h / 2) * scale * 1.6;
    ctx.beginPath();
    for (let i = 0; i < 24; i++) {
      const a = (i * Math.PI) / 12 + this.frame * 0.05, k = i % 2 ? 0.72 : 1;
      ctx.lineTo(cx + Math.cos(a) * rx * k, cy + Math.sin(a) * ry * k);
    }
    ctx.closePath();
    ctx.fillStyle = rgba(color);
    ctx.fill();
    ctx.lineWidth = Math.max(2, it.h * 0.06);
    ctx.strokeStyle = 'rgba(120,30,10,0.9)';
    ctx.stroke();
  }

  // The team skill's flash over the whole field: a burst of light from the
  // middle with turning rays.
  skillFlash(strength) {
    const ctx = this.ctx;
    ctx.globalAlpha = strength;
    const W = this.canvas.width, H = this.canvas.height;
    const f = this.frame;
    const g = ctx.createRadialGradient(W / 2, H / 2, 0, W / 2, H / 2, Math.hypot(W, H) / 2);
    g.addColorStop(0, 'rgba(255,246,200,0.55)');
    g.addColorStop(0.5, 'rgba(180,140,255,0.25)');
    g.addColorStop(1, 'rgba(60,20,120,0.35)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, W, H);
    ctx.save();
    ctx.translate(W / 2, H / 2);
    ctx.rotate(f * 0.01);
    ctx.fillStyle = 'rgba(255,240,160,0.18)';
    const R = Math.hypot(W, H);
    for (let i = 0; i < 12; i++) {
      ctx.rotate(Math.PI / 6);
      ctx.beginPath();
      ctx.moveTo(0, 0);
      ctx.lineTo(R, -R * 0.08);
      ctx.lineTo(R, R * 0.08);
      ctx.closePath();
      ctx.fill();
    }
    ctx.restore();
    ctx.globalAlpha = 1;
  }

  drawImage(it) {
    const ctx = this.ctx;
    if (it.c[3] <= 0 || it.w <= 0 || it.h <= 0) return;
    const look = it.d ? this.look(it.d, it.c, '') : { shape: 'rect', color: it.c, label: '', image: '' };
    const clipped = it.f < 1;
    if (clipped) {
      if (it.f <= 0) return;
      ctx.save();
      ctx.beginPath();
      if (it.fm === 0) ctx.rect(it.x, it.y, it.w * it.f, it.h);
      else if (it.fm === 1) ctx.rect(it.x, it.y + it.h * (1 - it.f), it.w, it.h * it.f);
      else {
        const cx = it.x + it.w / 2, cy = it.y + it.h / 2, r = Math.hypot(it.w, it.h);
        const start = -Math.PI / 2;
        const span = (it.fm === 2 ? Math.PI / 2 : it.fm === 3 ? Math.PI : Math.PI * 2) * it.f;
        ctx.moveTo(cx, cy);
        ctx.arc(cx, cy, r, start, start + span);
        ctx.closePath();
      }
      ctx.clip();
    }
    const m = ctx.getTransform();
    if (it.d === 'Battle/UI/CaseOpen') this.chestRays(it);
    if (it.d === 'Battle/UI/CriticalText') this.burst(it, [1, 0.85, 0.2, 0.95], 1.45);
    let box = [it.x, it.y, it.w, it.h];
    if (it.d === 'Battle/UI/Case') {
      // The closed chest shakes, harder as its opening nears.
      const a = Math.sin(this.frame * 0.9) * 0.04;
      ctx.translate(it.x + it.w / 2, it.y + it.h);
      ctx.rotate(a);
      ctx.translate(-(it.x + it.w / 2), -(it.y + it.h));
    }
    const up = this.upright();
    const cached = this.worthCaching(look) && this.cachedShape(look, it.w * m.a, it.h * m.d, false, !!up);
    if (cached && up) this.blit(cached, up.a * box[0] + up.e, up.d * box[1] + up.f, up.a * box[2], up.d * box[3]);
    else if (cached) ctx.drawImage(cached, ...box);
    else this.shape(look, ...box, false);
    if (it.d === 'Battle/UI/Case') ctx.setTransform(m);
    if (it.d === 'Battle/UI/CaseOpen') this.flyingCoins(it);
    if (clipped) ctx.restore();
  }

  // One shape filling the box (x, y, w, h) in the current transform.
  shape(look, x, y, w, h, world) {
    const ctx = this.ctx;
    const c = look.color;
    if (c[3] <= 0) return;
    const img = this.picture(look.image);
    // A picture made in the game that the browser is still decoding (or could not
    // decode) shows nothing in its place, not the plain shape.
    if (!img && look.image && look.image.startsWith('picture:')) return;
    if (img) {
      const m = ctx.getTransform();
      const pic = this.pictures.get(look.image, img, Math.abs(w) * Math.hypot(m.a, m.b), Math.abs(h) * Math.hypot(m.c, m.d), null);
      if (!pic) return;
      // The picture is made at its device-pixel size: upright, it is copied by whole pixels.
      if (m.b === 0 && m.c === 0 && m.a > 0 && m.d > 0 && w > 0 && h > 0) this.blit(pic, m.a * x + m.e, m.d * y + m.f, m.a * w, m.d * h);
      else ctx.drawImage(pic, x, y, w, h);
      return;
    }
    const cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    ctx.beginPath();
    switch (look.shape) {
      case 'circle':
        ctx.ellipse(cx, cy, rx, ry, 0, 0, Math.PI * 2);
        ctx.fillStyle = rgba(c);
        ctx.fill();
        break;
      case 'ring':
        ctx.ellipse(cx, cy, rx, ry, 0, 0, Math.PI * 2);
        ctx.lineWidth = Math.min(w, h) * 0.12;
        ctx.strokeStyle = rgba(c);
        ctx.stroke();
        break;
      case 'disc': {
        // A chess piece: a rim in the piece's colour around a cream face.
        ctx.ellipse(cx, cy, rx, ry, 0, 0, Math.PI * 2);
        ctx.fillStyle = rgba(darker(c, 0.7));
        ctx.fill();
        ctx.beginPath();
        ctx.ellipse(cx, cy, rx * 0.88, ry * 0.88, 0, 0, Math.PI * 2);
        ctx.fillStyle = rgba([0.98, 0.93, 0.83, c[3]]);
        ctx.fill();
        ctx.beginPath();
        ctx.ellipse(cx, cy, rx * 0.76, ry * 0.76, 0, 0, Math.PI * 2);
        ctx.lineWidth = Math.min(w, h) * 0.035;
        ctx.strokeStyle = rgba(c);
        ctx.stroke();
        this.discLabel(look.label, cx, cy, w, h, c);
        return;
      }
      case 'diamond':
      case 'gem':
        ctx.moveTo(cx, y); ctx.lineTo(x + w, cy); ctx.lineTo(cx, y + h); ctx.lineTo(x, cy);
        ctx.closePath();
        ctx.fillStyle = rgba(c);
        ctx.fill();
        ctx.beginPath();
        ctx.moveTo(cx, y); ctx.lineTo(x + w, cy); ctx.lineTo(cx, cy);
        ctx.closePath();
        ctx.fillStyle = rgba(lighter(c, 0.45));
        ctx.fill();
        break;
      case 'triangle':
        ctx.moveTo(cx, y); ctx.lineTo(x + w, y + h); ctx.lineTo(x, y + h);
        ctx.closePath();
        ctx.fillStyle = rgba(c);
        ctx.fill();
        break;
      case 'star': {
        for (let i = 0; i < 10; i++) {
          const a = -Math.PI / 2 + (i * Math.PI) / 5, k = i % 2 ? 0.45 : 1;
          ctx.lineTo(cx + Math.cos(a) * rx * k, cy + Math.sin(a) * ry * k);
        }
        ctx.closePath();
        ctx.fillStyle = rgba(c);
        ctx.fill();
        break;
      }
      case 'blob': {
        // A creature: a round body with two eyes, standing on its base.
        ctx.ellipse(cx, y + h * 0.55, rx, h * 0.45, 0, 0, Math.PI * 2);
        ctx.fillStyle = rgba(c);
        ctx.fill();
        ctx.lineWidth = Math.max(1, w * 0.04);
        ctx.strokeStyle = rgba(darker(c, 0.5));
        ctx.stroke();
        for (const ex of [-0.22, 0.22]) {
          ctx.beginPath();
          ctx.ellipse(cx + ex * w, y + h * 0.42, w * 0.11, h * 0.1, 0, 0, Math.PI * 2);
          ctx.fillStyle = '#fff';
          ctx.fill();
          ctx.beginPath();
          ctx.ellipse(cx + ex * w, y + h * 0.44, w * 0.05, h * 0.05, 0, 0, Math.PI * 2);
          ctx.fillStyle = '#111';
          ctx.fill();
        }
        if (look.edge) {
          ctx.lineWidth = Math.max(2, Math.min(w, h) * 0.09);
          ctx.strokeStyle = rgba(look.edge);
          ctx.stroke();
        }
        if (look.label) this.label(look.label, cx, y + h * 0.75, w * 0.6, h * 0.4, inkOn(c));
        return;
      }
      case 'titled': {
        // A panel whose label is its title, across its top fifth, clear of what
        // the panel holds.
        this.roundRect(x, y, w, h, Math.min(w, h) * 0.08);
        ctx.fillStyle = rgba(c);
        ctx.fill();
        ctx.lineWidth = Math.max(2, Math.min(w, h) * 0.02);
        ctx.strokeStyle = rgba(darker(c, 0.6));
        ctx.stroke();
        if (look.label) this.label(look.label, cx, y + h * 0.13, w * 0.8, h * 0.2, inkOn(c));
        return;
      }
      case 'roundrect':
      case 'panel':
      case 'button': {
        const r = Math.min(w, h) * (world ? 0.15 : 0.18);
        this.roundRect(x, y, w, h, r);
        ctx.fillStyle = rgba(c);
        ctx.fill();
        if (look.shape !== 'panel' && !world) {
          ctx.lineWidth = Math.max(1, Math.min(w, h) * 0.04);
          ctx.strokeStyle = rgba(darker(c, 0.65));
          ctx.stroke();
        }
        break;
      }
      default:
        ctx.rect(x, y, w, h);
        ctx.fillStyle = rgba(c);
        ctx.fill();
    }
    if (look.edge && look.shape !== 'ring') {
      // The element's outline, inside the shape's box.
      ctx.lineWidth = Math.max(2, Math.min(w, h) * 0.09);
      ctx.lineJoin = 'round';
      ctx.strokeStyle = rgba(look.edge);
      ctx.stroke();
    }
    if (look.label) this.label(look.label, cx, cy, w, h, inkOn(c));
  }

  // A chess disc's label: its character large in the piece's colour, and an
  // optional second word (the animal) as a small badge on the rim.
  discLabel(text, cx, cy, w, h, color) {
    if (!text) return;
    const space = text.indexOf(' ');
    const main = space < 0 ? text : text.slice(0, space);
    const badge = space < 0 ? '' : text.slice(space + 1).trim();
    this.label(main, cx, cy, w * 0.8, h * 0.8, color);
    if (badge) this.label(badge, cx + w * 0.36, cy - h * 0.34, w * 0.5, h * 0.5, [1, 1, 1, color[3]]);
  }

  // Corners are capped at a small share of the screen height, so that large
  // panels stay square-ish while small buttons keep their round look.
  cornerCap() {
    return 0.03 * this.h * (this.ctx === this.screenCtx ? 1 : this.dpr);
  }

  roundRect(x, y, w, h, radius) {
    const ctx = this.ctx;
    const r = Math.min(radius, this.cornerCap());
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  label(text, cx, cy, w, h, color) {
    if (!text) return;
    const ctx = this.ctx;
    let size = Math.min(w, h) * 0.6;
    ctx.save();
    ctx.translate(cx, cy);
    ctx.font = `bold ${size}px ${FONT_STACK}`;
    // Long labels shrink to fit their shape.
    const width = ctx.measureText(text).width;
    if (width > w * 0.9 && width > 0) {
      size *= (w * 0.9) / width;
      ctx.font = `bold ${size}px ${FONT_STACK}`;
    }
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillStyle = rgba(color);
    ctx.fillText(text, 0, size * 0.04);
    ctx.restore();
  }

  drawText(it) {
    if (!it.t || it.c[3] <= 0) return;
    const ctx = this.ctx;
    const t = this.textLayout(it);
    ctx.font = t.font;
    ctx.textAlign = t.align;
    ctx.textBaseline = 'middle';
    ctx.lineWidth = t.stroke;
    ctx.lineJoin = 'round';
    // Light words get a dark outline; dark words (on light panels) a faint light one.
    ctx.strokeStyle = luminance(it.c) < 0.4 ? `rgba(255,255,255,${(0.35 * it.c[3]).toFixed(3)})`
      : `rgba(0,0,0,${(0.45 * it.c[3]).toFixed(3)})`;
    ctx.fillStyle = rgba(it.c);
    let y = t.y;
    for (const line of t.lines) {
      ctx.strokeText(line, t.x, y);
      ctx.fillText(line, t.x, y);
      y += t.lh;
    }
  }

  // Where a text item's lines go (in the draw list's units): its font, lines,
  // anchor, the first line's middle, the line height and the box they fill.
  textLayout(it) {
    const size = it.fs > 0 ? it.fs : 16;
    const font = `${size}px ${FONT_STACK}`;
    // Measuring is the costly part, and most texts stay the same frame after frame.
    const numbers = INTERFACE_NUMBERS;
    numbers[0] = it.x; numbers[1] = it.y; numbers[2] = it.w; numbers[3] = it.h; numbers[4] = size; numbers[5] = it.al;
    const key = `${it.t}|${numbersName(numbers.subarray(0, 6))}`;
    const known = this.layouts.get(key);
    if (known) return known;
    if (this.layouts.size >= 400) this.layouts.clear();
    const layout = this.measureLayout(it, size, font);
    this.layouts.set(key, layout);
    return layout;
  }

  measureLayout(it, size, font) {
    const ctx = this.ctx;
    ctx.font = font;
    const lines = this.wrap(it.t, it.w);
    const lh = size * 1.25;
    const col = it.al % 3, row = Math.floor(it.al / 3);  // TextAnchor: upper/middle/lower x left/center/right
    const align = col === 0 ? 'left' : col === 1 ? 'center' : 'right';
    const x = col === 0 ? it.x : col === 1 ? it.x + it.w / 2 : it.x + it.w;
    const total = lines.length * lh;
    let y = row === 0 ? it.y : row === 1 ? it.y + (it.h - total) / 2 : it.y + it.h - total;
    const stroke = Math.max(2, size * 0.12);
    const widest = Math.max(0, ...lines.map((l) => ctx.measureText(l).width)) + stroke * 2;
    const x0 = col === 0 ? x - stroke : col === 1 ? x - widest / 2 : x - widest;
    return { font, lines, align, x, y: y + lh / 2, lh, stroke,
      x0, x1: x0 + widest, y0: y - stroke, y1: y + total + stroke };
  }

  // Greedy wrapping to the box width: at spaces for words, anywhere between
  // Chinese characters.
  wrap(text, width) {
    const ctx = this.ctx;
    const out = [];
    for (const para of String(text).split('\n')) {
      if (width <= 0 || ctx.measureText(para).width <= width) { out.push(para); continue; }
      const tokens = para.match(/[\u2E80-\u9FFF\uF900-\uFAFF\uFF00-\uFFEF]|[^\s\u2E80-\u9FFF\uF900-\uFAFF\uFF00-\uFFEF]+|\s+/g) || [];
      let line = '';
      for (const tok of tokens) {
        const next = line + tok;
        if (line && ctx.measureText(next).width > width) {
          out.push(line.trimEnd());
          line = /^\s+$/.test(tok) ? '' : tok;
        } else {
          line = next;
        }
      }
      if (line) out.push(line.trimEnd());
    }
    return out;
  }
}
