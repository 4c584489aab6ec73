// Reads the game's per-frame draw list where it lies in the module's memory: the
// binary layout is described at the top of platform/web/DrawBuffer.h (header, items
// of ITEM words, the string table). Nothing is copied or parsed per frame; only
// strings the page has not seen yet are decoded, once.
//
// read(ptr) returns { frame, w, h, world, ui, focus } with the same fields the
// renderer used to get from the JSON list (DrawListExport.h): world and ui are
// lists of items whose fields (d, m, c, n, z, flat, p, cx, cy, sw, sh for world
// items; k, d, t, c, n, x, y, w, h, f, fm, fs, al for interface items) are read
// from the buffer when asked. An item is valid until the next step of the game.

const MAGIC = 0x42444747;
const VERSION = 1;
const HEADER = 18;
const KIND = ['world-flat', 'world-standing', 'i', 't'];

export class DrawBufferReader {
  constructor(module) {
    this.m = module;
    this.strings = [''];
    this.generation = 0;
    this.views();
  }

  // The module's heap views; taken again when its memory has grown (a grown memory
  // leaves the old views empty).
  views() {
    this.u32 = this.m.HEAPU32;
    this.f32 = this.m.HEAPF32;
    return this;
  }

  // Decodes the strings the buffer added since last time.
  syncStrings(count, table, generation) {
    if (generation !== this.generation) {
      this.generation = generation;
      this.strings = [''];
    }
    const u32 = this.u32;
    for (let id = this.strings.length; id < count; id++) {
      const at = (table >> 2) + id * 2;
      const len = u32[at + 1];
      this.strings.push(len ? this.m.UTF8ToString(u32[at], len) : '');
    }
  }

  read(ptr) {
    if (!ptr) return null;
    this.views();
    const u32 = this.u32, f32 = this.f32;
    const h = ptr >> 2;
    if (u32[h] !== MAGIC || u32[h + 1] !== VERSION) throw new Error('draw buffer: unknown layout');
    this.syncStrings(u32[h + 8], u32[h + 9], u32[h + 10]);
    const strings = this.strings;
    const words = u32[h + 7];
    const nWorld = u32[h + 5], nUi = u32[h + 6];
    const items = (first, n) => {
      const list = new Array(n);
      for (let i = 0; i < n; i++) list[i] = new Item(this, strings, h + HEADER + (first + i) * words);
      return list;
    };
    const focus = u32[h + 11] ? {
      n: strings[u32[h + 12]], t: strings[u32[h + 13]],
      x: f32[h + 14], y: f32[h + 15], w: f32[h + 16], h: f32[h + 17],
    } : null;
    return { frame: u32[h + 2], w: f32[h + 3], h: f32[h + 4], world: items(0, nWorld), ui: items(nWorld, nUi), focus };
  }
}

// One item: a window on its words. A call into the game while drawing (a
// descriptor asked for) may grow the module's memory; the views are then taken again.
class Item {
  constructor(reader, strings, at) {
    this.r = reader; this.s = strings; this.at = at;
  }
  u(k) { const v = this.r.u32; return (v.length ? v : this.r.views().u32)[this.at + k]; }
  v(k) { const v = this.r.f32; return (v.length ? v : this.r.views().f32)[this.at + k]; }
  vs(k, n) { const v = this.r.f32; return (v.length ? v : this.r.views().f32).subarray(this.at + k, this.at + k + n); }
  get kind() { return KIND[this.u(0)]; }
  get k() { return this.u(0) === 3 ? 't' : 'i'; }
  get flat() { return this.u(0) === 0; }
  get d() { return this.s[this.u(1)]; }
  get t() { return this.s[this.u(1)]; }
  get m() { return this.s[this.u(2)]; }
  get n() { return this.s[this.u(3)]; }
  get c() { return this.vs(4, 4); }
  get z() { return this.v(8); }
  get f() { return this.v(8); }
  get fs() { return this.v(8); }
  get fm() { return this.u(9); }
  get al() { return this.u(9); }
  get p() { return this.vs(10, 8); }
  get cx() { return this.v(10); }
  get cy() { return this.v(11); }
  get sw() { return this.v(12); }
  get sh() { return this.v(13); }
  get x() { return this.v(10); }
  get y() { return this.v(11); }
  get w() { return this.v(12); }
  get h() { return this.v(13); }
}
