// How the battle reads on the screen, at phone and desktop sizes, in the real
// game in Chromium: the board, its lanes and gems on the screen and clear of the
// controls, the pieces' discs apart from each other, enemies drawn in their
// kind's colour with their element, and controls that show an icon. Run by
// run.mjs (same options: --site, --server, --artifacts, --chromium).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { root, site, serverBin, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = join(artifactsRoot, 'battle-look');

const SIZES = [
  { name: 'phone-844x390', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'phone-740x360', viewport: { width: 740, height: 360 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: 'desktop-1280x720', viewport: { width: 1280, height: 720 } },
  { name: 'desktop-1024x768', viewport: { width: 1024, height: 768 } },
  { name: 'desktop-2400x1000', viewport: { width: 2400, height: 1000 } },
];
const CONTROLS = ['PauseButton', 'ResumeButton', 'ZoomButton', 'ResetButton'];

// Bounding box of a draw-list world item in page pixels.
function box(it) {
  if (it.flat) {
    const xs = it.p.filter((_, i) => i % 2 === 0), ys = it.p.filter((_, i) => i % 2 === 1);
    return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  }
  return { x0: it.cx - it.sw / 2, y0: it.cy - it.sh / 2, x1: it.cx + it.sw / 2, y1: it.cy + it.sh / 2 };
}
// The box of the ellipse a round flat item is painted as (the renderer maps a
// circle through the midpoints of its footprint's sides).
function roundBox(it) {
  const p = it.p;
  const cx = (p[0] + p[2] + p[4] + p[6]) / 4, cy = (p[1] + p[3] + p[5] + p[7]) / 4;
  const ax = (p[2] + p[4]) / 2 - cx, ay = (p[3] + p[5]) / 2 - cy;
  const bx = (p[4] + p[6]) / 2 - cx, by = (p[5] + p[7]) / 2 - cy;
  const hx = Math.hypot(ax, bx), hy = Math.hypot(ay, by);
  return { x0: cx - hx, y0: cy - hy, x1: cx + hx, y1: cy + hy };
}
const inside = (b, area, slack = 0.5) => b.x0 >= area.x0 - slack && b.x1 <= area.x1 + slack &&
  b.y0 >= area.y0 - slack && b.y1 <= area.y1 + slack;
const show = (b) => `[${[b.x0, b.y0, b.x1, b.y1].map((v) => Math.round(v)).join(', ')}]`;

describe('the battle on the screen', () => {
  let browser;
  let served;

  before(async () => {
    if (!existsSync(join(site, 'index.html'))) return;
    mkdirSync(artifacts, { recursive: true });
    served = await startSite({ site, serverBin: null, contentDir: join(root, 'content', 'game') });
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
      args: CHROMIUM_FLAGS });
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) await served.stop();
  });

  // A battle scene at a size, run until enemies are on the board; its draw list.
  async function battleAt(scene, size) {
    const { name, ...options } = size;
    const context = await browser.newContext(options);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    await page.goto(`${served.url}?scene=${scene}&seed=3&fullscreen=0`);
    await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.gemguardFailure || null), null, 'the game started');
    await page.waitForFunction(() => window.gemguard.objects().some((o) => o.tag === 'Enemy' && o.active),
      null, { timeout: 30000, polling: 200 });
    await page.evaluate(() => window.gemguard.waitFrames(90));
    const list = await page.evaluate(() => window.gemguard.drawList());
    await page.screenshot({ path: join(artifacts, `${scene}-${name}.png`) });
    return { context, page, list, errors };
  }

  for (const scene of ['BattleScene', 'RankScene']) {
    test(`${scene}: the whole board is on the screen, its lanes and gems between the card bar and the top controls`, async (t) => {
      if (!served) { t.skip('no site was built'); return; }
      for (const size of SIZES) {
        const { context, list, errors } = await battleAt(scene, size);
        try {
          const where = `${scene} at ${size.name}`;
          const screen = { x0: 0, y0: 0, x1: list.w, y1: list.h };
          const ui = (n) => list.ui.filter((it) => it.n === n);
          const cards = list.ui.filter((it) => /^ChessUI\d$/.test(it.n));
          assert.equal(cards.length, 9, `${where}: nine cards`);
          const cardTop = Math.min(...cards.map((c) => c.y));
          const top = ['PauseButton', 'ResumeButton', 'ZoomButton'].flatMap(ui);
          assert.equal(top.length, 3, `${where}: the top controls are drawn`);
          const controlsBottom = Math.max(...top.map((c) => c.y + c.h));
          const controls = [...cards, ...top, ...ui('ResetButton'), ...ui('SkillButton')];
          const rect = (c) => ({ x0: c.x, y0: c.y, x1: c.x + c.w, y1: c.y + c.h });
          for (const c of controls) assert.ok(inside(rect(c), screen), `${where}: ${c.n} on the screen`);
          // No control lies on another (a finger would not know which it presses).
          for (const [i, a] of controls.entries()) {
            for (const b of controls.slice(i + 1)) {
              const ra = rect(a), rb = rect(b);
              const apart = ra.x1 <= rb.x0 + 0.5 || rb.x1 <= ra.x0 + 0.5 || ra.y1 <= rb.y0 + 0.5 || rb.y1 <= ra.y0 + 0.5;
              assert.ok(apart, `${where}: ${a.n} ${show(ra)} and ${b.n} ${show(rb)} overlap`);
            }
          }
          const board = list.world.find((it) => it.n === 'Board');
          assert.ok(board && inside(box(board), screen), `${where}: the board ${board && show(box(board))} on a ${list.w}x${list.h} screen`);
          const lanes = { x0: 0, y0: controlsBottom, x1: list.w, y1: cardTop };
          const cells = list.world.filter((it) => /^Cell\d+$/.test(it.n));
          assert.equal(cells.length, 50, `${where}: fifty cells drawn`);
          for (const c of cells) {
            const b = box(c);
            assert.ok(inside(b, screen), `${where}: ${c.n} ${show(b)} on a ${list.w}x${list.h} screen`);
            if (Number(c.n.slice(4)) < 30) {
              assert.ok(inside(b, lanes), `${where}: lane cell ${c.n} ${show(b)} between the top controls ` +
                `(${Math.round(controlsBottom)}) and the cards (${Math.round(cardTop)})`);
            }
          }
          const gems = list.world.filter((it) => /^Gem\d$/.test(it.n));
          assert.equal(gems.length, 3, `${where}: three gems`);
          for (const g of gems) assert.ok(inside(box(g), lanes), `${where}: ${g.n} ${show(box(g))} in the lanes`);
          const enemies = list.world.filter((it) => /^(Enemy|Boss)\//.test(it.d));
          assert.ok(enemies.length > 0, `${where}: enemies are drawn`);
          for (const e of enemies) assert.ok(inside(box(e), screen), `${where}: enemy ${e.d} ${show(box(e))} on the screen`);
          assert.deepEqual(errors, []);
        } finally { await context.close(); }
      }
    });
  }

  test('pieces are discs on their cells that keep clear of each other, carrying a character; enemies show their kind and element', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    for (const size of [SIZES[0], SIZES[2]]) {
      const { context, page, list } = await battleAt('RankScene', size);
      try {
        const where = size.name;
        const cells = list.world.filter((it) => /^Cell\d+$/.test(it.n)).map((c) => ({ n: c.n, b: box(c) }));
        const holders = (await page.evaluate(() => window.gemguard.objects()))
          .filter((o) => o.tag === 'Chess' && o.active && o.screen);
        const discs = list.world.filter((it) => it.n === 'look' && it.flat && /^Chess\/Model\//.test(it.d));
        const opened = [];
        for (const h of holders) {
          const cell = cells.find((c) => h.screen.x > c.b.x0 && h.screen.x < c.b.x1 && h.screen.y > c.b.y0 && h.screen.y < c.b.y1);
          assert.ok(cell, `${where}: the piece at ${JSON.stringify(h.screen)} stands on a cell`);
          // The disc of an opened piece lies on its holder; those still in their
          // rock lie hidden under the board, elsewhere on the screen.
          const near = discs.map((d) => ({ d, b: roundBox(d) })).find(({ b }) =>
            Math.hypot((b.x0 + b.x1) / 2 - h.screen.x, (b.y0 + b.y1) / 2 - h.screen.y) < (cell.b.x1 - cell.b.x0) * 0.25);
          if (!near) continue;
          const index = Number(cell.n.slice(4));
          opened.push({ ...near, row: Math.floor(index / 10), col: index % 10 });
          const look = await page.evaluate(([s, m]) => window.gemguard.look(s, m), [near.d.d, near.d.m]);
          assert.equal(look.shape, 'disc', `${where}: ${near.d.d} is drawn as a disc`);
          assert.match(look.label, /^[\u4e00-\u9fff]/u, `${where}: ${near.d.d} carries a character`);
        }
        assert.ok(opened.length >= 5, `${where}: opened pieces were found on the board (${opened.length})`);
        // Neighbours' discs keep apart: side by side in a lane, and one lane behind the other.
        for (const a of opened) {
          for (const b of opened) {
            if (a.row === b.row && b.col === a.col + 1) {
              assert.ok(a.b.x1 <= b.b.x0 + 0.5, `${where}: ${a.d.d} ${show(a.b)} and ${b.d.d} ${show(b.b)} overlap side by side`);
            }
            if (a.col === b.col && b.row === a.row + 1) {
              assert.ok(a.b.y1 <= b.b.y0 + 0.5, `${where}: ${a.d.d} ${show(a.b)} and ${b.d.d} ${show(b.b)} overlap front to back`);
            }
          }
        }
        const bodies = list.world.filter((it) => /^(Enemy|Boss)\/Model\/.*Body$/.test(it.d));
        assert.ok(bodies.length > 0, `${where}: enemies on the board`);
        const kinds = new Set();
        for (const e of bodies) {
          const look = await page.evaluate(([s, m]) => window.gemguard.look(s, m), [e.d, e.m]);
          const white = look.color.slice(0, 3).every((v) => v > 0.97);
          assert.ok(!white, `${where}: ${e.d} with ${e.m || 'no material'} is drawn in a colour, not white`);
          if (/Water|Fire/.test(e.m)) assert.ok(look.edge, `${where}: ${e.d} shows its element ${e.m}`);
          kinds.add(JSON.stringify([look.shape, look.color.map((v) => v.toFixed(2))]));
        }
        if (new Set(bodies.map((e) => `${e.d}|${e.m}`)).size > 1) assert.ok(kinds.size > 1, `${where}: enemies differ on the screen`);
      } finally { await context.close(); }
    }
  });

  test('the battle controls show a readable icon, on the phone and the desktop', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    for (const size of [SIZES[0], SIZES[2]]) {
      const { context, page, list } = await battleAt('BattleScene', size);
      try {
        for (const name of CONTROLS) {
          const item = list.ui.find((it) => it.n === name);
          assert.ok(item, `${size.name}: ${name} is drawn`);
          // What is really on the canvas: in the inner part of the control, some
          // pixels stand out clearly from its ground (a plain square has none).
          const share = await page.evaluate(([it, w]) => {
            const c = document.getElementById('game');
            const k = c.width / w;
            const x = Math.round((it.x + it.w * 0.2) * k), y = Math.round((it.y + it.h * 0.2) * k);
            const pw = Math.max(1, Math.round(it.w * 0.6 * k)), ph = Math.max(1, Math.round(it.h * 0.6 * k));
            const data = c.getContext('2d').getImageData(x, y, pw, ph).data;
            const lum = [];
            for (let i = 0; i < data.length; i += 4) lum.push((0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2]) / 255);
            const sorted = [...lum].sort((a, b) => a - b);
            const ground = sorted[Math.floor(sorted.length / 2)];
            return lum.filter((v) => Math.abs(v - ground) > 0.3).length / lum.length;
          }, [item, list.w]);
          assert.ok(share > 0.03, `${size.name}: ${name} shows an icon (${(share * 100).toFixed(1)} % of its face stands out)`);
          const look = await page.evaluate((s) => window.gemguard.look(s), item.d);
          assert.ok(look.label || look.image, `${size.name}: ${name} (${item.d}) has an icon or a label`);
        }
      } finally { await context.close(); }
    }
  });
});
