// The page's side of drawing one frame in Debian's Chromium: taking the draw list
// from the game (listMs) and painting it (paintMs), on the host's demo board with
// enough walkers for about ITEMS items. Three page loads, each the mean of 120 drawn
// frames (the page's clock counts in steps of 0.1 ms); prints the median of the three
// with their spread.
//   node bench/platform/web/draw-time.mjs SITE_DIR [ITEMS]
// Uses playwright-core from tests/e2e (tests/e2e/run.sh installs it).
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const require = createRequire(join(root, 'tests', 'e2e', 'package.json'));
const { chromium } = require('playwright-core');
const { startSite } = await import(join(root, 'tests', 'e2e', 'site-server.mjs'));
const { CHROMIUM_FLAGS } = await import(join(root, 'tests', 'e2e', 'options.mjs'));

const site = resolve(process.argv[2] || join(root, 'build', 'wasm', 'platform', 'web', 'site'));
const items = Number(process.argv[3] || 200);
const served = await startSite({ site, serverBin: null });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const runs = [];
try {
  for (let k = 0; k < 3; k++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    // The demo board draws about 8 items and 4 for every 3 walkers.
    await page.goto(`${served.url}?scene=DemoScene&enemies=${Math.max(1, Math.round((items - 8) * 0.75))}`);
    await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null,
      null, { timeout: 30000 });
    await page.evaluate(() => window.gemguard.waitFrames(60));
    const r = await page.evaluate(() => new Promise((done) => {
      const list = [], paint = [], counts = [];
      let last = -1;
      const tick = () => {
        const s = window.gemguard.stats();
        if (s.frames !== last) {
          last = s.frames;
          list.push(s.listMs.last); paint.push(s.paintMs.last); counts.push(s.drawItems);
        }
        if (list.length < 120) requestAnimationFrame(tick); else done({ list, paint, counts });
      };
      requestAnimationFrame(tick);
    }));
    const mean = (v) => v.reduce((a, b) => a + b, 0) / v.length;
    runs.push({ list: mean(r.list), paint: mean(r.paint), items: median(r.counts) });
    await context.close();
  }
} finally {
  await browser.close();
  await served.stop();
}
const fmt = (key) => {
  const v = runs.map((x) => x[key]);
  return `${median(v).toFixed(3)} (${Math.min(...v).toFixed(3)}..${Math.max(...v).toFixed(3)})`;
};
const total = runs.map((x) => x.list + x.paint);
console.log(`site ${site}: ${runs[0].items} items drawn`);
console.log(`draw list to the page: ${fmt('list')} ms; painting: ${fmt('paint')} ms; ` +
  `page-side draw in all: ${median(total).toFixed(3)} (${Math.min(...total).toFixed(3)}..${Math.max(...total).toFixed(3)}) ms`);
