// The game's sound through WebAudio. A clip with a recording plays it; a clip
// without one plays a tone generated from its path: a short blip for sounds, a
// soft looping phrase for music. Browsers allow sound only after the player's
// first touch or click; looping voices asked for before that start then.
// Music (looping voices) goes through a quieter bus than the effects, so it
// sits under them; each voice also carries the player's volume from the game.
// A crowded field asks for the same hit many times a frame: one start per clip
// within a short window, and a cap on effect voices at once, keep it clean.

const MUSIC_LEVEL = 0.5;
const EFFECT_LEVEL = 1.0;
const SAME_CLIP_WINDOW_S = 0.045;
const MAX_EFFECT_VOICES = 20;

const SCALE = [261.63, 293.66, 329.63, 392.0, 440.0, 523.25, 587.33, 659.25];

function hash(s) {
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) { h ^= s.charCodeAt(i); h = Math.imul(h, 16777619); }
  return h >>> 0;
}

export class AudioOut {
  constructor() {
    this.ctx = null;
    this.master = null;
    this.voices = new Map();     // id -> { src, gain, volume, paused }
    this.buffers = new Map();    // key -> Promise<AudioBuffer|null>
    this.waiting = new Map();    // looping voices asked for before sound was allowed
    this.played = 0;             // voices started (for tests)
    this.media = new Set();      // recordings that exist beside the page
    this.lastStart = new Map();  // clip -> context time of its last start
    this.loaded = 0;             // recordings decoded (for tests)
  }

  unlock() {
    if (!this.ctx) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      this.ctx = new AC();
      this.master = this.ctx.createGain();
      const limiter = this.ctx.createDynamicsCompressor();
      limiter.threshold.value = -6;
      limiter.ratio.value = 8;
      this.master.connect(limiter);
      limiter.connect(this.ctx.destination);
      this.musicBus = this.ctx.createGain();
      this.musicBus.gain.value = MUSIC_LEVEL;
      this.musicBus.connect(this.master);
      this.effectBus = this.ctx.createGain();
      this.effectBus.gain.value = EFFECT_LEVEL;
      this.effectBus.connect(this.master);
      for (const [id, v] of this.waiting) this.play(id, v.clip, v.file, v.volume, true);
      this.waiting.clear();
    }
    if (this.ctx.state === 'suspended') this.ctx.resume().catch(() => {});
  }

  setHidden(hidden) {
    if (!this.ctx) return;
    if (hidden) this.ctx.suspend().catch(() => {}); else this.ctx.resume().catch(() => {});
  }

  buffer(clip, file, loop) {
    const recorded = file && this.media.has(file);
    const key = recorded ? `file:${file}` : `tone:${clip}:${loop}`;
    if (!this.buffers.has(key)) {
      this.buffers.set(key, recorded ? this.load(file, clip, loop) : Promise.resolve(this.tone(clip, loop)));
    }
    return this.buffers.get(key);
  }

  async load(file, clip, loop) {
    try {
      const r = await fetch(`content/${file}`);
      if (!r.ok) throw new Error(String(r.status));
      const buf = await this.ctx.decodeAudioData(await r.arrayBuffer());
      this.loaded++;
      return buf;
    } catch (e) {
      return this.tone(clip, loop);
    }
  }

  tone(clip, loop) {
    const rate = this.ctx.sampleRate;
    const h = hash(clip);
    if (!loop) {
      const f = SCALE[h % SCALE.length] * (clip.startsWith('Sound/') ? 2 : 1);
      const len = Math.floor(rate * 0.14);
      const buf = this.ctx.createBuffer(1, len, rate);
      const d = buf.getChannelData(0);
      for (let i = 0; i < len; i++) {
        const t = i / rate;
        const env = Math.min(1, t * 200) * Math.exp(-t * 28);
        d[i] = 0.35 * env * (Math.sin(2 * Math.PI * f * t) + 0.3 * Math.sin(4 * Math.PI * f * t));
      }
      return buf;
    }
    // A four-second phrase of eight notes from the scale, chosen by the path.
    const len = Math.floor(rate * 4);
    const buf = this.ctx.createBuffer(1, len, rate);
    const d = buf.getChannelData(0);
    const note = len / 8;
    for (let n = 0; n < 8; n++) {
      const f = SCALE[(h >>> (n * 3)) % SCALE.length] / 2;
      for (let i = 0; i < note; i++) {
        const t = i / rate;
        const env = Math.min(1, t * 40) * Math.exp(-t * 3);
        d[Math.floor(n * note) + i] = 0.12 * env * Math.sin(2 * Math.PI * f * t);
      }
    }
    return buf;
  }

  play(id, clip, file, volume, loop) {
    this.stop(id);
    if (!this.ctx) {
      if (loop) this.waiting.set(id, { clip, file, volume });
      return;
    }
    if (!loop) {
      const now = this.ctx.currentTime;
      const last = this.lastStart.get(clip);
      let effects = 0;
      for (const v of this.voices.values()) if (!v.loop) effects++;
      if ((last !== undefined && now - last < SAME_CLIP_WINDOW_S) || effects >= MAX_EFFECT_VOICES) return;
      this.lastStart.set(clip, now);
    }
    const gain = this.ctx.createGain();
    gain.gain.value = volume;
    gain.connect(loop ? this.musicBus : this.effectBus);
    const voice = { src: null, gain, volume, paused: false, stopped: false, loop };
    this.voices.set(id, voice);
    this.played++;
    this.buffer(clip, file, loop).then((buf) => {
      if (!buf || voice.stopped) return;
      const src = this.ctx.createBufferSource();
      src.buffer = buf;
      src.loop = loop;
      src.connect(gain);
      src.onended = () => { if (this.voices.get(id) === voice) this.voices.delete(id); };
      voice.src = src;
      src.start();
    });
  }

  stop(id) {
    this.waiting.delete(id);
    const v = this.voices.get(id);
    if (!v) return;
    v.stopped = true;
    if (v.src) { try { v.src.stop(); } catch (e) { /* already ended */ } }
    v.gain.disconnect();
    this.voices.delete(id);
  }

  volume(id, volume) {
    const w = this.waiting.get(id);
    if (w) w.volume = volume;
    const v = this.voices.get(id);
    if (!v) return;
    v.volume = volume;
    if (!v.paused) v.gain.gain.value = volume;
  }

  // A paused voice goes silent where it is; it carries on when resumed.
  pause(id, paused) {
    const v = this.voices.get(id);
    if (!v) return;
    v.paused = paused;
    v.gain.gain.value = paused ? 0 : v.volume;
  }
}
