// The game's pictures and sounds in the real page in Chromium: every file the
// content names is served and loads, each piece kind, enemy and boss has its own
// picture (the elements differ in shape, not only colour), the figures of a
// full ranked field's frame and of the added download, and the screenshot set
// in <artifacts>/looks/ (phone and desktop). Run by run.mjs (same options).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { Driver } from './journey/driver.mjs';
import { prepareReturningPlayer, visitorSave } from './journey/server-api.mjs';
import { signInAsVisitor, startGame, reachHub } from './journey/flows.mjs';
import { root, site, serverBin, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = join(artifactsRoot, 'looks');
const PLAYER_DIRS = ['battle', 'ui', 'levels', 'ads', 'tutorial'];
const SIZES = [
  { name: 'phone', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'desktop', viewport: { width: 1280, height: 720 } },
];
const KINDS = ['pawn', 'cannon', 'chariot', 'horse', 'premier', 'sergeant', 'general'];
const PIECES = [...KINDS.map((k, i) => [k, `Chess/Model/Character${i}`]),
  ['defense-tower', 'Chess/Model/DefenseTower'], ['attack-tower', 'Chess/Model/AttackTower']];
const ENEMIES = Array.from({ length: 20 }, (_, i) => `Enemy/Model/Enemy${String(i + 1).padStart(3, '0')}Body`);
const BOSSES = Array.from({ length: 10 }, (_, i) => `Boss/Model/Boss${i + 1}Body`);

// Every picture and sound file the player's content names, with who names it.
function namedFiles() {
  const pictures = new Map(), sounds = new Map();
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const p = join(dir, name);
      if (statSync(p).isDirectory()) { walk(p); continue; }
      if (!name.endsWith('.json')) continue;
      const d = JSON.parse(readFileSync(p, 'utf8'));
      for (const section of ['sprites', 'materials']) {
        for (const [path, s] of Object.entries(d[section] || {})) if (s.image) pictures.set(s.image, path);
      }
      for (const [path, s] of Object.entries(d.sounds || {})) if (s.file) sounds.set(s.file, path);
    }
  };
  for (const d of PLAYER_DIRS) if (existsSync(join(root, 'content', d))) walk(join(root, 'content', d));
  return { pictures, sounds };
}

// Bounding box of a draw-list world item in page pixels.
function box(it) {
  if (it.flat) {
    const xs = it.p.filter((_, i) => i % 2 === 0), ys = it.p.filter((_, i) => i % 2 === 1);
    return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  }
  return { x0: it.cx - it.sw / 2, y0: it.cy - it.sh / 2, x1: it.cx + it.sw / 2, y1: it.cy + it.sh / 2 };
}

// A full ranked field made from a real one: its board and pieces, 100 enemies
// of every kind (bosses among them) walking, attacking, stunned, slowed,
// burning and dying across the three lanes, arrows and shells in flight, hit
// sparks and blasts. Frame `step` of it has the enemies a little further on
// their way and in their clips, and the arrows and shells further in flight.
function fullField(list, step = 0) {
  const world = list.world.filter((it) => !/^(Enemy|Boss)\//.test(it.d));
  const cells = list.world.filter((it) => /^Cell\d+$/.test(it.n) && Number(it.n.slice(4)) < 30)
    .sort((a, b) => Number(a.n.slice(4)) - Number(b.n.slice(4))).map(box);
  const cellW = Math.max(...cells.map((c) => c.x1 - c.x0));
  const rows = [0, 1, 2].map((r) => cells.slice(r * 10, r * 10 + 10));
  const clips = [['EnemyWalk', []], ['EnemyAttack', [0.6]], ['EnemyDizzy', []], ['EnemyWalk', []], ['EnemyDead', [0.95]]];
  const mats = ['Enemy/Material/Normal', 'Enemy/Material/Normal', 'Enemy/Material/Water', 'Enemy/Material/Fire'];
  const enemies = [], effects = [];
  for (let i = 0; i < 100; i++) {
    const row = rows[i % 3], cell = row[3 + (Math.floor(i / 3) % 7)];
    const boss = i % 25 === 0;
    const x = cell.x0 + ((i * 37) % 100) / 100 * (cell.x1 - cell.x0) - step * 0.25, base = cell.y0 + (cell.y1 - cell.y0) * 0.7;
    const [a, ae] = boss ? ['BossWalk', []] : clips[i % clips.length];
    const d = boss ? BOSSES[(i / 25) % 10] : ENEMIES[i % 20];
    const w = cellW * (boss ? 1.3 : 0.85);
    const m = boss ? 'Enemy/Material/Normal' : mats[i % mats.length];
    enemies.push({ d, m, c: [1, 1, 1, 1], n: 'body', a, at: ((i * 0.137 + step / 60) % 1), ae, flat: false, cx: x, cy: base - w / 2, sw: w, sh: w });
    if (boss) enemies.push({ d: d.replace('Body', 'Head'), m, c: [1, 1, 1, 1], n: 'head', a, at: 0, ae: [], flat: false, cx: x, cy: base - w * 1.2, sw: w * 0.55, sh: w * 0.35 });
    if (i % 5 === 1) {
      const hit = ['Effect/Look/Water', 'Effect/Look/Fire', 'Effect/Look/Thunder', 'Effect/Look/None'][i % 4];
      effects.push({ d: hit, m: '', c: [1, 1, 1, 1], n: 'hit', flat: false, cx: x, cy: base - cellW * 0.35, sw: cellW * 0.7, sh: cellW * 0.7 });
    }
  }
  for (let i = 0; i < 30; i++) {
    const row = rows[i % 3], cell = row[1 + (i % 6)];
    const y = cell.y0 + (cell.y1 - cell.y0) * 0.4, x = cell.x0 + (i % 4) * cellW * 0.25 + step * 2;
    if (i % 3 === 0) effects.push({ d: 'Chess/Shell', m: '', c: [1, 1, 1, 1], n: 'bullet', flat: false, cx: x, cy: y, sw: cellW * 0.25, sh: cellW * 0.25 });
    else {
      const h = cellW * 0.25;
      effects.push({ d: 'Chess/Arrow', m: '', c: [1, 1, 1, 1], n: 'arrow', flat: true,
        p: [x - h * 2, y - h * 0.4, x + h * 2, y - h * 0.4, x + h * 2, y + h * 0.4, x - h * 2, y + h * 0.4] });
    }
  }
  for (let i = 0; i < 4; i++) {
    const cell = rows[i % 3][5 + i];
    effects.push({ d: 'Effect/Look/BulletBomb', m: '', c: [1, 1, 1, 1], n: 'blast', flat: false,
      cx: (cell.x0 + cell.x1) / 2, cy: (cell.y0 + cell.y1) / 2, sw: cellW, sh: cellW * 0.8 });
  }
  return { ...list, frame: (list.frame || 0) + step, world: [...world, ...enemies, ...effects] };
}

describe('the game\'s art and sound', () => {
  let browser;
  let served;
  const figures = {};

  before(async () => {
    if (!existsSync(join(site, 'index.html'))) return;
    mkdirSync(artifacts, { recursive: true });
    served = await startSite({ site, serverBin: serverBin && existsSync(serverBin) ? serverBin : null,
      contentDir: join(root, 'content', 'game') });
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) await served.stop();
    if (Object.keys(figures).length) writeFileSync(join(artifacts, 'figures.json'), `${JSON.stringify(figures, null, 2)}\n`);
  });

  async function openScene(scene, size, { seed = 3 } = {}) {
    const { name, ...options } = size;
    const context = await browser.newContext(options);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    await page.goto(`${served.url}?scene=${scene}&seed=${seed}&fullscreen=0&automation=1`);
    await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.gemguardFailure || null), null, 'the game started');
    return { context, page, errors };
  }
  const shot = (page, size, name, clip) => page.screenshot({ path: join(artifacts, `${size.name}-${name}.png`), clip });
  // The piece standing on a footprint, with room around it.
  function standingClip(b, list) {
    const w = b.x1 - b.x0, cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    return around({ x0: cx - w * 0.9, x1: cx + w * 0.9, y0: cy - w * 1.25, y1: cy + w * 0.55 }, list, 0);
  }
  function around(b, list, k = 0.25) {
    const w = b.x1 - b.x0, h = b.y1 - b.y0, m = Math.max(w, h) * k;
    const x = Math.max(0, b.x0 - m), y = Math.max(0, b.y0 - m);
    return { x, y, width: Math.min(list.w - x, w + 2 * m), height: Math.min(list.h - y, h + 2 * m) };
  }

  test('every picture and sound the content names is served and loads in the page', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    const { pictures, sounds } = namedFiles();
    assert.ok(pictures.size > 60 && sounds.size > 30, `the content names pictures (${pictures.size}) and sounds (${sounds.size})`);
    const listed = new Set(JSON.parse(readFileSync(join(site, 'content-files.json'), 'utf8')));
    for (const [file, path] of [...pictures, ...sounds]) {
      assert.ok(existsSync(join(site, 'content', file)), `${path} names ${file}, which the site serves`);
      assert.ok(listed.has(file), `${file} (of ${path}) is in content-files.json`);
    }
    const { context, page } = await openScene('RankScene', SIZES[1]);
    try {
      const failed = await page.evaluate(async ([pics, snds]) => {
        const bad = [];
        for (const f of pics) {
          const img = new Image();
          img.src = `content/${f}`;
          try { await img.decode(); if (!(img.naturalWidth > 0)) bad.push(`${f}: no size`); } catch (e) { bad.push(`${f}: ${e.message}`); }
        }
        const ctx = new OfflineAudioContext(1, 1, 22050);
        for (const f of snds) {
          try {
            const buf = await ctx.decodeAudioData(await (await fetch(`content/${f}`)).arrayBuffer());
            const d = buf.getChannelData(0);
            let peak = 0;
            for (let i = 0; i < d.length; i += 7) peak = Math.max(peak, Math.abs(d[i]));
            if (buf.duration < 0.05 || peak < 0.02) bad.push(`${f}: ${buf.duration.toFixed(2)} s, peak ${peak.toFixed(3)}`);
          } catch (e) { bad.push(`${f}: ${e.message}`); }
        }
        return bad;
      }, [[...pictures.keys()], [...sounds.keys()]]);
      assert.deepEqual(failed, [], 'every file decodes (sounds are not silent)');
      // The renderer resolves the descriptors to those pictures.
      for (const [, path] of PIECES) {
        const look = await page.evaluate((p) => window.gemguard.look(p), path);
        assert.ok(pictures.has(look.image), `${path} is drawn from ${look.image}`);
      }
    } finally { await context.close(); }
  });

  test('the still parts of the board and the interface drawn from their layers look as drawn item by item', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    const { context, page } = await openScene('RankScene', SIZES[0]);
    try {
      await page.waitForFunction(() => window.gemguard.objects().some((o) => o.tag === 'Enemy' && o.active), null, { timeout: 30000, polling: 200 });
      const real = await page.evaluate(() => window.gemguard.drawList());
      // Twelve frames of a full field in which, besides what moves, a cell lights
      // up from the seventh on, a piece's plate goes from the ninth, the counter
      // changes from the fifth and a card's bar shrinks from the sixth.
      const cell = real.world.findIndex((it) => /^Battle\/Cell/.test(it.d));
      const plate = real.world.findIndex((it) => /^Chess\/Weapon/.test(it.d));
      const counter = real.ui.findIndex((it) => it.k === 't' && it.t);
      const bar = real.ui.findIndex((it) => it.d === 'Battle/UI/HpFill');
      assert.ok(cell >= 0 && plate >= 0 && counter >= 0 && bar >= 0, 'the field has a cell, a plate, a counter and a bar');
      const frames = Array.from({ length: 12 }, (_, step) => {
        const f = fullField(real, step);
        const world = f.world.map((it, i) => (i === cell && step >= 6 ? { ...it, c: [0.55, 1, 0.55, 1] } : it))
          .filter((_, i) => !(i === plate && step >= 8));
        const ui = f.ui.map((it, i) => (i === counter && step >= 4 ? { ...it, t: '12' }
          : i === bar && step >= 5 ? { ...it, w: it.w * (1 - step * 0.05) } : it));
        return { ...f, world, ui };
      });
      await page.evaluate((l) => window.gemguard.paint(l, l.length), frames);
      await page.waitForFunction(() => window.gemguard.picturesLoading() === 0, null, { timeout: 20000, polling: 100 });
      const result = await page.evaluate((lists) => {
        const canvas = document.querySelector('canvas');
        const g = canvas.getContext('2d');
        const run = (on) => {
          window.gemguard.stillLayers(on);
          window.gemguard.paint(lists, lists.length);  // pictures made, layers settled
          return lists.map((l) => {
            window.gemguard.paint(l, 1);
            held.push(window.gemguard.stillHeld());
            return g.getImageData(0, 0, canvas.width, canvas.height).data;
          });
        };
        const held = [];
        const layered = run(true);
        const inLayers = held.splice(0);
        const plain = run(false);
        window.gemguard.stillLayers(true);
        return { inLayers, frames: layered.map((a, k) => {
          const b = plain[k];
          let off = 0, worst = 0;
          for (let i = 0; i < a.length; i += 4) {
            const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
            if (d > 3) off++;
            if (d > worst) worst = d;
          }
          return { frame: k, off, worst };
        }) };
      }, frames);
      t.diagnostic(`layered vs item by item: ${JSON.stringify(result)}`);
      for (const r of result.frames) assert.equal(r.off, 0, `frame ${r.frame}: ${r.off} pixels differ by more than 3 (at most ${r.worst})`);
      // The layers were used: they held most of the board and of the interface.
      for (const [k, h] of result.inLayers.entries()) {
        assert.ok(h.ground > 50 && h.panel > 40, `frame ${k}: the layers held ${h.ground} board items and ${h.panel} interface items`);
      }
    } finally { await context.close(); }
  });

  test('each piece kind, enemy and boss draws its own picture; water, fire and thunder differ in shape', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    const { context, page } = await openScene('RankScene', SIZES[1]);
    try {
      const paths = [...PIECES.map(([, p]) => p), ...ENEMIES, ...BOSSES];
      const looks = await page.evaluate((ps) => ps.map((p) => window.gemguard.look(p)), paths);
      const images = looks.map((l) => l.image);
      assert.equal(new Set(images).size, paths.length, 'one picture file each');
      // Drawn at 40 px, as on a phone: pairwise, the pictures differ clearly
      // (mean difference over the pixels), and the element plates differ in
      // their outline alone (alpha only, colour ignored).
      const result = await page.evaluate(async ([files, plates]) => {
        const raster = async (f) => {
          const img = new Image(); img.src = `content/${f}`; await img.decode();
          const c = document.createElement('canvas'); c.width = c.height = 40;
          const g = c.getContext('2d'); g.drawImage(img, 0, 0, 40, 40);
          return g.getImageData(0, 0, 40, 40).data;
        };
        const diff = (a, b, alphaOnly) => {
          let s = 0, n = 0;
          for (let i = 0; i < a.length; i += 4) {
            if (alphaOnly) s += Math.abs(a[i + 3] - b[i + 3]);
            else s += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) + Math.abs(a[i + 3] - b[i + 3]);
            n++;
          }
          return s / n / 255;
        };
        const px = await Promise.all(files.map(raster));
        let closest = { d: 9 };
        for (let i = 0; i < px.length; i++) {
          for (let j = i + 1; j < px.length; j++) {
            const d = diff(px[i], px[j], false);
            if (d < closest.d) closest = { d, a: files[i], b: files[j] };
          }
        }
        const pl = await Promise.all(plates.map(raster));
        let plateClosest = 9;
        for (let i = 0; i < pl.length; i++) for (let j = i + 1; j < pl.length; j++) plateClosest = Math.min(plateClosest, diff(pl[i], pl[j], true));
        return { closest, plateClosest };
      }, [images, ['art/elements/plate-water.svg', 'art/elements/plate-fire.svg', 'art/elements/plate-thunder.svg']]);
      figures.pictures = { closestPair: result.closest, elementPlatesClosestAlphaDifference: +result.plateClosest.toFixed(3) };
      assert.ok(result.closest.d > 0.08, `the closest two pictures differ clearly: ${JSON.stringify(result.closest)}`);
      assert.ok(result.plateClosest > 0.04, `the element plates differ in outline (${result.plateClosest.toFixed(3)})`);
    } finally { await context.close(); }
  });

  test('the added download of the art and sound, and a full ranked field\'s frame time (figures)', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    const { pictures, sounds } = namedFiles();
    let art = 0, sound = 0;
    // Every picture the site serves (some are picked by the renderer, not named by the content).
    const filesUnder = (dir) => readdirSync(dir).flatMap((n) => (statSync(join(dir, n)).isDirectory() ? filesUnder(join(dir, n)) : [join(dir, n)]));
    const artFiles = filesUnder(join(site, 'content', 'art'));
    for (const f of artFiles) art += gzipSync(readFileSync(f), { level: 9 }).length;
    for (const f of sounds.keys()) sound += readFileSync(join(site, 'content', f)).length;  // Opus: already compressed
    figures.download = { artGzipBytes: art, soundBytes: sound, totalKB: +((art + sound) / 1024).toFixed(1), pictures: artFiles.length, sounds: sounds.size };
    assert.ok(art + sound <= 600 * 1024, `art and sound add ${((art + sound) / 1024).toFixed(0)} KB (at most 600 KB)`);
    figures.fullField = {};
    for (const size of SIZES) {
      const { context, page } = await openScene('RankScene', size);
      try {
        await page.waitForFunction(() => window.gemguard.objects().some((o) => o.tag === 'Enemy' && o.active), null, { timeout: 30000, polling: 200 });
        await page.evaluate(() => window.gemguard.waitFrames(60));
        const real = await page.evaluate(() => window.gemguard.drawList());
        const field = fullField(real);
        const frames = Array.from({ length: 60 }, (_, step) => fullField(real, step));
        // Three runs of 60 frames of the field as the player sees it (what moves moves
        // from frame to frame): the frames ask for every picture, the measuring waits
        // until they have loaded, and one pass over the frames then rasterises them.
        // After each run, the same page times a fixed scene that owes nothing to the
        // game (the reference: a full-screen copy and 177 copies of 64 generated
        // pictures, onto a canvas of the screen's size), so that a slow figure can be
        // told from a slow moment of this shared machine: the reference slows with it
        // (in slow moments by more than the frame, so their ratio is no constant).
        // The real field's runs go without it.
        const measure = async (lists, withReference) => {
          await page.evaluate((l) => window.gemguard.paint(l, l.length), lists);
          await page.waitForFunction(() => window.gemguard.picturesLoading() === 0, null, { timeout: 20000, polling: 100 });
          return page.evaluate(([list, timed]) => {
          // The reference scene, made only when it is timed.
          const reference = timed && (() => {
            const screen = document.querySelector('canvas');
            const W = screen.width, H = screen.height;
            const picture = (w, h, i) => {
              const c = document.createElement('canvas');
              c.width = w; c.height = h;
              const g = c.getContext('2d');
              g.fillStyle = `hsl(${i * 37},60%,50%)`;
              g.beginPath(); g.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0, 0, 2 * Math.PI); g.fill();
              return c;
            };
            const pictures = Array.from({ length: 64 }, (_, i) => picture(100 + (i % 20), 120 + (i % 13), i));
            const ground = picture(W, H, 0);
            const target = document.createElement('canvas');
            target.width = W; target.height = H;
            const t = target.getContext('2d', { alpha: false });
            return () => {
              const ms = [];
              for (let f = 0; f < 60; f++) {
                const t0 = performance.now();
                t.drawImage(ground, 0, 0);
                for (let i = 0; i < 177; i++) t.drawImage(pictures[i % 64], (i * 97 + f) % (W - 120), (i * 53) % (H - 133));
                t.getImageData(0, 0, 1, 1);
                ms.push(performance.now() - t0);
              }
              return ms.sort((a, b) => a - b)[30];
            };
          })();
          window.gemguard.paint(list, 60);
          if (reference) reference();
          const made = window.gemguard.picturesMade();
          const out = [];
          for (let r = 0; r < 3; r++) {
            const ms = window.gemguard.paint(list, 60).sort((a, b) => a - b);
            out.push({ median: ms[30], p95: ms[57], made: window.gemguard.picturesMade() - made, reference: reference ? reference() : null });
          }
          return out;
        }, [lists, withReference]);
        };
        const runs = await measure(frames, true);
        const realRuns = await measure([real], false);
        const mid = (v) => [...v].sort((a, b) => a - b)[1];
        const medians = runs.map((r) => r.median).sort((a, b) => a - b);
        const realMedians = realRuns.map((r) => r.median).sort((a, b) => a - b);
        figures.fullField[size.name] = { items: field.world.length, canvas: `${size.viewport.width}x${size.viewport.height}@${size.deviceScaleFactor || 1}`,
          medianMs: +medians[1].toFixed(2), spreadMs: +(medians[2] - medians[0]).toFixed(2), p95Ms: +Math.max(...runs.map((r) => r.p95)).toFixed(2),
          referenceMs: +mid(runs.map((r) => r.reference)).toFixed(2),
          overReference: +mid(runs.map((r) => r.median / r.reference)).toFixed(2),
          picturesMadeWhileMeasured: runs[2].made,
          realFieldItems: real.world.length, realFieldMedianMs: +realMedians[1].toFixed(2),
          machineLoadAverage: +loadavg()[0].toFixed(1) };
        t.diagnostic(`full field ${size.name}: ${JSON.stringify(figures.fullField[size.name])}`);
        await page.evaluate((list) => window.gemguard.hold(list), field);
        await page.evaluate(() => window.gemguard.waitFrames(3));
        await shot(page, size, 'battle-full-field');
        // Five enemies, two bosses and a hit, cut from the field.
        const bodies = field.world.filter((it) => /Body$/.test(it.d) && it.a !== 'EnemyDead');
        const pick = (re, n) => bodies.filter((it) => re.test(it.d)).slice(0, n);
        for (const [i, e] of pick(/^Enemy/, 5).entries()) await shot(page, size, `enemy-${i + 1}`, around(box(e), field, 0.6));
        for (const [i, e] of pick(/^Boss/, 2).entries()) await shot(page, size, `boss-${i + 1}`, around(box(e), field, 0.6));
        const spark = field.world.find((it) => it.n === 'hit');
        await shot(page, size, 'hit', around(box(spark), field, 1.2));
        await page.evaluate(() => window.gemguard.hold(null));
      } finally { await context.close(); }
    }
  });

  test('screenshots: each piece kind and element, a skill and the chest, on a phone and a desktop', async (t) => {
    if (!served) { t.skip('no site was built'); return; }
    for (const size of SIZES) {
      const { context, page, errors } = await openScene('RankScene', size);
      try {
        await page.waitForFunction(() => window.gemguard.objects().some((o) => o.tag === 'Enemy' && o.active), null, { timeout: 30000, polling: 200 });
        await page.evaluate(() => window.gemguard.waitFrames(240));
        const list = await page.evaluate(() => window.gemguard.drawList());
        await shot(page, size, 'battle');
        const discs = list.world.filter((it) => it.n === 'look' && /^Chess\/Model\//.test(it.d));
        for (const [kind, path] of PIECES) {
          const disc = discs.find((d) => d.d === path);
          if (!disc) continue;
          await shot(page, size, `piece-${kind}`, standingClip(box(disc), list));
        }
        // Elements: the plate under each piece says it (colour and rim).
        const plates = list.world.filter((it) => it.n === 'weapon' || it.n === 'thunder');
        const elementOf = (it) => (it.n === 'thunder' ? 'thunder' : /Water/.test(it.m) ? 'water' : /Fire/.test(it.m) ? 'fire' : 'none');
        const seen = new Set(plates.filter((p) => p.n === 'thunder').map(() => 'thunder'));
        for (const p of plates) {
          const el = elementOf(p);
          if (el === 'none' && plates.some((q) => q.n === 'thunder' && Math.abs(box(q).x0 - box(p).x0) < 2)) continue;
          if (seen.has(`shot-${el}`)) continue;
          seen.add(`shot-${el}`);
          await shot(page, size, `element-${el}`, standingClip(box(p), list));
        }
        assert.ok(['water', 'fire', 'thunder'].every((e) => seen.has(`shot-${e}`)), `the ranked team shows every element (${[...seen]})`);
        // A skill: its banner and the full-screen flash.
        if (await page.evaluate(() => window.gemguard.objects().some((o) => o.name === 'SkillButton' && o.active))) {
          await page.evaluate(() => window.gemguard.press('SkillButton'));
          await page.evaluate(() => window.gemguard.waitFrames(12));
          await shot(page, size, 'skill');
        }
        // The chest panel as the battle's end shows it, opening, coins flying.
        const chest = { ...list, world: list.world, ui: [...list.ui,
          { k: 'i', c: [0, 0, 0, 0.63], x: 0, y: 0, w: list.w, h: list.h, d: 'Battle/UI/MaskBlack', f: 1, fm: 0 },
          { k: 'i', c: [1, 1, 1, 1], x: list.w * 0.22, y: list.h * 0.12, w: list.w * 0.56, h: list.h * 0.76, d: 'Battle/UI/ChestPanel', f: 1, fm: 0 },
          { k: 'i', c: [1, 1, 1, 1], x: list.w / 2 - list.h * 0.22, y: list.h * 0.3, w: list.h * 0.44, h: list.h * 0.44, d: 'Battle/UI/CaseOpen', f: 1, fm: 0 }] };
        await page.evaluate((l) => window.gemguard.hold(l), chest);
        await page.evaluate(() => window.gemguard.waitFrames(24));
        await shot(page, size, 'chest');
        await page.evaluate(() => window.gemguard.hold(null));
        assert.deepEqual(errors, []);
      } finally { await context.close(); }
    }
  });

  test('screenshots: the hub and a story line with its speaker, as a signed-in player sees them, on a phone and a desktop', async (t) => {
    if (!served || !serverBin || !existsSync(serverBin)) { t.skip('needs the game server'); return; }
    const id = `e2e-looks-${Date.now()}`;
    await prepareReturningPlayer(served.url, id);
    const context = await browser.newContext({ viewport: SIZES[1].viewport });
    await context.addInitScript((xml) => {
      if (!localStorage.getItem('gemguard:save')) localStorage.setItem('gemguard:save', xml);
    }, visitorSave(id));
    const page = await context.newPage();
    try {
      await page.goto(served.url);
      await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null, null, { timeout: 30000 });
      const d = new Driver(page, { artifacts: join(artifacts, 'story-steps'), prefix: 'story' });
      await signInAsVisitor(d, { name: 'Looks' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      // The hub as a signed-in player sees it: name, portrait and counters filled in.
      await d.frames(30);
      await shot(page, SIZES[1], 'hub');
      await page.setViewportSize(SIZES[0].viewport);
      await d.frames(30);
      await shot(page, SIZES[0], 'hub');
      await page.setViewportSize(SIZES[1].viewport);
      await d.frames(30);
      await d.click('war');
      await d.waitScene('MissionScene');
      await d.waitActive('chapter1');
      await shot(page, SIZES[1], 'missions');
      await d.click('chapter1');
      await d.waitScene('AvgScene', 30000);
      await d.waitActive('content');
      await d.frames(90);
      await shot(page, SIZES[1], 'story');
      await page.setViewportSize(SIZES[0].viewport);
      await d.frames(30);
      await shot(page, SIZES[0], 'story');
    } finally { await context.close(); }
  });
});
