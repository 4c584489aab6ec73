// The page side of the browser host: starts the WebAssembly game, runs the
// fixed-step loop on animation frames, and connects the canvas, pointer input,
// sound, storage, the backend and the automation interface to it.
import { Renderer, backingRatio } from './renderer.js';
import { DrawBufferReader } from './drawbuffer.js';
import { AudioOut } from './audio.js';
import { CredentialVault } from './credentials.js';
import { installAutomation } from './automation.js';

const STEP_MS = 1000 / 60;
const MAX_STEPS_PER_FRAME = 4;    // after a stall the game slows down rather than racing
const FETCH_TIMEOUT_MS = 30000;

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('game');
const entry = document.getElementById('text-entry');

// Calls into the game with strings in and out.
class Bridge {
  constructor(module) { this.m = module; }
  withStrings(strings, fn) {
    const ptrs = strings.map((s) => {
      const n = this.m.lengthBytesUTF8(s) + 1;
      const p = this.m._malloc(n);
      this.m.stringToUTF8(s, p, n);
      return p;
    });
    try { return fn(...ptrs); } finally { ptrs.forEach((p) => this.m._free(p)); }
  }
  text(ptr) { return ptr ? this.m.UTF8ToString(ptr) : ''; }
  json(ptr) { return JSON.parse(this.text(ptr)); }
}

// The player's content, packed into one file at build time: the programs have no
// file system of their own here. The game gets it before it starts, the battle
// simulation (automation.js) when it is loaded.
function fetchContent() {
  return fetch('gemguard_web.data').then((r) => {
    if (!r.ok) throw new Error(`gemguard_web.data: HTTP ${r.status}`);
    return r.arrayBuffer();
  });
}
function giveContent(module, data) {
  const bundle = new Uint8Array(data);
  const at = module._malloc(bundle.length);
  module.HEAPU8.set(bundle, at);
  const files = module._gg_content(at, bundle.length);
  module._free(at);
  if (files < 0) throw new Error('gemguard_web.data is cut short');
}

function deviceOrientation() {
  // Values of the engine's DeviceOrientation.
  const type = screen.orientation && screen.orientation.type;
  if (type === 'landscape-primary') return 3;
  if (type === 'landscape-secondary') return 4;
  if (type === 'portrait-primary') return 1;
  if (type === 'portrait-secondary') return 2;
  if (typeof window.orientation === 'number') {
    if (window.orientation === 90) return 3;
    if (window.orientation === -90) return 4;
    return window.orientation === 180 ? 2 : 1;
  }
  return innerWidth >= innerHeight ? 3 : 1;
}

const LOCKS = { 0: 'portrait-primary', 1: 'portrait-secondary', 2: 'landscape-primary', 3: 'landscape-secondary' };

async function boot() {
  const stats = {
    loadToFirstFrameMs: null, wasmReadyMs: null, frames: 0, steps: 0,
    // Per fixed step; per drawn frame (the list from the game, then painting it).
    simMs: { last: 0, avg: 0, max: 0 }, drawMs: { last: 0, avg: 0, max: 0 },
    listMs: { last: 0, avg: 0, max: 0 }, paintMs: { last: 0, avg: 0, max: 0 },
    drawItems: 0,
  };
  const warnings = [];
  const vault = new CredentialVault((w) => warnings.push(w));
  const audio = new AudioOut();
  let bridge = null;
  let wantedLock = null;

  const host = {
    credentials: vault,
    audio,
    warning: (line) => { warnings.push(line); console.warn('gemguard:', line); },
    applyOrientation: (o) => { wantedLock = LOCKS[o] || null; tryLock(); },
    fetch: (id, method, path, headers, body) => sendFetch(id, method, path, headers, body),
    social: { pages: {}, signIn: (id, provider, interactive) => socialSignIn(id, provider, interactive) },
  };

  // Social sign-in through the provider's page (the server's development provider page, or
  // the provider's own, which sends the player back to /identity/return): a window of its own
  // when the player asks, a hidden frame for a returning player's automatic sign-in (the
  // development provider only). The page answers with a message naming this request.
  function socialSignIn(id, provider, interactive) {
    const page = host.social.pages[provider] || '';
    const development = page.startsWith('/dev-idp/');
    const url = development
      ? `${page}&request=${id}&mode=${interactive ? 'popup' : 'silent'}`
      : `${page}&redirect_uri=${encodeURIComponent(`${location.origin}/identity/return`)}&state=${id}`;
    let finished = false, win = null, frame = null, timer = null;
    const finish = (outcome, m = {}) => {
      if (finished) return;
      finished = true;
      window.removeEventListener('message', onMessage);
      clearInterval(timer); clearTimeout(timer);
      if (frame) frame.remove();
      bridge.withStrings([m.credential || '', m.userId || '', m.errorCode || '', m.errorText || ''],
        (c, u, ec, et) => bridge.m._gg_social_done(id, outcome, c, u, ec, et));
    };
    function onMessage(e) {
      const d = e.data || {};
      if (e.origin !== location.origin || d.type !== 'gemguard-identity' || String(d.request) !== String(id)) return;
      if (d.credential) finish(0, { credential: d.credential, userId: d.userId });
      else if (d.cancelled) finish(1);
      else finish(2, { errorCode: d.error || 'failed', errorText: d.errorText || 'The sign-in failed.' });
    }
    window.addEventListener('message', onMessage);
    if (!page || (!interactive && !development)) {
      // Nothing to ask without the player here: the player signs in with the button.
      queueMicrotask(() => finish(page ? 1 : 2, { errorCode: 'unavailable', errorText: 'This sign-in is not available here.' }));
      return;
    }
    if (interactive) {
      win = window.open(url, 'gemguard-signin', 'popup,width=520,height=640');
      if (!win) { finish(2, { errorCode: 'blocked', errorText: 'The sign-in window was blocked by the browser.' }); return; }
      // A window closed without an answer is a cancelled sign-in.
      timer = setInterval(() => { if (win.closed) setTimeout(() => finish(1), 300); }, 400);
    } else {
      frame = document.createElement('iframe');
      frame.style.display = 'none';
      frame.src = url;
      document.body.appendChild(frame);
      timer = setTimeout(() => finish(2, { errorCode: 'timeout', errorText: 'The provider did not answer.' }), 10000);
    }
  }

  function tryLock() {
    if (!wantedLock || !document.fullscreenElement || !screen.orientation || !screen.orientation.lock) return;
    screen.orientation.lock(wantedLock).catch(() => {});
  }

  function fetchDone(id, status, body, error) {
    bridge.withStrings([body, error], (b, e) => bridge.m._gg_fetch_done(id, status, b, e));
  }
  function sendFetch(id, method, path, headers, body) {
    let url;
    try { url = new URL(path, location.origin); } catch (e) { url = null; }
    if (!url || url.origin !== location.origin) {
      queueMicrotask(() => fetchDone(id, 0, '', 'refused: not a path of this site'));
      return;
    }
    const ctrl = new AbortController();
    const timer = setTimeout(() => ctrl.abort(), FETCH_TIMEOUT_MS);
    const hasBody = method !== 'GET' && method !== 'HEAD';
    fetch(url, { method, headers, body: hasBody ? body : undefined, credentials: 'same-origin',
      cache: 'no-store', signal: ctrl.signal })
      .then(async (r) => fetchDone(id, r.status, await r.text(), ''))
      .catch((e) => fetchDone(id, 0, '', ctrl.signal.aborted ? 'timed out' : String(e && e.message || e)))
      .finally(() => clearTimeout(timer));
  }

  // The player's content; fetched while the rest gets ready.
  const content = fetchContent();
  // Recordings and pictures that exist beside the page; others are generated.
  const media = new Set(await fetch('content-files.json').then((r) => (r.ok ? r.json() : []))
    .catch(() => []));
  audio.media = media;
  await vault.open();
  // The sign-in pages of the providers the server has settings for.
  host.social.pages = await fetch('/identity/pages', { cache: 'no-store' })
    .then((r) => (r.ok ? r.json() : {})).catch(() => ({}));
  const module = await createGemGuard({
    ggHost: host,
    print: (s) => console.log(s),
    printErr: (s) => console.warn(s),
  });
  stats.wasmReadyMs = performance.now();
  bridge = new Bridge(module);
  const M = module;

  giveContent(M, await content);

  // The protected values go into the game's memory; the page keeps no copy.
  for (const [k, v] of vault.takeDecrypted()) {
    bridge.withStrings([k, v], (kp, vp) => M._gg_credential_preload(kp, vp));
  }

  const renderer = new Renderer(canvas, bridge, media, (w) => warnings.push(w));
  const drawBuffer = new DrawBufferReader(M);
  let cssW = 0, cssH = 0, dirty = true;
  function resize() {
    const w = Math.max(1, Math.round(window.innerWidth));
    const h = Math.max(1, Math.round(window.innerHeight));
    const dpr = backingRatio(w, h, window.devicePixelRatio || 1);
    if (w === cssW && h === cssH && dpr === renderer.dpr) return;
    cssW = w; cssH = h;
    renderer.resize(w, h, dpr);
    M._gg_resize(w, h);
    dirty = true;
  }
  resize();

  const startError = bridge.withStrings([params.get('scene') || ''],
    (s) => bridge.text(M._gg_start(cssW, cssH, s, Number(params.get('seed')) || 1)));
  if (startError) throw new Error(startError);
  M._gg_device_orientation(deviceOrientation());

  window.addEventListener('resize', resize);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
  const onTurn = () => { M._gg_device_orientation(deviceOrientation()); resize(); };
  if (screen.orientation) screen.orientation.addEventListener('change', onTurn);
  window.addEventListener('orientationchange', onTurn);
  document.addEventListener('fullscreenchange', tryLock);
  // A hidden page gets no animation frames; coming back it carries on where it
  // was instead of catching up on the time it was away.
  document.addEventListener('visibilitychange', () => {
    audio.setHidden(document.hidden);
    if (!document.hidden) { last = null; acc = 0; }
  });
  window.addEventListener('keydown', () => audio.unlock());

  // Pointer input: the primary pointer only (one finger or the mouse), in page
  // pixels with the origin at the bottom left as the engine counts them.
  let askedFullscreen = params.get('fullscreen') === '0';
  function toEngine(e) {
    const r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, cssH - (e.clientY - r.top)];
  }
  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointer */ }
    audio.unlock();
    if (!askedFullscreen && e.pointerType === 'touch' && document.documentElement.requestFullscreen) {
      askedFullscreen = true;
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(tryLock).catch(() => {});
    }
    const [x, y] = toEngine(e);
    M._gg_pointer(0, x, y);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!e.isPrimary) return;
    const [x, y] = toEngine(e);
    M._gg_pointer(1, x, y);
  });
  const up = (e) => {
    if (!e.isPrimary) return;
    const [x, y] = toEngine(e);
    M._gg_pointer(2, x, y);
  };
  canvas.addEventListener('pointerup', up);
  canvas.addEventListener('pointercancel', up);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Text entry: a real input element over the focused field, so phones show
  // their keyboard; what is typed is handed to the game's field.
  let focusName = null;
  entry.addEventListener('input', () => {
    bridge.withStrings([entry.value], (p) => M._gg_set_focused_text(p));
  });
  entry.addEventListener('keydown', (e) => { if (e.key === 'Enter') entry.blur(); });
  function showEntry(focus) {
    if (!focus) {
      if (focusName !== null) { focusName = null; entry.hidden = true; }
      return;
    }
    Object.assign(entry.style, { left: `${focus.x}px`, top: `${focus.y}px`, width: `${focus.w}px`,
      height: `${focus.h}px`, fontSize: `${Math.max(12, focus.h * 0.45)}px` });
    if (focusName !== focus.n) {
      focusName = focus.n;
      entry.value = focus.t;
      entry.hidden = false;
      if (!params.has('automation')) entry.focus({ preventScroll: true });
    }
  }

  // The loop: wall time decides how many fixed steps are due.
  let last = null, acc = 0;
  const engineFrameListeners = [];
  function frame(now) {
    requestAnimationFrame(frame);
    if (last === null) last = now;
    acc += Math.min(now - last, 250);
    last = now;
    let n = Math.floor(acc / STEP_MS);
    if (n > MAX_STEPS_PER_FRAME) { n = MAX_STEPS_PER_FRAME; acc = 0; } else { acc -= n * STEP_MS; }
    if (n === 0 && !dirty) return;
    const t0 = performance.now();
    if (n > 0) M._gg_step(n);
    const t1 = performance.now();
    // The draw list is read where the game wrote it (drawbuffer.js).
    const list = drawBuffer.read(M._gg_draw_buffer(0));
    const tList = performance.now();
    track(stats.listMs, tList - t1);
    if (list) {
      renderer.draw(renderer.held || list);
      showEntry(list.focus);
      stats.drawItems = list.world.length + list.ui.length;
    }
    const t2 = performance.now();
    dirty = false;
    stats.frames++;
    stats.steps += n;
    if (n > 0) track(stats.simMs, (t1 - t0) / n);
    track(stats.drawMs, t2 - t1);
    track(stats.paintMs, t2 - tList);
    if (stats.loadToFirstFrameMs === null) {
      stats.loadToFirstFrameMs = t2;
      document.getElementById('loading').classList.add('done');
    }
    const fc = M._gg_frame_count();
    for (let i = engineFrameListeners.length - 1; i >= 0; i--) {
      if (fc >= engineFrameListeners[i].until) { engineFrameListeners[i].resolve(fc); engineFrameListeners.splice(i, 1); }
    }
  }
  function track(t, v) {
    t.last = v;
    t.avg = t.avg === 0 ? v : t.avg * 0.95 + v * 0.05;
    if (v > t.max) t.max = v;
  }
  requestAnimationFrame(frame);

  installAutomation({ bridge, canvas, renderer, stats, warnings, vault, audio, lock: () => wantedLock,
    bridgeTo: (m) => new Bridge(m), loadContent: async (m) => giveContent(m, await fetchContent()),
    waitFrames: (k) => new Promise((resolve) => {
      engineFrameListeners.push({ until: M._gg_frame_count() + k, resolve });
    }) });

  // Installed, the game starts offline after a first visit (secure origins only).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => warnings.push(`service worker: ${e.message}`));
  }
}

boot().catch((e) => {
  console.error(e);
  document.getElementById('loading').classList.add('done');
  document.getElementById('failure').hidden = false;
  document.getElementById('failure-text').textContent = String(e && e.message || e);
  window.gemguardFailure = String(e && e.message || e);
});
