// End-to-end tests of the browser game in Debian's Chromium.
//
//   node tests/e2e/run.mjs [--site DIR] [--server BIN] [--artifacts DIR] [--chromium PATH]
//
// --site     the built site folder (default: the first of build/{wasm,web-wasm}/platform/web/site)
// --server   the game server program; without it the first built gemguard-server under
//            build/ is used, and without one a small static server serves the site
// --battle-sim the native battle simulator to compare with (default: the first built under build/)
// --artifacts screenshots and figures (default build/e2e-artifacts)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { root, site, serverBin, battleSim, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = artifactsRoot;

let browser;
let served;
const figures = {};

before(async () => {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no site at ${site}: build gemguard_web first`);
  mkdirSync(artifacts, { recursive: true });
  served = await startSite({ site, serverBin: serverBin && existsSync(serverBin) ? serverBin : null,
    contentDir: join(root, 'content', 'game') });
  console.log(`# site ${site} through the ${served.kind} at ${served.url}`);
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });
});

after(async () => {
  if (browser) await browser.close();
  if (served) await served.stop();
  writeFileSync(join(artifacts, 'figures.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`# figures: ${JSON.stringify(figures)}`);
});

// A fresh page (own storage) with the game started; errors of the page are kept.
async function openGame(contextOptions = {}, query = '') {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ...contextOptions });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  await page.goto(served.url + query);
  await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
    null, { timeout: 30000 });
  const failure = await page.evaluate(() => window.gemguardFailure || null);
  assert.equal(failure, null, `the game did not start: ${failure}`);
  return { context, page, errors };
}

async function shot(page, name) {
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}

test('the page starts the first scene and draws it', async () => {
  const { context, page, errors } = await openGame();
  try {
    const scene = await page.evaluate(() => window.gemguard.scene());
    assert.ok(scene.length > 0, 'a scene is running');
    const stats = await page.evaluate(() => window.gemguard.stats());
    figures.loadToFirstFrameMs = Math.round(stats.loadToFirstFrameMs);
    figures.wasmReadyMs = Math.round(stats.wasmReadyMs);
    assert.ok(stats.drawItems > 0, 'the first frame drew something');
    const objects = await page.evaluate(() => window.gemguard.objects());
    assert.ok(objects.length > 0);
    for (const o of objects) {
      assert.equal(typeof o.name, 'string');
      assert.equal(typeof o.tag, 'string');
      assert.equal(typeof o.active, 'boolean');
    }
    // The loading cover is gone and the canvas fills the window.
    assert.equal(await page.isVisible('#loading'), false);
    const size = await page.evaluate(() => [document.getElementById('game').width, innerWidth]);
    assert.equal(size[0], size[1]);
    await shot(page, `01-${scene}`);
    assert.deepEqual(errors, []);
  } finally { await context.close(); }
});

const DEMO = '?scene=DemoScene';

test('the logo hands over to the sign-in screen', async (t) => {
  const { context, page, errors } = await openGame();
  try {
    if (await page.evaluate(() => window.gemguard.scene()) !== 'LogoScene') { t.skip('no menu scenes in this build'); return; }
    await page.waitForFunction(() => window.gemguard.scene() === 'MainScene', null, { timeout: 20000 });
    figures.loadToSignInMs = Math.round(await page.evaluate(() => performance.now()));
    await page.evaluate(() => window.gemguard.waitFrames(30));
    const visitor = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'visitorIcon');
    assert.ok(visitor && visitor.active, 'the visitor sign-in control is shown');
    await shot(page, '01-MainScene');
    assert.deepEqual(errors, []);
  } finally { await context.close(); }
});

test('a press on a control goes through the pointer path and reaches the game', async () => {
  const { context, page, errors } = await openGame({}, DEMO);
  try {
    const scene = await page.evaluate(() => window.gemguard.scene());
    const objects = await page.evaluate(() => window.gemguard.objects());
    const button = scene === 'DemoScene' ? objects.find((o) => o.name === 'demoBtn')
      : objects.find((o) => o.kind === 'button' && o.active && o.rect);
    assert.ok(button, 'the scene has an active button');
    const before = await page.evaluate(() => window.gemguard.log().length);
    await page.evaluate((n) => window.gemguard.press(n), button.name);
    const log = await page.evaluate(() => window.gemguard.log());
    if (scene === 'DemoScene') {
      assert.ok(log.includes('DemoScene : demoBtn 1'), `log: ${JSON.stringify(log)}`);
      // The mixer plays one clip once in a short window (a burst of hits sounds as one), so
      // the second press comes a moment later.
      await page.waitForTimeout(150);
      await page.evaluate(() => window.gemguard.press('demoBtn'));
      const status = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'statusText');
      assert.match(status.text, /2$/);
      assert.ok(await page.evaluate(() => window.gemguard.audioVoicesStarted()) >= 2, 'the click sounded');
    } else {
      assert.ok(log.length >= before);
    }
    await shot(page, `02-${scene}-pressed`);
    assert.deepEqual(errors, []);
  } finally { await context.close(); }
});

test('a real mouse click lands like a press, and presses of missing or hidden controls fail clearly', async () => {
  const { context, page } = await openGame({}, DEMO);
  try {
    if (await page.evaluate(() => window.gemguard.scene()) === 'DemoScene') {
      const btn = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoBtn');
      await page.mouse.click(btn.rect.x + btn.rect.w / 2, btn.rect.y + btn.rect.h / 2);
      await page.evaluate(() => window.gemguard.waitFrames(3));
      assert.ok((await page.evaluate(() => window.gemguard.log())).includes('DemoScene : demoBtn 1'));
      // A click outside the button does nothing.
      await page.mouse.click(5, 5);
      await page.evaluate(() => window.gemguard.waitFrames(3));
      assert.ok(!(await page.evaluate(() => window.gemguard.log())).includes('DemoScene : demoBtn 2'));
    }
    await assert.rejects(page.evaluate(() => window.gemguard.press('noSuchControl')),
      /no object named "noSuchControl"/);
    await assert.rejects(page.evaluate(() => window.gemguard.scroll('noSuchView', 0.5)), /no active object/);
  } finally { await context.close(); }
});

test('a second finger is ignored: only the primary pointer drives the game', async (t) => {
  const { context, page } = await openGame({ isMobile: true, hasTouch: true, viewport: { width: 844, height: 390 } }, DEMO);
  try {
    const btn = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoBtn');
    const bx = btn.rect.x + btn.rect.w / 2, by = btn.rect.y + btn.rect.h / 2;
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const first = { x: 420, y: 40, id: 1 };
    const second = { x: bx, y: by, id: 2 };
    await touch('touchStart', [first]);
    await touch('touchStart', [first, second]);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    await touch('touchEnd', [first]);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    await touch('touchEnd', []);
    await page.evaluate(() => window.gemguard.waitFrames(3));
    assert.ok(!(await page.evaluate(() => window.gemguard.log())).some((l) => l.startsWith('DemoScene : demoBtn')),
      'the second finger pressed nothing');
    await touch('touchStart', [{ x: bx, y: by, id: 3 }]);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    await touch('touchEnd', []);
    await page.evaluate(() => window.gemguard.waitFrames(3));
    assert.ok((await page.evaluate(() => window.gemguard.log())).includes('DemoScene : demoBtn 1'));
  } finally { await context.close(); }
});

test('an unknown first scene is reported on the page instead of a blank canvas', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 450 } });
  try {
    const page = await context.newPage();
    await page.goto(`${served.url}?scene=NoSuchScene`);
    await page.waitForFunction(() => window.gemguardFailure);
    assert.equal(await page.evaluate(() => window.gemguardFailure), 'unknown scene "NoSuchScene"');
    assert.equal(await page.isVisible('#failure'), true);
    assert.match(await page.textContent('#failure-text'), /NoSuchScene/);
  } finally { await context.close(); }
});

test('text typed into an input field reaches the game', async (t) => {
  const { context, page } = await openGame({}, DEMO);
  try {
    if (await page.evaluate(() => window.gemguard.scene()) !== 'DemoScene') { t.skip('no input field in this scene'); return; }
    await page.evaluate(() => window.gemguard.type('demoInput', '小明 Ming'));
    const field = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoInput');
    assert.equal(field.text, '小明 Ming');
    await shot(page, '03-DemoScene-typed');
  } finally { await context.close(); }
});

test('on a phone, a tap on an input field opens the page keyboard entry and what is typed reaches the game', async () => {
  const { context, page } = await openGame({ isMobile: true, hasTouch: true, viewport: { width: 844, height: 390 } }, DEMO);
  try {
    const field = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoInput');
    await page.touchscreen.tap(field.rect.x + field.rect.w / 2, field.rect.y + field.rect.h / 2);
    await page.waitForSelector('#text-entry:not([hidden])');
    await page.waitForFunction(() => document.activeElement === document.getElementById('text-entry'));
    await page.keyboard.type('阿明 Bo');
    await page.keyboard.press('Backspace');
    await page.evaluate(() => window.gemguard.waitFrames(2));
    const text = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoInput').text;
    assert.equal(text, '阿明 B');
    await shot(page, '04-phone-text-entry');
  } finally { await context.close(); }
});

test('the canvas is sharp at the device pixel ratio and follows the window size', async () => {
  const { context, page } = await openGame({ viewport: { width: 900, height: 500 }, deviceScaleFactor: 2 }, DEMO);
  try {
    let size = await page.evaluate(() => { const c = document.getElementById('game'); return [c.width, c.height]; });
    assert.deepEqual(size, [1800, 1000]);
    await page.setViewportSize({ width: 1000, height: 450 });
    await page.waitForFunction(() => document.getElementById('game').width === 2000);
    size = await page.evaluate(() => { const c = document.getElementById('game'); return [c.width, c.height]; });
    assert.deepEqual(size, [2000, 900]);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    // Controls move with the layout: the button's centre is still inside the window.
    const btn = (await page.evaluate(() => window.gemguard.objects())).find((o) => o.kind === 'button' && o.rect);
    if (btn) assert.ok(btn.rect.x + btn.rect.w <= 1000 + 0.5 && btn.rect.y + btn.rect.h <= 450 + 0.5);
    await shot(page, '04-resized-dpr2');
  } finally { await context.close(); }
});

test('on a phone held upright the page asks to turn it; in landscape it plays', async () => {
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const upright = await openGame({ ...phone, viewport: { width: 390, height: 844 } });
  try {
    assert.equal(await upright.page.isVisible('#rotate'), true);
    // Held upright the game stays in landscape: the keeper never turns to portrait.
    const o = await upright.page.evaluate(() => window.gemguard.orientation());
    assert.equal(o.device, 'portrait');
    assert.equal(o.screen, 'landscape-left');
    await shot(upright.page, '05-phone-portrait');
  } finally { await upright.context.close(); }
  const flat = await openGame({ ...phone, viewport: { width: 844, height: 390 } }, DEMO);
  try {
    assert.equal(await flat.page.isVisible('#rotate'), false);
    const c = await flat.page.evaluate(() => { const e = document.getElementById('game'); return [e.width, e.height, getComputedStyle(e).touchAction]; });
    // A phone three device pixels to one draws its battle at two.
    assert.deepEqual(c, [844 * 2, 390 * 2, 'none']);
    assert.deepEqual(await flat.page.evaluate(() => window.gemguard.orientation()),
      { device: 'landscape-left', screen: 'landscape-left', lock: 'landscape-primary' });
    if (await flat.page.evaluate(() => window.gemguard.scene()) === 'DemoScene') {
      const btn = (await flat.page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'demoBtn');
      await flat.page.touchscreen.tap(btn.rect.x + btn.rect.w / 2, btn.rect.y + btn.rect.h / 2);
      await flat.page.evaluate(() => window.gemguard.waitFrames(3));
      assert.ok((await flat.page.evaluate(() => window.gemguard.log())).includes('DemoScene : demoBtn 1'));
    }
    await shot(flat.page, '06-phone-landscape');
  } finally { await flat.context.close(); }
});

test('credentials are stored encrypted under a key the page cannot read, in call order', async () => {
  const { context, page } = await openGame();
  try {
    const result = await page.evaluate(async () => {
      const { CredentialVault } = await import('./credentials.js');
      const warnings = [];
      const a = new CredentialVault((w) => warnings.push(w));
      await a.open();
      if (!a.available()) return { unavailable: warnings };
      a.put('sessionTicket', 'first-value');
      a.put('sessionTicket', 'secret-ticket-42');
      a.put('customId', 'temporary');
      a.erase('customId');
      await a.flush();
      // What is really in IndexedDB: no clear text, and a key that cannot be exported.
      const raw = await new Promise((res, rej) => {
        const r = indexedDB.open('gemguard-vault');
        r.onsuccess = () => {
          const db = r.result;
          const tx = db.transaction(['keys', 'values'], 'readonly');
          const k = tx.objectStore('keys').get('credentials-v1');
          const v = tx.objectStore('values').getAll();
          tx.oncomplete = () => { res({ key: k.result, values: v.result }); db.close(); };
        };
        r.onerror = () => rej(r.error);
      });
      const bytes = raw.values.map((x) => Array.from(new Uint8Array(x.ct)));
      const clear = raw.values.some((x) => new TextDecoder().decode(x.ct).includes('secret-ticket-42'));
      let exported = true;
      try { await crypto.subtle.exportKey('raw', raw.key); } catch (e) { exported = false; }
      const b = new CredentialVault((w) => warnings.push(w));
      await b.open();
      const reopened = b.takeDecrypted();
      // A damaged record is dropped on the next start, with a warning that does not show it.
      await new Promise((res) => {
        const r = indexedDB.open('gemguard-vault');
        r.onsuccess = () => {
          const db = r.result;
          const tx = db.transaction('values', 'readwrite');
          const rec = raw.values[0];
          const ct = new Uint8Array(rec.ct.slice(0));
          ct[0] ^= 0xff;
          tx.objectStore('values').put({ k: rec.k, iv: rec.iv, ct: ct.buffer });
          tx.oncomplete = () => { db.close(); res(); };
        };
      });
      const c = new CredentialVault((w) => warnings.push(w));
      await c.open();
      return { names: raw.values.map((x) => x.k), ivLength: raw.values[0].iv.length, clear, exported,
        extractable: raw.key.extractable, reopened, afterDamage: c.takeDecrypted(), names2: await c.storedNames(),
        warnings, nbytes: bytes[0].length };
    });
    assert.equal(result.unavailable, undefined, `vault unavailable: ${result.unavailable}`);
    assert.deepEqual(result.names, ['sessionTicket']);
    assert.equal(result.ivLength, 12);
    assert.equal(result.clear, false);
    assert.equal(result.exported, false);
    assert.equal(result.extractable, false);
    assert.deepEqual(result.reopened, [['sessionTicket', 'secret-ticket-42']]);
    assert.deepEqual(result.afterDamage, []);
    assert.deepEqual(result.names2, []);
    assert.equal(result.warnings.length, 1);
    assert.match(result.warnings[0], /could not be decrypted and were removed/);
    assert.ok(!result.warnings[0].includes('secret'));
  } finally { await context.close(); }
});

test('frame time of simulation and drawing', async () => {
  const { context, page } = await openGame({}, '?scene=BattleScene&seed=7');
  try {
    await page.evaluate(() => window.gemguard.waitFrames(180));
    figures.enemies = (await page.evaluate(() => window.gemguard.objects())).filter((o) => o.tag === 'Enemy' && o.active).length;
    const stats = await page.evaluate(() => window.gemguard.stats());
    figures.scene = await page.evaluate(() => window.gemguard.scene());
    figures.simMsPerStepAvg = +stats.simMs.avg.toFixed(3);
    figures.simMsPerStepMax = +stats.simMs.max.toFixed(3);
    figures.drawMsAvg = +stats.drawMs.avg.toFixed(3);
    figures.drawMsMax = +stats.drawMs.max.toFixed(3);
    figures.drawItems = stats.drawItems;
    figures.listMsAvg = +stats.listMs.avg.toFixed(3);
    figures.paintMsAvg = +stats.paintMs.avg.toFixed(3);
    assert.ok(stats.steps >= 180);
    await shot(page, '07-after-3s');
  } finally { await context.close(); }
});

test('the battle runs in the browser, and its pause and resume controls work by touch', async (t) => {
  const { context, page, errors } = await openGame({}, '?scene=BattleScene&seed=3');
  try {
    if (await page.evaluate(() => window.gemguard.scene()) !== 'BattleScene') { t.skip('no battle scene in this build'); return; }
    const objects = await page.evaluate(() => window.gemguard.objects());
    assert.equal(objects.filter((o) => o.tag === 'Chess' && o.active).length >= 9, true, 'nine pieces and more');
    assert.equal(objects.filter((o) => o.tag === 'EnemyTarget').length, 3, 'three gems');
    // Every piece is on the screen, where a finger can reach it.
    for (const o of objects.filter((x) => x.tag === 'Chess' && x.active)) {
      assert.ok(o.screen && o.screen.x >= 0 && o.screen.x <= 1280 && o.screen.y >= 0 && o.screen.y <= 720,
        `${o.name} at ${JSON.stringify(o.screen)}`);
    }
    await page.evaluate(() => window.gemguard.waitFrames(240));
    const running = await page.evaluate(() => window.gemguard.time());
    assert.ok(running.time > 3.5, `the battle clock runs: ${JSON.stringify(running)}`);
    await shot(page, '08-BattleScene');
    await page.evaluate(() => window.gemguard.press('PauseButton'));
    const paused = await page.evaluate(() => window.gemguard.time());
    assert.equal(paused.timeScale, 0);
    await page.evaluate(() => window.gemguard.waitFrames(30));
    assert.equal((await page.evaluate(() => window.gemguard.time())).time, paused.time, 'game time stands still');
    await page.evaluate(() => window.gemguard.press('ResumeButton'));
    assert.equal((await page.evaluate(() => window.gemguard.time())).timeScale, 1);
    assert.deepEqual(errors, []);
  } finally { await context.close(); }
});

test('the ranked battle opens and runs', async (t) => {
  const { context, page, errors } = await openGame({}, '?scene=RankScene&seed=5');
  try {
    if (await page.evaluate(() => window.gemguard.scene()) !== 'RankScene') { t.skip('no ranked scene in this build'); return; }
    await page.evaluate(() => window.gemguard.waitFrames(180));
    assert.ok((await page.evaluate(() => window.gemguard.time())).time > 2.5);
    await shot(page, '08-RankScene');
    assert.deepEqual(errors, []);
  } finally { await context.close(); }
});

test('a visitor signs in through the game server, and the session reaches the next call', async (t) => {
  if (served.kind !== 'game server') { t.skip('no game server was built'); return; }
  const { context, page } = await openGame({}, DEMO);
  try {
    await page.evaluate(() => window.gemguard.press('loginBtn'));
    await page.waitForFunction(() => window.gemguard.log().some((l) => l.startsWith('DemoScene : title data')),
      null, { timeout: 15000 });
    const log = await page.evaluate(() => window.gemguard.log());
    assert.ok(log.includes('DemoScene : signed in (new player)'), JSON.stringify(log));
    assert.ok(log.includes('DemoScene : title data GameVersion=5'), JSON.stringify(log));
    // The same visitor again: the account exists now.
    await page.evaluate(() => window.gemguard.press('loginBtn'));
    await page.waitForFunction(() => window.gemguard.log().filter((l) => l.startsWith('DemoScene : title data')).length === 2,
      null, { timeout: 15000 });
    assert.ok((await page.evaluate(() => window.gemguard.log())).includes('DemoScene : signed in'));
    await shot(page, '09-DemoScene-signed-in');
  } finally { await context.close(); }
});

test('the settings are kept in localStorage across a reload', async () => {
  const { context, page } = await openGame({}, DEMO);
  try {
    const status = async () => (await page.evaluate(() => window.gemguard.objects())).find((o) => o.name === 'statusText').text;
    assert.equal(await status(), '按下按鈕');
    await page.evaluate(() => window.gemguard.press('langBtn'));
    assert.equal(await status(), 'Press the button');
    const stored = await page.evaluate(() => localStorage.getItem('gemguard:save'));
    assert.match(stored, /<language>EN<\/language>/);
    await page.reload();
    await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    assert.equal(await status(), 'Press the button');
    // A damaged settings text does not stop the game: it starts with the defaults.
    await page.evaluate(() => localStorage.setItem('gemguard:save', '<SaveState><language>EN'));
    await page.reload();
    await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null);
    await page.evaluate(() => window.gemguard.waitFrames(2));
    assert.equal(await status(), '按下按鈕');
  } finally { await context.close(); }
});

test('frame time with a crowded field (600 walkers on the board)', async () => {
  const { context, page } = await openGame({}, `${DEMO}&enemies=600`);
  try {
    await page.evaluate(() => window.gemguard.waitFrames(240));
    const stats = await page.evaluate(() => window.gemguard.stats());
    figures.crowded = { walkers: 600, drawItems: stats.drawItems, simMsPerStepAvg: +stats.simMs.avg.toFixed(3),
      drawMsAvg: +stats.drawMs.avg.toFixed(3), listMsAvg: +stats.listMs.avg.toFixed(3),
      paintMsAvg: +stats.paintMs.avg.toFixed(3), drawMsMax: +stats.drawMs.max.toFixed(3) };
    assert.ok(stats.drawItems > 600);
    await shot(page, '10-DemoScene-600-walkers');
  } finally { await context.close(); }
});

test('one level, seed and gesture script give the same battle in the browser as in battle-sim', async (t) => {
  if (!battleSim || !existsSync(battleSim)) { t.skip('no battle-sim was built'); return; }
  const { context, page } = await openGame({}, DEMO);
  try {
    if (!(await page.evaluate(() => typeof window.gemguard.simulate === 'function'))) { t.skip('no simulation in this build'); return; }
    const level = join(root, 'content', 'levels', 'sample-level.json');
    const scriptFile = join(root, 'tests', 'e2e', 'battle-gestures.json');
    const script = readFileSync(scriptFile, 'utf8');
    const cases = [
      { seed: 1, seconds: 90, gestures: false }, { seed: 3, seconds: 60, gestures: true },
      { seed: 7, seconds: 300, gestures: true },
    ];
    // The simulation is a program of its own that the page loads on the first call only.
    const simFiles = () => page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => new URL(e.name).pathname).filter((p) => /\/gemguard_sim\./.test(p)));
    await page.evaluate(() => window.gemguard.waitFrames(30));
    assert.deepEqual(await simFiles(), [], 'a page that is not asked to simulate never loads the simulation');
    for (const c of cases) {
      const args = ['--level', level, '--seed', String(c.seed), '--seconds', String(c.seconds)];
      if (c.gestures) args.push('--script', scriptFile);
      const native = JSON.parse(execFileSync(battleSim, args, { encoding: 'utf8' }));
      const browserRun = await page.evaluate((o) => window.gemguard.simulate(o),
        { seed: c.seed, seconds: c.seconds, script: c.gestures ? script : '' });
      assert.deepEqual(browserRun, native, `seed ${c.seed}, ${c.seconds} s, gestures: ${c.gestures} (the site and \
        battle-sim must be built from the same tree)`);
      assert.ok(native.frames > 60 * Math.min(c.seconds, 5));
    }
    assert.deepEqual((await simFiles()).sort(), ['/gemguard_sim.js', '/gemguard_sim.wasm'], 'loaded once');
    // Its errors reach the caller, and the game in the page plays on untouched.
    const failed = await page.evaluate(() => window.gemguard.simulate({ level: '/content/levels/none.json' })
      .then(() => 'resolved', (e) => e.message));
    assert.match(failed, /cannot read level file \/content\/levels\/none\.json/);
    assert.equal(await page.evaluate(() => window.gemguard.scene()), 'DemoScene');
    const frame = await page.evaluate(() => window.gemguard.frame());
    assert.ok(await page.evaluate(() => window.gemguard.waitFrames(5)) >= frame + 5);
  } finally { await context.close(); }
});

test('the page can be installed to a home screen: manifest and icons', async () => {
  const manifest = await (await fetch(new URL('manifest.webmanifest', served.url))).json();
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.ok(manifest.name && manifest.short_name && manifest.start_url);
  for (const size of [192, 512]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` && i.type === 'image/png');
    assert.ok(icon, `a ${size} px icon`);
    const png = Buffer.from(await (await fetch(new URL(icon.src, served.url))).arrayBuffer());
    assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
    assert.equal(png.readUInt32BE(16), size);
    assert.equal(png.readUInt32BE(20), size);
  }
  const html = await (await fetch(served.url)).text();
  assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
});

test('after a first visit the game starts offline from its cache, and backend calls never go through it', async (t) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    // A cache left by an older build: the new worker removes it.
    await context.addInitScript(() => { if (window.caches) caches.open('gemguard-older-build'); });
    const page = await context.newPage();
    await page.goto(served.url + DEMO);
    await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null, null, { timeout: 30000 });
    if (!(await page.evaluate(() => 'serviceWorker' in navigator && isSecureContext))) { t.skip('no service workers here'); return; }
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const sw = await (await fetch(new URL('sw.js', served.url))).text();
    const version = sw.match(/const VERSION = '([0-9a-f]{16})'/)?.[1];
    assert.ok(version, 'the worker carries the build version');
    const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]);
    for (const f of ['./', './index.html', './gemguard_web.wasm', './gemguard_web.data', './gemguard_web.js', './host.js', './renderer.js']) {
      assert.ok(files.includes(f), `${f} is cached`);
    }
    // The battle simulation is for tools: the offline copy does not download it.
    for (const f of ['./gemguard_sim.js', './gemguard_sim.wasm']) assert.ok(!files.includes(f), `${f} is not cached`);
    await page.waitForFunction((v) => caches.keys().then((k) => k.includes(`gemguard-${v}`) && !k.includes('gemguard-older-build')),
      version, { timeout: 30000 });
    // A backend call made online is not kept.
    await page.evaluate(() => fetch('api/Client/GetTitleData', { method: 'GET' }).catch(() => null));
    const cached = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname), `gemguard-${version}`);
    assert.deepEqual(cached.filter((u) => u.startsWith('/api')), []);
    assert.ok(cached.includes('/gemguard_web.wasm'));

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.gemguardFailure || null), null, 'the game starts offline');
    assert.equal(await page.evaluate(() => window.gemguard.scene()), 'DemoScene');
    // Offline, a backend call fails as a network error: nothing answers it from a cache.
    const status = await page.evaluate(() => fetch('api/Client/LoginWithCustomID', { method: 'POST', body: '{}' })
      .then((r) => r.status, () => 'network error'));
    assert.equal(status, 'network error');
    await shot(page, '11-offline-start');
  } finally { await context.close(); }
});

test('a new build of the site is a new service worker version; the same build keeps its version', () => {
  const tool = join(root, 'platform', 'web', 'make-service-worker.mjs');
  const template = join(root, 'platform', 'web', 'page', 'service-worker.js');
  const copy = join(artifacts, 'sw-site');
  rmSync(copy, { recursive: true, force: true });
  mkdirSync(join(copy, 'content'), { recursive: true });
  writeFileSync(join(copy, 'index.html'), '<!doctype html>');
  writeFileSync(join(copy, 'content', 'a.png'), 'picture');
  writeFileSync(join(copy, 'tool.wasm'), 'a tool');
  const versionOf = () => {
    execFileSync(process.execPath, [tool, template, copy, 'tool.wasm']);
    const text = readFileSync(join(copy, 'sw.js'), 'utf8');
    return { version: text.match(/const VERSION = '([0-9a-f]{16})'/)[1], files: JSON.parse(text.match(/const FILES = (\[.*\]);/)[1]) };
  };
  const first = versionOf();
  assert.deepEqual(first.files, ['./', './content/a.png', './index.html'], 'every file of the site but the worker and the online-only one');
  assert.equal(versionOf().version, first.version, 'the same files, the same version');
  // A file named as online only is neither cached nor part of the version.
  writeFileSync(join(copy, 'tool.wasm'), 'another tool');
  assert.deepEqual(versionOf(), first, 'a changed online-only file leaves the worker as it is');
  writeFileSync(join(copy, 'content', 'a.png'), 'another picture');
  const second = versionOf();
  assert.notEqual(second.version, first.version, 'a changed file gives a new version');
  assert.deepEqual(second.files, first.files);
  rmSync(copy, { recursive: true, force: true });
});

test('download size of the program and the page', () => {
  const files = readdirSync(site).filter((f) => /\.(wasm|js|data|html|css)$/.test(f));
  const sizes = {};
  for (const f of files) {
    const buf = readFileSync(join(site, f));
    sizes[f] = { raw: buf.length, gzip: gzipSync(buf, { level: 9 }).length };
  }
  figures.sizes = sizes;
  assert.ok(sizes['gemguard_web.wasm'] && sizes['gemguard_web.wasm'].raw > 0);
});
await import('./journey.test.mjs'); // the player journeys: menus, battles, tutorial
await import('./linking.test.mjs'); // account linking through the development provider page
await import('./battle-look.test.mjs'); // how the battle reads on phone and desktop screens
await import('./game-art.test.mjs'); // the art and sound: files load, pictures differ, figures, the looks screenshots
await import('./news-picture.test.mjs'); // a news picture from the server, decoded by the page
