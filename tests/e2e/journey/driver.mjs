// Drives the game in a page as a player would: real mouse (or touch) input at
// the screen points window.gemguard.objects() gives, waits on scenes and
// controls, and screenshots of every scene reached.
import { join } from 'node:path';

export class Driver {
  constructor(page, { artifacts, prefix, touch = false }) {
    this.page = page;
    this.artifacts = artifacts;
    this.prefix = prefix;
    this.touch = touch;
    this.count = 0;
    this.scenesSeen = [];
    this.offScreen = [];  // active controls that reach outside the window
  }

  objects() { return this.page.evaluate(() => window.gemguard.objects()); }
  scene() { return this.page.evaluate(() => window.gemguard.scene()); }
  log() { return this.page.evaluate(() => window.gemguard.log()); }
  frames(n) { return this.page.evaluate((k) => window.gemguard.waitFrames(k), n); }
  viewport() { return this.page.viewportSize(); }

  // The first active object of that name (with a screen rectangle when it is a control).
  async find(name) {
    return (await this.objects()).find((o) => o.name === name && o.active) || null;
  }

  async waitScene(name, timeout = 30000) {
    await this.page.waitForFunction((n) => window.gemguard.scene() === n, name, { timeout, polling: 100 })
      .catch(async (e) => { throw new Error(`scene "${name}" not reached in ${timeout} ms (still "${await this.scene()}"); log tail: ${JSON.stringify((await this.log()).slice(-12))}: ${e.message}`); });
    await this.frames(2);
    if (!this.scenesSeen.includes(name)) this.scenesSeen.push(name);
  }

  // Waits until the named object is active; `withRect` also wants it laid out on the screen.
  async waitActive(name, { timeout = 20000, withRect = true } = {}) {
    try {
      await this.page.waitForFunction(([n, r]) => window.gemguard.objects().some((o) => o.name === n && o.active && (!r || o.rect)),
        [name, withRect], { timeout, polling: 100 });
    } catch (e) {
      throw new Error(`"${name}" did not show in ${timeout} ms in "${await this.scene()}"; log tail: ${JSON.stringify((await this.log()).slice(-12))}`);
    }
    return this.find(name);
  }

  // Waits for the first of several names to show; gives its name (or null on timeout).
  async waitAny(names, timeout = 20000) {
    try {
      const handle = await this.page.waitForFunction((ns) => {
        const o = window.gemguard.objects();
        return ns.find((n) => o.some((x) => x.name === n && x.active)) || false;
      }, names, { timeout, polling: 100 });
      return await handle.jsonValue();
    } catch { return null; }
  }

  async waitLog(pattern, timeout = 20000) {
    const src = pattern.source, flags = pattern.flags;
    try {
      await this.page.waitForFunction(([s, f]) => window.gemguard.log().some((l) => new RegExp(s, f).test(l)),
        [src, flags], { timeout, polling: 100 });
    } catch {
      throw new Error(`no log line ${pattern} in ${timeout} ms; tail: ${JSON.stringify((await this.log()).slice(-15))}`);
    }
  }

  // The centre of a control, checked to be on the screen where a finger can reach it.
  async pointOf(name) {
    const o = await this.find(name);
    if (!o) throw new Error(`no active "${name}" in "${await this.scene()}"`);
    let x, y;
    if (o.rect) { x = o.rect.x + o.rect.w / 2; y = o.rect.y + o.rect.h / 2; }
    else if (o.screen) { x = o.screen.x; y = o.screen.y; }
    else throw new Error(`"${name}" has no place on the screen`);
    const v = this.viewport();
    if (!(x >= 0 && y >= 0 && x < v.width && y < v.height)) {
      throw new Error(`"${name}" lies off the screen: centre (${x.toFixed(0)}, ${y.toFixed(0)}) in a ${v.width}x${v.height} window`);
    }
    return { x, y, object: o };
  }

  async tapAt(x, y) {
    if (this.touch) {
      await this.page.touchscreen.tap(x, y);
    } else {
      await this.page.mouse.move(x, y);
      await this.page.mouse.down();
      await this.frames(1);
      await this.page.mouse.up();
    }
    await this.frames(3);
  }

  // A real click (mouse or finger) at the centre of the named control.
  async click(name) {
    const p = await this.pointOf(name);
    await this.tapAt(p.x, p.y);
    return p.object;
  }

  async drag(from, to, steps = 12) {
    await this.page.mouse.move(from.x, from.y);
    await this.page.mouse.down();
    await this.frames(2);
    for (let i = 1; i <= steps; i++) {
      await this.page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      await this.frames(1);
    }
    await this.frames(2);
    await this.page.mouse.up();
    await this.frames(3);
  }

  // Types into an input field as a player does: a click on it, then the keyboard.
  async typeInto(name, text) {
    await this.click(name);
    await this.frames(3);
    await this.page.keyboard.type(text, { delay: 20 });
    await this.frames(3);
    return (await this.find(name))?.text;
  }

  // Active controls whose rectangle leaves the window (kept for the report).
  async noteOffScreen() {
    const v = this.viewport();
    const scene = await this.scene();
    for (const o of await this.objects()) {
      if (!o.active || !o.rect || o.kind !== 'button') continue;
      const r = o.rect;
      if (r.x < -0.5 || r.y < -0.5 || r.x + r.w > v.width + 0.5 || r.y + r.h > v.height + 0.5) {
        const note = `${scene}: ${o.name} at ${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.w)}x${Math.round(r.h)}`;
        if (!this.offScreen.includes(note)) this.offScreen.push(note);
      }
    }
  }

  async shot(label) {
    this.count += 1;
    await this.noteOffScreen();
    const file = join(this.artifacts, `${this.prefix}-${String(this.count).padStart(2, '0')}-${label}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }
}
