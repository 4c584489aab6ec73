// A news item's picture in the browser: the server's news carries a PNG as Base64
// text, the game checks the file and the page decodes it with the browser's own
// decoder. A picture whose file looks right but whose image data is broken stays
// undrawn and breaks nothing. Phone (844x390) and desktop (1280x720) screens of
// the news pop-up are photographed.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { Driver } from './journey/driver.mjs';
import { prepareReturningPlayer, visitorSave } from './journey/server-api.mjs';
import { signInAsVisitor, startGame } from './journey/flows.mjs';
import { root, site, serverBin, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = join(artifactsRoot, 'news-picture');
const SIZES = [
  { name: 'phone', viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true },
  { name: 'desktop', viewport: { width: 1280, height: 720 } },
];
const RED = [214, 64, 48], BLUE = [40, 96, 200];

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0);
  return Buffer.concat([head, data, sum]);
}
// A w x h RGB PNG: its left half red, its right half blue. `idat` replaces the
// compressed image data (a broken file keeps a sound header).
function png(w, h, idat = null) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; ihdr[9] = 2;  // 8 bits, RGB
  const rows = Buffer.alloc(h * (1 + w * 3));
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) rows.set(x < w / 2 ? RED : BLUE, y * (1 + w * 3) + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', idat || deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}
const near = (got, want) => want.every((v, i) => Math.abs(got[i] - v) <= 2);

describe('a news picture sent by the server', () => {
  let browser;
  let served;
  let content;

  before(async () => {
    if (!serverBin || !existsSync(serverBin) || !existsSync(join(site, 'index.html'))) return;
    mkdirSync(artifacts, { recursive: true });
    // The server's own content, with a picture on the first news item and a broken one on the second.
    content = mkdtempSync(join(tmpdir(), 'gemguard-news-'));
    cpSync(join(root, 'content', 'game'), content, { recursive: true });
    const news = JSON.parse(readFileSync(join(content, 'news.json'), 'utf8'));
    news.News[0].Body.imgString = png(96, 48).toString('base64');
    news.News[1].Body.imgString = png(64, 64, Buffer.from('not deflate data at all')).toString('base64');
    writeFileSync(join(content, 'news.json'), JSON.stringify(news, null, 1));
    served = await startSite({ site, serverBin, contentDir: content });
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) await served.stop();
    if (content) rmSync(content, { recursive: true, force: true });
  });

  for (const size of SIZES) {
    test(`is decoded by the page and shown in the news pop-up (${size.name}); a broken one stays undrawn`, async (t) => {
      if (!served) { t.skip('needs the built site and the game server'); return; }
      const { name, ...options } = size;
      // A player past the tutorial, so that the game opens the hub and its news.
      const id = `e2e-news-${name}-${Date.now()}`;
      await prepareReturningPlayer(served.url, id);
      const context = await browser.newContext(options);
      await context.addInitScript((xml) => {
        if (!localStorage.getItem('gemguard:save')) localStorage.setItem('gemguard:save', xml);
      }, visitorSave(id));
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
      try {
        await page.goto(served.url);
        await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
          null, { timeout: 30000 });
        const d = new Driver(page, { artifacts, prefix: name, touch: !!options.hasTouch });
        await signInAsVisitor(d, { name: `News ${name}` });
        await startGame(d, { expectTerms: true });
        await d.waitScene('SelectScene', 40000);
        // Every news pop-up in turn, photographed once its picture (if any) is drawn.
        const shown = [];
        for (let i = 0; i < 6; i++) {
          if (!(await d.waitAny(['newsCloseBtn'], 4000))) break;
          await d.frames(20);
          // What the screen shows at a quarter and three quarters across the picture's place.
          shown.push(await page.evaluate(() => {
            const o = window.gemguard.objects().find((x) => x.name === 'newsImg' && x.active && x.rect);
            if (!o) return null;
            const c = document.querySelector('canvas'), k = c.width / c.getBoundingClientRect().width;
            const g = c.getContext('2d'), y = Math.round((o.rect.y + o.rect.h / 2) * k);
            return [0.25, 0.75].map((f) => [...g.getImageData(Math.round((o.rect.x + o.rect.w * f) * k), y, 1, 1).data]);
          }));
          await page.screenshot({ path: join(artifacts, `${name}-news-${i + 1}.png`) });
          await d.click('newsCloseBtn');
          await d.frames(10);
        }
        assert.ok(shown.length >= 2, `the news pop-ups showed (${shown.length})`);
        const pictures = await page.evaluate(() => window.gemguard.madePictures());
        // The shipped news has a picture of its own; the broken one (64 x 64) is never decoded.
        const p = pictures.find((q) => q.w === 96 && q.h === 48);
        assert.ok(p, `the picture is decoded at its size: ${JSON.stringify(pictures)}`);
        assert.ok(!pictures.some((q) => q.w === 64 && q.h === 64), `the broken picture stays undrawn: ${JSON.stringify(pictures)}`);
        assert.ok(near(p.samples[0], RED) && near(p.samples[1], BLUE), `its colours: ${JSON.stringify(p.samples)}`);
        const drawn = shown.filter(Boolean);
        assert.ok(drawn.some(([l, r]) => near(l, RED) && near(r, BLUE)), `the pop-up shows the picture: ${JSON.stringify(shown)}`);
        const white = [255, 255, 255];
        assert.ok(!drawn.some(([l, r]) => near(l, white) && near(r, white)), `no pop-up shows a blank white box: ${JSON.stringify(shown)}`);
        const log = await d.log();
        assert.ok(!log.some((l) => /the news picture is not an image/.test(l)), 'both files pass the game\'s check');
        await d.waitActive('war');
        assert.deepEqual(errors, []);
      } finally { await context.close(); }
    });
  }
});
