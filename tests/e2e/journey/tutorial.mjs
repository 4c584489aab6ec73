// Plays the first-start tutorial as a new player would, with real pointer
// input: it reads what the scene shows (the lesson offer, the text box, the
// pointing hands, the rocks, the recall circle and the piece card) and does
// what the hands point at, until the hub opens.
import assert from 'node:assert/strict';

const onScreen = (d, o) => {
  const v = d.viewport();
  return o.screen && o.screen.x >= 0 && o.screen.y >= 0 && o.screen.x < v.width && o.screen.y < v.height;
};
const centre = (o) => (o.rect ? { x: o.rect.x + o.rect.w / 2, y: o.rect.y + o.rect.h / 2 } : { ...o.screen });

export async function playTutorial(d, { timeout = 360000 } = {}) {
  const end = Date.now() + timeout;
  const actions = [];
  const shotKeys = new Set();
  let chariot = null;
  let doubled = false;  // the first card drop is made twice, as an eager player would
  const trail = [];  // scenes in the order they opened, with whether the lesson progress was kept
  const act = (what) => { if (actions[actions.length - 1] !== what) actions.push(what); };
  while (Date.now() < end) {
    const scene = await d.scene();
    if (scene === 'SelectScene') return { actions, trail };
    const objs = await d.objects();
    if (trail.length === 0 || trail[trail.length - 1].scene !== scene) {
      trail.push({ scene, progressKept: objs.some((o) => o.name === 'TutorialProgress') });
    }
    const visit = trail.filter((x) => x.scene === scene).length;
    const on = (n) => objs.find((o) => o.name === n && o.active && (o.rect || o.screen));
    const box = on('avgObject') || on('content');
    const text = box ? (objs.find((o) => o.name === 'content' && o.active && o.text) || box).text || '' : '';
    const key = `${scene}#${visit}|${text.length >= 12 ? text.slice(0, 12) : '…'}|${['lessonOffer', 'finger0', 'finger1', 'lose1', 'lose2', 'chestGroup', 'reward', 'skipBtn'].filter((n) => on(n)).join(',')}`;
    if (!shotKeys.has(key) && !(box && text.length < 12)) {
      shotKeys.add(key);
      if (!d.scenesSeen.includes(scene)) d.scenesSeen.push(scene);
      await d.shot(`${scene}${visit > 1 ? `-again${visit}` : ''}-${shotKeys.size}`);
    }
    if (on('lessonPlayBtn') && on('lessonOffer')) { act(`${scene}: lessonPlayBtn`); await d.click('lessonPlayBtn'); continue; }
    if (on('confirmBtn')) { act(`${scene}: confirmBtn`); await d.click('confirmBtn'); continue; }
    if (scene === 'AvgScene') { act('AvgScene: story'); if (on('content')) await d.click('content'); await d.frames(20); continue; }
    if (box) {
      // The text box takes a press once it has been shown long enough.
      act(`${scene}: text box "${text.slice(0, 12)}"`);
      const p = centre(box);
      await d.tapAt(p.x, p.y);
      await d.frames(20);
      continue;
    }
    if (on('skipBtn')) { act(`${scene}: skipBtn`); await d.click('skipBtn'); await d.frames(10); continue; }
    const chess = objs.filter((o) => o.tag === 'Chess' && o.active && onScreen(d, o));
    // Rocks: three taps summon the unit under each (phase 1; the one rock of phase 2).
    if ((scene === 'Phase1' || scene === 'Phase2') && chess.length) {
      act(`${scene}: tap ${chess.length} rocks`);
      for (const r of chess) { await d.tapAt(r.screen.x, r.screen.y); }
      continue;
    }
    if (scene === 'Phase3') {
      // The chariot stands on cell 12, below the rock; both lessons of the
      // phase point there: the recall circle onto it, then the card back
      // onto its cell (once to wake the enemy of its lane, once after it fell).
      // The card's hand shows only while the card takes a drop: while the
      // dropped chariot waits for its enemy there is nothing to do.
      if (!chariot && chess.length) {
        chariot = { ...chess.reduce((a, b) => (b.screen.y > a.screen.y ? b : a)).screen };
      }
      const from = on('finger0') && on('resetImg') ? 'resetImg' : on('finger1') && on('chessUI') ? 'chessUI' : null;
      if (from && chariot) {
        const twice = from === 'chessUI' && !doubled;
        act(`Phase3: ${from} onto cell 12 (${Math.round(chariot.x)}, ${Math.round(chariot.y)})${twice ? ' twice' : ''}`);
        await d.drag(centre(on(from)), chariot);
        if (twice) {
          // Dropped again at once: the card refuses it, the lesson goes on.
          doubled = true;
          await d.frames(2);
          await d.drag(centre(on('chessUI')), chariot);
        }
        await d.frames(20);
        continue;
      }
    }
    await d.frames(15);
  }
  assert.fail(`the tutorial did not reach the hub in ${timeout / 1000} s; scenes ${JSON.stringify(trail)}; at "${await d.scene()}" after ${JSON.stringify(actions.slice(-12))}; log tail ${JSON.stringify((await d.log()).slice(-10))}`);
}
