// Playing a battle with real pointer input: the pieces on the board are tapped
// at their screen points (three quick taps speed a piece up), until the battle
// shows its end.
import assert from 'node:assert/strict';

export async function pieces(d) {
  const v = d.viewport();
  return (await d.objects()).filter((o) => o.tag === 'Chess' && o.active && o.screen &&
    o.screen.x >= 0 && o.screen.y >= 0 && o.screen.x < v.width && o.screen.y < v.height);
}

// Taps pieces while the battle runs; resolves with the first of `ends` that shows.
export async function playUntil(d, ends, { timeout = 240000, shotEvery = 30000 } = {}) {
  const start = Date.now();
  let lastShot = start;
  let taps = 0;
  while (Date.now() - start < timeout) {
    const shown = await d.waitAny(ends, 1000);
    if (shown) return { shown, taps, seconds: (Date.now() - start) / 1000 };
    const board = await pieces(d);
    if (board.length) {
      const p = board[taps % board.length];
      for (let k = 0; k < 3; k++) {
        await d.page.mouse.click(p.screen.x, p.screen.y);
        await d.frames(2);
      }
      taps += 3;
    }
    if (Date.now() - lastShot > shotEvery) { lastShot = Date.now(); await d.shot(`${await d.scene()}-playing`); }
  }
  const time = await d.page.evaluate(() => window.gemguard.time());
  assert.fail(`none of ${ends.join(', ')} showed in ${timeout / 1000} s (battle clock ${JSON.stringify(time)})`);
}
