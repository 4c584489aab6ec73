// Things that stay still, drawn once and copied. A frame of the battle draws a
// few hundred pictures, and without a GPU each draw has a fixed cost far above
// that of its pixels; most of the board (its cells, the pieces' plates, their
// stars) and of the interface (the cards, the buttons) look the same frame
// after frame. A layer holds those and is copied in one go (or in a few bands)
// in their place.
//
// The renderer names each thing by a text of everything its look depends on
// (the frame number too, for things that pulse or turn) and gives the box it
// may draw into, in device pixels, in drawing order. A thing goes into the
// layer when its name has been in the last few frames and nothing drawn before
// it that is not in the layer overlaps it: the layer is drawn first, so what
// it holds must not cover anything that was drawn under it. A frame whose
// things no longer allow the layer draws them the usual way, and a layer is
// made again once they have settled.

// Frames a name must have been seen in before its thing is held (a card dragged
// over the board changes highlights every few frames; a layer remade each
// time would cost more than it saves).
const STEADY_FRAMES = 3;
// Fewer things than this are not worth a layer.
const MIN_ITEMS = 8;
// Bands of the layer closer than this (device pixels) are copied as one.
const BAND_GAP = 16;
// A copy costs about as much as blending this many pixels more.
const COPY_PIXELS = 6000;

// Closer than this (device pixels), two things may touch through their
// smoothed edges.
const TOUCH = 1.5;

// Whether the outline p (x0, y0, x1, y1, ...: a convex polygon, either way
// round) has an edge whose line has all of q on its outer side.
function separatedBy(p, q) {
  const n = p.length / 2;
  let area = 0;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    area += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
  }
  const turn = area >= 0 ? 1 : -1;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    const ex = p[2 * j] - p[2 * i], ey = p[2 * j + 1] - p[2 * i + 1];
    const len = Math.hypot(ex, ey);
    if (len === 0) continue;
    // Outward normal: to the right of the edge for a counter-clockwise outline.
    const nx = (ey / len) * turn, ny = (-ex / len) * turn;
    let min = Infinity;
    for (let k = 0; k < q.length; k += 2) min = Math.min(min, (q[k] - p[2 * i]) * nx + (q[k + 1] - p[2 * i + 1]) * ny);
    if (min > TOUCH) return true;
  }
  return false;
}

// Boxes are [x0, y0, x1, y1]; things laid on the board also give their outline.
function overlaps(a, b) {
  const A = a.box, B = b.box;
  if (!(A[0] < B[2] + TOUCH && B[0] < A[2] + TOUCH && A[1] < B[3] + TOUCH && B[1] < A[3] + TOUCH)) return false;
  if (!a.outline || !b.outline) return true;
  return !separatedBy(a.outline, b.outline) && !separatedBy(b.outline, a.outline);
}

export class StillLayer {
  // opaque: the layer covers the whole screen and is drawn first, its
  // background included (the caller fills it); else it is transparent and is
  // copied in bands around what it holds.
  constructor(opaque) {
    this.opaque = opaque;
    this.canvas = null;
    this.keys = [];     // the names it holds, in drawing order
    this.size = '';     // the screen and scale it was made for
    this.bands = [];    // [x, y, w, h] copied from it
    this.runs = new Map();  // name -> { seen: the last frame it was in, run: frames in a row }
    this.tick = 0;          // frames planned
    this.enabled = true;
  }

  // Called once per frame with the things ([{ key, box: [x0, y0, x1, y1], outline }],
  // in drawing order; outline, for things laid on the board, is the convex
  // polygon they draw within) and a text of the screen's size and scale. Returns the
  // indices of the things the layer holds (the caller draws the others) and
  // whether the layer is to be made now (the caller draws those into target()).
  plan(things, size) {
    if (!this.enabled) {
      this.drop();
      return { held: new Set(), make: false };
    }
    const steady = this.steady(things);
    const current = this.canvas && size === this.size ? this.match(things) : null;
    // A new layer holds only steady things: not worth working out unless
    // there are enough of them to beat the current one.
    const count = steady.reduce((n, s) => n + (s ? 1 : 0), 0);
    if (current && count < current.length + MIN_ITEMS) return { held: new Set(current), make: false };
    const chosen = this.choose(things, steady);
    if (current && chosen.length < current.length + MIN_ITEMS) return { held: new Set(current), make: false };
    if (chosen.length < MIN_ITEMS) {
      if (current) return { held: new Set(current), make: false };
      this.drop();
      return { held: new Set(), make: false };
    }
    this.keys = chosen.map((i) => things[i].key);
    this.size = size;
    this.bands = [];
    return { held: new Set(chosen), make: true, boxes: chosen.map((i) => things[i].box) };
  }

  // Counts this frame's names and says, for each thing, whether its name has
  // been seen in each of the last STEADY_FRAMES frames, this one included.
  steady(things) {
    const tick = ++this.tick;
    const out = new Array(things.length);
    for (let i = 0; i < things.length; i++) {
      const key = things[i].key;
      let e = this.runs.get(key);
      if (!e) this.runs.set(key, (e = { seen: tick, run: 1 }));
      else if (e.seen === tick - 1) { e.seen = tick; e.run++; }
      else if (e.seen !== tick) { e.seen = tick; e.run = 1; }
      out[i] = e.run >= STEADY_FRAMES;
    }
    // Names of things gone are forgotten now and then.
    if (this.runs.size > things.length * 4 + 64) {
      for (const [key, e] of this.runs) if (e.seen !== tick) this.runs.delete(key);
    }
    return out;
  }

  // The indices of the layer's things in this frame, or null when it cannot be used:
  // one of them is gone or changed, or a thing drawn before one of them that it
  // does not hold overlaps it.
  match(things) {
    const at = [];
    let k = 0;
    for (let i = 0; i < things.length && k < this.keys.length; i++) {
      if (things[i].key === this.keys[k]) { at.push(i); k++; }
    }
    if (k < this.keys.length) return null;
    // at is in drawing order: only the held things after i can cover it.
    let first = 0;
    for (let i = 0; i < things.length; i++) {
      while (first < at.length && at[first] <= i) first++;
      if (first === at.length) break;
      if (at[first - 1] === i) continue;
      for (let q = first; q < at.length; q++) if (overlaps(things[i], things[at[q]])) return null;
    }
    return at;
  }

  // The things that could be held now: seen in each of the last frames and not
  // over anything drawn before them that is left out.
  choose(things, steady) {
    const out = [], left = [];
    for (let i = 0; i < things.length; i++) {
      const t = things[i];
      if (steady[i] && !left.some((u) => overlaps(u, t))) out.push(i);
      else left.push(t);
    }
    return out;
  }

  // The layer's canvas, cleared, for the caller to draw the held things into
  // (boxes: theirs, to place the bands of a transparent layer).
  target(width, height, boxes) {
    if (!this.canvas || this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas = document.createElement('canvas');
      this.canvas.width = width;
      this.canvas.height = height;
    }
    const g = this.canvas.getContext('2d', { alpha: !this.opaque });
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    if (!this.opaque) g.clearRect(0, 0, width, height);
    this.bands = this.opaque ? [[0, 0, width, height]] : bandsOf(boxes, width, height);
    return g;
  }

  // Copies the layer onto ctx (drawn with no transform).
  copyTo(ctx) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    for (const [x, y, w, h] of this.bands) ctx.drawImage(this.canvas, x, y, w, h, x, y, w, h);
  }

  drop() {
    this.canvas = null;
    this.keys = [];
    this.size = '';
    this.bands = [];
  }
}

// Whole-pixel rectangles covering the boxes, clipped to the screen: boxes whose
// rows meet (or nearly) share a band, and a band is cut where the gap between
// its boxes would blend more pixels than a copy of its own costs (a bar of
// buttons along the top is mostly clear between them).
export function bandsOf(boxes, width, height) {
  const rows = boxes.map((b) => [Math.max(0, Math.floor(b[0])), Math.max(0, Math.floor(b[1])),
    Math.min(width, Math.ceil(b[2])), Math.min(height, Math.ceil(b[3]))])
    .filter((b) => b[2] > b[0] && b[3] > b[1]).sort((a, b) => a[1] - b[1]);
  const bands = [];
  for (const b of rows) {
    const last = bands[bands.length - 1];
    if (last && b[1] <= last.y1 + BAND_GAP) {
      last.y1 = Math.max(last.y1, b[3]);
      last.boxes.push(b);
    } else {
      bands.push({ y0: b[1], y1: b[3], boxes: [b] });
    }
  }
  const out = [];
  for (const band of bands) {
    const h = band.y1 - band.y0;
    const gap = Math.max(BAND_GAP, COPY_PIXELS / h);
    const spans = band.boxes.map((b) => [b[0], b[2]]).sort((a, b) => a[0] - b[0]);
    let run = null;
    for (const [x0, x1] of spans) {
      if (run && x0 <= run[1] + gap) run[1] = Math.max(run[1], x1);
      else out.push((run = [x0, x1, band.y0, h]));
    }
  }
  return out.map(([x0, x1, y, h]) => [x0, y, x1 - x0, h]);
}
