// How the renderer applies the content's pictures: vector files rasterised once
// per size (and tint) and reused, and the motion each clip gives the art that
// stands on the board. Nothing here decides play; it reads the clip and its
// progress from the draw list and the frame number for flicker.

// Sizes in steps of about 9%, so things that move in depth reuse a few pictures.
export function stepSize(v) {
  return Math.max(2, Math.ceil(2 ** (Math.ceil(Math.log2(Math.max(1, v)) * 8) / 8)));
}

export class PictureCache {
  constructor() { this.map = new Map(); }

  // The picture drawn to cover a w x h box (cropped to the box's aspect, never
  // stretched), tinted by [r, g, b, a] when given (a = strength).
  get(file, img, wPx, hPx, tint) {
    const w = stepSize(wPx), h = stepSize(hPx);
    if (w * h > 2048 * 2048) return null;
    const key = `${file}|${w}x${h}|${tint ? tint.join(',') : ''}`;
    let c = this.map.get(key);
    if (c) return c;
    if (this.map.size >= 700) this.map.clear();
    c = document.createElement('canvas');
    c.width = w; c.height = h;
    const ctx = c.getContext('2d');
    const iw = img.naturalWidth || img.width || w, ih = img.naturalHeight || img.height || h;
    const k = Math.max(w / iw, h / ih);
    const sw = w / k, sh = h / k;
    ctx.drawImage(img, (iw - sw) / 2, (ih - sh) / 2, sw, sh, 0, 0, w, h);
    if (tint) {
      ctx.globalCompositeOperation = 'source-atop';
      ctx.fillStyle = `rgba(${Math.round(tint[0] * 255)},${Math.round(tint[1] * 255)},${Math.round(tint[2] * 255)},${tint[3]})`;
      ctx.fillRect(0, 0, w, h);
    }
    this.map.set(key, c);
    return c;
  }
}

const TAU = Math.PI * 2;
const clamp01 = (v) => Math.max(0, Math.min(1, v));

// The nearest clip event to t (clip time 0..1), as a signed distance, wrapping
// for looping clips; null without events.
function nearestEvent(t, events) {
  let best = null;
  for (const e of events || []) {
    for (const d of [t - e, t - e - 1, t - e + 1]) if (best === null || Math.abs(d) < Math.abs(best)) best = d;
  }
  return best;
}

// A blow on the clip's events: a wind-up before each event, the strike right
// on it, a recovery after. 0 at rest, 1 at the strike; negative while winding up.
function blow(t, events, windUp = 0.14, recover = 0.16) {
  const d = nearestEvent(t, events);
  if (d === null) return 0;
  if (d < 0 && d > -windUp) return -Math.sin((1 + d / windUp) * Math.PI * 0.5) * 0.5;
  if (d >= 0 && d < recover) return 1 - d / recover;
  return 0;
}

// How a standing picture moves for the clip it plays: offsets in shares of its
// size (dx forward is +1 for pieces, enemies face the other way), a tilt in
// radians, a squash (kx, ky) about its feet and its opacity.
export function motion(it, facing) {
  const m = { dx: 0, dy: 0, rot: 0, kx: 1, ky: 1, alpha: 1 };
  const t = it.at || 0;
  switch (it.a) {
    case 'PieceIdle':
    case 'TowerIdle':
    case 'GeneralAccumulate': {
      const b = Math.sin(t * TAU);
      m.ky = 1 + 0.035 * b;
      m.kx = 1 - 0.02 * b;
      if (it.a === 'GeneralAccumulate') {
        // Gathering power: a quickening shiver, growing, released on the last event.
        const grow = clamp01(t / 0.75);
        m.kx = m.ky = 1 + 0.12 * grow;
        m.rot = Math.sin(t * TAU * 12) * 0.05 * grow;
      }
      break;
    }
    case 'PieceAttack': {
      const b = blow(t, it.ae);
      m.dx = 0.14 * b * facing;
      m.rot = 0.16 * b * facing;
      m.ky = 1 - 0.06 * Math.abs(b);
      m.kx = 1 + 0.06 * Math.abs(b);
      break;
    }
    case 'EnemyWalk':
    case 'BossWalk': {
      const s = Math.sin(t * TAU * 2);
      m.dy = -Math.abs(s) * 0.07;
      m.rot = 0.08 * Math.sin(t * TAU * 2);
      m.ky = 1 + 0.03 * Math.abs(s);
      break;
    }
    case 'EnemyAttack':
    case 'BombEnemyAttack':
    case 'BossAttack': {
      const b = blow(t, it.ae ? it.ae.slice(0, 1) : [], 0.25, 0.2);
      m.dx = 0.18 * b * facing;
      m.rot = 0.2 * b * facing;
      m.ky = 1 + 0.08 * b;
      break;
    }
    case 'EnemyDizzy':
      m.rot = 0.18 * Math.sin(t * TAU * 2);
      m.dx = 0.04 * Math.sin(t * TAU * 2);
      break;
    case 'EnemyDead':
    case 'BossDead': {
      const p = clamp01(t / 0.9);
      m.rot = -1.4 * facing * p * p;
      m.dy = 0.25 * p * p;
      m.kx = 1 + 0.2 * p;
      m.ky = 1 - 0.45 * p;
      m.alpha = 1 - clamp01((t - 0.35) / 0.6);
      break;
    }
    default:
      break;
  }
  return m;
}
