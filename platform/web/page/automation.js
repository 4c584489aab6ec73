// window.gemguard: what tests and support tools use to read and drive the
// running game. It reads the scene and its objects and acts only through the
// same paths as a player (pointer events on the canvas, typed text); it carries
// no stored values and no credentials.

export function installAutomation({ bridge, canvas, renderer, stats, warnings, vault, audio, lock, waitFrames,
  bridgeTo, loadContent }) {
  const M = bridge.m;
  const call = (fn, ...strings) => bridge.withStrings(strings, (...p) => fn(...p));

  // The battle simulation is a program of its own beside the page
  // (gemguard_sim.js and .wasm), loaded on the first simulate() and kept; it
  // reads the page's content bundle. A player's page never loads it.
  let simulation = null;
  function simulationProgram() {
    if (!simulation) {
      simulation = (async () => {
        let create;
        try {
          create = (await import('./gemguard_sim.js')).default;
        } catch (e) {
          throw new Error(`the battle simulation did not load: ${e && e.message || e}`);
        }
        const S = await create({ print: (s) => console.log(s), printErr: (s) => console.warn(s) });
        await loadContent(S);
        return bridgeTo(S);
      })();
      simulation.catch(() => { simulation = null; });
    }
    return simulation;
  }

  function centre(name) {
    const c = JSON.parse(call((p) => bridge.text(M._gg_control_centre(p)), String(name)));
    if (c.error) throw new Error(c.error);
    return c;
  }

  function pointer(type, x, y) {
    const r = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true, pointerId: 99, pointerType: 'touch',
      isPrimary: true, button: 0, buttons: type === 'pointerup' ? 0 : 1,
      clientX: r.left + x, clientY: r.top + y,
    }));
  }

  const api = {
    version: 1,
    // The current scene's name.
    scene: () => bridge.text(M._gg_scene()),
    // The scene's named objects and controls: name, tag, active, text, kind, rect.
    objects: () => JSON.parse(bridge.text(M._gg_objects())),
    // A pointer click at the centre of the named active control, as a finger
    // would give it; resolves once the game has seen both the press and the release.
    async press(name) {
      const c = centre(name);
      pointer('pointerdown', c.x, c.y);
      await waitFrames(1);
      pointer('pointerup', c.x, c.y);
      await waitFrames(2);
      return true;
    },
    // Text into the named input field: a press focuses it, then the text is typed.
    async type(name, text) {
      await api.press(name);
      for (let i = 0; i < 10 && !call((p) => M._gg_is_focused(p), String(name)); i++) await waitFrames(1);
      if (!call((p) => M._gg_is_focused(p), String(name))) throw new Error(`"${name}" did not take the focus`);
      call((p) => M._gg_type_text(p), String(text));
      await waitFrames(2);
      return true;
    },
    // A scroll view's vertical position: 1 top, 0 bottom.
    async scroll(name, value) {
      const err = call((p) => bridge.text(M._gg_scroll(p, Number(value))), String(name));
      if (err) throw new Error(err);
      await waitFrames(1);
      return true;
    },
    // The debug log lines (the game's own; warnings() has the engine's).
    log: () => JSON.parse(bridge.text(M._gg_log(0, 0))),
    warnings: () => JSON.parse(bridge.text(M._gg_log(0, 1))).concat(warnings),
    frame: () => M._gg_frame_count(),
    // The device orientation the game sees, the screen orientation it keeps and
    // the lock the page asks the browser for (in fullscreen, where supported).
    orientation: () => {
      const o = JSON.parse(bridge.text(M._gg_orientation()));
      const device = ['unknown', 'portrait', 'portrait-upside-down', 'landscape-left', 'landscape-right', 'face-up', 'face-down'];
      const screen = ['portrait', 'portrait-upside-down', 'landscape-left', 'landscape-right', 'auto-rotation'];
      return { device: device[o.device], screen: screen[o.screen], lock: lock() };
    },
    // The game clock: frames stepped, scaled seconds and the time scale.
    time: () => JSON.parse(bridge.text(M._gg_time())),
    // The last frame's draw list as the renderer gets it (for support tools).
    drawList: () => JSON.parse(bridge.text(M._gg_draw(1))),
    // What the renderer draws a sprite path as (with an optional material):
    // { shape, color, label, image, edge }.
    look: (sprite, material = '') => JSON.parse(JSON.stringify(renderer.look(String(sprite), [1, 1, 1, 1],
      String(material)))),
    waitFrames: (n) => waitFrames(Math.max(1, n | 0)),
    // Paints a draw list (as drawList() gives it) the given number of times
    // and returns the milliseconds of each (for the art's frame-time figures);
    // given several lists, paints them in turn.
    paint(list, times = 1) {
      const lists = Array.isArray(list) ? list : [list];
      const ms = [];
      // Reading a pixel back makes the browser finish painting before the clock stops.
      const probe = canvas.getContext('2d');
      for (let i = 0; i < Math.max(1, times | 0); i++) {
        const t0 = performance.now();
        renderer.draw(lists[i % lists.length]);
        probe.getImageData(0, 0, 1, 1);
        ms.push(performance.now() - t0);
      }
      return ms;
    },
    // Whether the still parts of the board and the interface are drawn from
    // their layers (on by default); off, every item is drawn every frame.
    stillLayers(on) {
      renderer.ground.enabled = renderer.panel.enabled = !!on;
      return true;
    },
    // How many items the still layers hold in the last frame painted.
    stillHeld: () => ({ ground: renderer.ground.keys.length, panel: renderer.panel.keys.length }),
    // The page paints this list instead of the game's until hold(null) (a
    // prepared field for screenshots); the game itself runs on.
    hold(list) { renderer.held = list || null; return true; },
    // Voices the page decoded from the recordings beside it.
    audioLoaded: () => audio.loaded,
    // Pictures rasterised so far (a steady field makes no new ones).
    picturesMade: () => renderer.pictures.made,
    // Pictures made in the game (news pictures) that the page has decoded: their
    // path, size and the colour at a few points across their middle row.
    madePictures: () => [...renderer.images].filter(([k, v]) => k.startsWith('picture:') && v).map(([k, v]) => {
      const g = v.getContext('2d');
      const at = (fx) => [...g.getImageData(Math.min(v.width - 1, Math.floor(v.width * fx)), v.height >> 1, 1, 1).data];
      return { path: k.slice(8), w: v.width, h: v.height, samples: [at(0.25), at(0.75)] };
    }),
    // Picture files asked for and still loading.
    picturesLoading: () => [...renderer.images.values()].filter((i) => i instanceof HTMLImageElement && !i.complete).length,
    stats: () => JSON.parse(JSON.stringify(stats)),
    // Voices the game started since the page opened (sound needs a first touch).
    audioVoicesStarted: () => audio.played,
    // A whole battle without a screen in the browser's WebAssembly, as the
    // battle-sim tool runs it: { level, seed, seconds, script } -> a promise of
    // its result (rejected with the simulation's error). The running game is
    // not touched.
    async simulate({ level = '/content/levels/sample-level.json', seed = 1, seconds = 600, script = '' } = {}) {
      const sim = await simulationProgram();
      const out = JSON.parse(sim.withStrings([String(level), String(script)],
        (l, sc) => sim.text(sim.m._gg_simulate(l, Number(seed), Number(seconds), sc))));
      if (out.error) throw new Error(out.error);
      return out;
    },
    // Resolves once queued credential writes are stored (no values are returned).
    flushCredentials: () => vault.flush(),
  };
  window.gemguard = api;
  window.dispatchEvent(new CustomEvent('gemguard-ready'));
  return api;
}
