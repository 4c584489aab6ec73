// How the renderer applies the content's pictures: vector files rasterised once
// per size (and tint) and reused, and the motion each clip gives the art that
// stands on the board. Nothing here decides play; it reads the clip and its
// progress from the draw list and the frame number for flicker.

// Pictures are rasterised at the exact device-pixel size they are drawn at
// and copied without scaling or turning where the motion allows: a browser
// without a GPU copies such a picture many times faster than it resamples one.
const px = (v) => Math.max(2, Math.round(v));

// The canvas cut down to its visible pixels (a copy blends every pixel of its
// box, transparent or not): { canvas, x, y } with the cut's place in the original.
function trim(c) {
  const g = c.getContext('2d', { willReadFrequently: true });
  const d = g.getImageData(0, 0, c.width, c.height).data;
  let x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
  for (let y = 0; y < c.height; y++) {
    for (let x = 0; x < c.width; x++) {
      if (d[(y * c.width + x) * 4 + 3] > 2) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
    }
  }
  if (x1 < 0) return { canvas: null, x: 0, y: 0 };
  if (x0 === 0 && y0 === 0 && x1 === c.width - 1 && y1 === c.height - 1) return { canvas: c, x: 0, y: 0 };
  const out = document.createElement('canvas');
  out.width = x1 - x0 + 1; out.height = y1 - y0 + 1;
  out.getContext('2d').drawImage(c, x0, y0, out.width, out.height, 0, 0, out.width, out.height);
  return { canvas: out, x: x0, y: y0 };
}

// Tints are a few constant colours: each is named once.
const TINT_NAMES = new WeakMap();
function tintName(tint) {
  if (!tint) return '';
  let name = TINT_NAMES.get(tint);
  if (name === undefined) TINT_NAMES.set(tint, (name = tint.join(',')));
  return name;
}

// A small number for each tint (none is 0), for keys made of numbers.
const TINT_INDEX = new WeakMap();
let tintsNamed = 0;
function tintIndex(tint) {
  if (!tint) return 0;
  let i = TINT_INDEX.get(tint);
  if (i === undefined) TINT_INDEX.set(tint, (i = ++tintsNamed));
  return i;
}

// The cache starts over when it holds this many pictures or bytes of pixels
// (a battle in full swing keeps well under both).
const MAX_PICTURES = 2400;
const MAX_BYTES = 96 * 1024 * 1024;

export class PictureCache {
  constructor() { this.map = new Map(); this.trims = new Map(); this.groups = new Map(); this.made = 0; this.bytes = 0; }

  // A new canvas of w x h for a picture, room made for it first.
  canvas(w, h) {
    if (this.map.size >= MAX_PICTURES || this.bytes >= MAX_BYTES) {
      this.map.clear();
      this.trims.clear();
      this.groups.clear();
      this.bytes = 0;
    }
    const c = document.createElement('canvas');
    c.width = w; c.height = h;
    this.made++;
    this.bytes += w * h * 4;
    return c;
  }

  // The picture drawn to cover a w x h box (cropped to the box's aspect, never
  // stretched), tinted by [r, g, b, a] when given (a = strength).
  get(file, img, wPx, hPx, tint) {
    const w = px(wPx), h = px(hPx);
    if (w * h > 2048 * 2048) return null;
    const key = `${file}|${w}x${h}|${tintName(tint)}`;
    let c = this.map.get(key);
    if (c) return c;
    c = this.canvas(w, h);
    const ctx = c.getContext('2d');
    const iw = img.naturalWidth || img.width || w, ih = img.naturalHeight || img.height || h;
    const k = Math.max(w / iw, h / ih);
    const sw = w / k, sh = h / k;
    ctx.drawImage(img, (iw - sw) / 2, (ih - sh) / 2, sw, sh, 0, 0, w, h);
    if (tint) {
      ctx.globalCompositeOperation = 'source-atop';
      ctx.fillStyle = `rgba(${Math.round(tint[0] * 255)},${Math.round(tint[1] * 255)},${Math.round(tint[2] * 255)},${tint[3]})`;
      ctx.fillRect(0, 0, w, h);
    }
    this.map.set(key, c);
    return c;
  }

  // The picture at a size (see get), cut to its visible pixels: { canvas, x, y, w, h }
  // with w, h the uncut size.
  // Asked of every standing item each frame: found by numbers, without making a name.
  trimmed(file, img, wPx, hPx, tint) {
    const w = px(wPx), h = px(hPx);
    let byTint = this.trims.get(file);
    if (!byTint) this.trims.set(file, (byTint = []));
    const t = tintIndex(tint);
    const sizes = byTint[t] || (byTint[t] = new Map());
    const at = w * 65536 + h;
    let e = w < 65536 && h < 65536 ? sizes.get(at) : undefined;
    if (e) return e;
    const key = `${file}|trim|${w}x${h}|${tintName(tint)}`;
    e = this.map.get(key);
    if (!e) {
      const pic = this.get(file, img, wPx, hPx, tint);
      if (!pic) return null;
      e = { ...trim(pic), w: pic.width, h: pic.height, key };
      this.map.set(key, e);
    }
    if (w < 65536 && h < 65536) sizes.set(at, e);
    return e;
  }

  // A standing picture in a pose (turned by rot about its feet, squashed by
  // kx, ky), drawn once into a canvas with room around it; the feet's place
  // in that canvas comes with it.
  posed(file, img, wPx, hPx, tint, rot, kx, ky) {
    const key = `${file}|pose|${px(wPx)}x${px(hPx)}|${tintName(tint)}|${Math.round(rot * 100)},${Math.round(kx * 100)},${Math.round(ky * 100)}`;
    let e = this.map.get(key);
    if (e) return e;
    const pic = this.get(file, img, wPx, hPx, tint);
    if (!pic) return null;
    const R = Math.hypot(pic.width * kx, pic.height * ky) + 2;
    const canvas = this.canvas(px(R * 2), px(R * 2));
    const g = canvas.getContext('2d');
    const fx = Math.round(R), fy = Math.round(R);
    g.setTransform(1, 0, 0, 1, fx, fy);
    g.rotate(rot);
    g.scale(kx, ky);
    g.drawImage(pic, -pic.width / 2, -pic.height);
    const t = trim(canvas);
    e = { canvas: t.canvas, fx: fx - t.x, fy: fy - t.y, key };
    this.map.set(key, e);
    return e;
  }

  // Pictures that always go together (a piece's badge and token, a pair of
  // flames) drawn once into one canvas, so that they cost one copy. parts()
  // gives them as [{ canvas, x, y }] with their top left corners relative to
  // an anchor point; returns the canvas and the anchor's place in it, or null
  // while a part is missing.
  group(key, parts) {
    const known = this.map.get(key);
    if (known) return known;
    const list = parts();
    if (!list.length || list.some((q) => !q.canvas)) return null;
    const at = list.map((q) => ({ canvas: q.canvas, x: Math.round(q.x), y: Math.round(q.y) }));
    const x0 = Math.min(...at.map((q) => q.x)), y0 = Math.min(...at.map((q) => q.y));
    const x1 = Math.max(...at.map((q) => q.x + q.canvas.width)), y1 = Math.max(...at.map((q) => q.y + q.canvas.height));
    if ((x1 - x0) * (y1 - y0) > 1024 * 1024) return null;
    const canvas = this.canvas(x1 - x0, y1 - y0);
    const g = canvas.getContext('2d');
    for (const q of at) g.drawImage(q.canvas, q.x - x0, q.y - y0);
    const e = { canvas, ox: -x0, oy: -y0 };
    this.map.set(key, e);
    return e;
  }

  // The group (see group) of a picture this cache made (owner, with its key)
  // and parts named by name, found without joining the two names.
  groupWith(owner, name, parts) {
    let byName = this.groups.get(owner);
    if (!byName) this.groups.set(owner, (byName = new Map()));
    let e = byName.get(name);
    if (e === undefined) {
      e = this.group(`${owner.key}|${name}`, parts);
      if (e) byName.set(name, e);
    }
    return e;
  }

  // A picture laid on the board: the square [-100, 100]^2 mapped by the
  // device-pixel affine map (a, b, c, d), turned by `turn` and scaled by k in
  // its own plane, drawn once into a screen-aligned canvas cut to its visible
  // pixels. Returns the canvas (null when nothing shows) and the offset of the
  // map's origin within it; null when it cannot be made.
  flat(file, img, a, b, c, d, turn = 0, k = 1) {
    const r = (v) => Math.round(v * 100);
    const key = `${file}|flat|${r(a)},${r(b)},${r(c)},${r(d)}|${r(turn)}|${r(k)}`;
    let e = this.map.get(key);
    if (e) return e;
    const ex = (Math.abs(a) + Math.abs(c)) * 100 * k * 1.42, ey = (Math.abs(b) + Math.abs(d)) * 100 * k * 1.42;
    const w = px(ex * 2 + 2), h = px(ey * 2 + 2);
    if (w * h > 2048 * 2048) return null;
    const canvas = this.canvas(w, h);
    const g = canvas.getContext('2d');
    const ox = Math.round(w / 2), oy = Math.round(h / 2);
    g.setTransform(a, b, c, d, ox, oy);
    if (turn) g.rotate(turn);
    const side = Math.max(Math.hypot(a, b), Math.hypot(c, d)) * 200 * k;
    const pic = this.get(file, img, side, side, null);
    if (!pic) return null;
    g.drawImage(pic, -100 * k, -100 * k, 200 * k, 200 * k);
    // Cut to what shows: an arrow fills a sliver of the square turned to its way.
    const t = trim(canvas);
    e = { canvas: t.canvas, ox: ox - t.x, oy: oy - t.y };
    this.map.set(key, e);
    return e;
  }
}

const TAU = Math.PI * 2;
const clamp01 = (v) => Math.max(0, Math.min(1, v));

// The nearest clip event to t (clip time 0..1), as a signed distance, wrapping
// for looping clips; null without events.
function nearestEvent(t, events) {
  let best = null;
  for (const e of events || []) {
    for (const d of [t - e, t - e - 1, t - e + 1]) if (best === null || Math.abs(d) < Math.abs(best)) best = d;
  }
  return best;
}

// A blow on the clip's events: a wind-up before each event, the strike right
// on it, a recovery after. 0 at rest, 1 at the strike; negative while winding up.
function blow(t, events, windUp = 0.14, recover = 0.16) {
  const d = nearestEvent(t, events);
  if (d === null) return 0;
  if (d < 0 && d > -windUp) return -Math.sin((1 + d / windUp) * Math.PI * 0.5) * 0.5;
  if (d >= 0 && d < recover) return 1 - d / recover;
  return 0;
}

// How a standing picture moves for the clip it plays: offsets in shares of its
// size (dx forward is +1 for pieces, enemies face the other way), a tilt in
// radians, a squash (kx, ky) about its feet and its opacity.
export function motion(it, facing) {
  const m = { dx: 0, dy: 0, rot: 0, kx: 1, ky: 1, alpha: 1 };
  const t = it.at || 0;
  switch (it.a) {
    case 'PieceIdle':
    case 'TowerIdle':
    case 'GeneralAccumulate': {
      const b = Math.sin(t * TAU);
      m.ky = 1 + 0.035 * b;
      m.kx = 1 - 0.02 * b;
      if (it.a === 'GeneralAccumulate') {
        // Gathering power: a quickening shiver, growing, released on the last event.
        const grow = clamp01(t / 0.75);
        m.kx = m.ky = 1 + 0.12 * grow;
        m.rot = Math.sin(t * TAU * 12) * 0.05 * grow;
      }
      break;
    }
    case 'PieceAttack': {
      const b = blow(t, it.ae);
      m.dx = 0.14 * b * facing;
      m.rot = 0.16 * b * facing;
      m.ky = 1 - 0.06 * Math.abs(b);
      m.kx = 1 + 0.06 * Math.abs(b);
      break;
    }
    case 'EnemyWalk':
    case 'BossWalk': {
      // A hopping waddle: up on each step, a little sideways sway.
      const s = Math.sin(t * TAU * 2);
      m.dy = -Math.abs(s) * 0.08;
      m.dx = 0.025 * Math.sin(t * TAU);
      break;
    }
    case 'EnemyAttack':
    case 'BombEnemyAttack':
    case 'BossAttack': {
      // Rears back, then lunges at the piece on the clip's event.
      const b = blow(t, it.ae ? it.ae.slice(0, 1) : [], 0.25, 0.2);
      m.dx = 0.2 * b * facing;
      m.dy = b < 0 ? 0.05 * b : -0.04 * b;
      break;
    }
    case 'EnemyDizzy':
      // Reeling from side to side under its stars.
      m.dx = 0.07 * Math.sin(t * TAU * 2);
      m.dy = -0.02 * Math.abs(Math.cos(t * TAU * 2));
      break;
    case 'EnemyDead':
    case 'BossDead': {
      // Falls over and fades, in a few held poses.
      const p = Math.ceil(clamp01(t / 0.9) * 5) / 5;
      m.rot = -1.4 * facing * p * p;
      m.dy = 0.25 * p * p;
      m.kx = 1 + 0.2 * p;
      m.ky = 1 - 0.45 * p;
      m.alpha = 1 - clamp01((t - 0.35) / 0.6);
      break;
    }
    default:
      break;
  }
  return m;
}
