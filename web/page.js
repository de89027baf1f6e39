// The page around the app: the canvas, sound, sharing and web addresses, the page's settings, the
// offline cache, and the hooks the browser tests read. The app itself (tunas.js) calls in through
// TunasPage; nothing here runs per frame except the blit.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const ctx = canvas.getContext('2d', { alpha: false });
  const APP_RATE = 48000;
  const AUDIO_BUFFER = 1024;  // about 21 ms a callback at 48 kHz

  let audio = null;  // { context, node, running }
  let firstFrameAt = null;

  // ---- Sound

  // The mixer makes 48 kHz stereo; a device that runs at another rate gets it resampled here, with the
  // read position carried from one callback to the next.
  function makeProcessor(context, pull) {
    const node = context.createScriptProcessor(AUDIO_BUFFER, 0, 2);
    const ratio = APP_RATE / context.sampleRate;
    let phase = 0;
    let last = [0, 0];
    node.onaudioprocess = (ev) => {
      const left = ev.outputBuffer.getChannelData(0);
      const right = ev.outputBuffer.getChannelData(1);
      const n = left.length;
      if (ratio === 1) {
        const s = pull(n);
        for (let i = 0; i < n; i++) { left[i] = s[2 * i]; right[i] = s[2 * i + 1]; }
        return;
      }
      const needed = Math.floor(phase + n * ratio);
      const s = pull(needed);
      const at = (k, c) => (k < 0 ? last[c] : s[2 * Math.min(k, needed - 1) + c]);
      for (let i = 0; i < n; i++) {
        const x = phase + i * ratio - 1;
        const k = Math.floor(x);
        const f = x - k;
        left[i] = at(k, 0) * (1 - f) + at(k + 1, 0) * f;
        right[i] = at(k, 1) * (1 - f) + at(k + 1, 1) * f;
      }
      if (needed > 0) last = [s[2 * needed - 2], s[2 * needed - 1]];
      phase = phase + n * ratio - needed;
    };
    node.connect(context.destination);
    return node;
  }

  function startAudio(pull, onRunning) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) {
      let context;
      try {
        context = new Context({ sampleRate: APP_RATE, latencyHint: 'interactive' });
      } catch (e) {
        context = new Context();  // browsers that cannot run at 48 kHz
      }
      audio = { context, node: makeProcessor(context, pull), running: false };
      const report = () => {
        const running = audio.context.state === 'running';
        if (running !== audio.running) { audio.running = running; onRunning(running); }
      };
      context.onstatechange = report;
      report();
    }
    if (!document.hidden && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
  }

  // Sound stops while the page is hidden (another tab, the phone's home screen) and comes back with it.
  document.addEventListener('visibilitychange', () => {
    if (!audio) return;
    if (document.hidden) audio.context.suspend().catch(() => {});
    else audio.context.resume().catch(() => {});
  });

  // ---- Keeping the child's pictures: one IndexedDB record a name, all read before the app starts so the
  // app reads them at once. A put is one transaction: the old record or the new one, never a mixture.
  // Storage refused (private browsing, a full quota) is said once, on the console and in a small note.

  const KEPT_DB = 'tunas';
  const KEPT_STORE = 'kept';
  const KEPT_OPEN_TIMEOUT_MS = 3000;
  const kept = new Map();
  let keptDb = null;
  let keptRefused = false;

  function keptRefuse(why) {
    if (keptRefused) return;
    keptRefused = true;
    console.warn(`tunas: pictures cannot be kept in this browser: ${why}`);
    document.getElementById('kept-note').hidden = false;
  }

  function openKept() {
    return new Promise((resolve) => {
      const give_up = setTimeout(() => { keptRefuse('the storage did not open'); resolve(); }, KEPT_OPEN_TIMEOUT_MS);
      const done = () => { clearTimeout(give_up); resolve(); };
      let request;
      try {
        request = indexedDB.open(KEPT_DB, 1);
      } catch (e) {
        keptRefuse(String(e));
        return done();
      }
      request.onupgradeneeded = () => request.result.createObjectStore(KEPT_STORE);
      request.onerror = () => { keptRefuse(String(request.error)); done(); };
      request.onsuccess = () => {
        keptDb = request.result;
        try {
          const tx = keptDb.transaction(KEPT_STORE, 'readonly');
          const cursor = tx.objectStore(KEPT_STORE).openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) return;
            if (typeof c.key === 'string' && c.value instanceof Uint8Array) kept.set(c.key, c.value);
            c.continue();
          };
          tx.oncomplete = done;
          tx.onerror = tx.onabort = () => { keptRefuse(String(tx.error)); done(); };
        } catch (e) {
          keptRefuse(String(e));
          done();
        }
      };
    });
  }

  // Writes one record; false once storage has been refused.
  function keptWrite(name, bytes, remove) {
    if (!keptDb) {
      keptRefuse('no storage');
      return false;
    }
    try {
      const tx = keptDb.transaction(KEPT_STORE, 'readwrite');
      const store = tx.objectStore(KEPT_STORE);
      if (bytes) store.put(bytes, name);
      if (remove) store.delete(remove);
      tx.onerror = tx.onabort = () => keptRefuse(String(tx.error));
    } catch (e) {
      keptRefuse(String(e));
    }
    return !keptRefused;
  }

  function keptPut(name, bytes) {
    kept.set(name, bytes);
    return keptWrite(name, bytes, null);
  }

  // A record its reader could not use is kept as NAME.bad (NAME.2.bad, ...), never deleted.
  function keptSetAside(name) {
    const bytes = kept.get(name);
    if (!bytes) return;
    let aside = `${name}.bad`;
    for (let n = 2; kept.has(aside) && n < 100; ++n) aside = `${name}.${n}.bad`;
    kept.delete(name);
    kept.set(aside, bytes);
    console.warn(`tunas: a kept picture could not be read: ${name} is now ${aside}`);
    keptWrite(aside, bytes, name);
  }

  // Pictures are worth keeping through the browser's clean-ups; it may say no, and they are kept anyway.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // Hidden (another tab, the phone's home screen) or closed, the app keeps what the child made at once.
  const hide = () => { if (appReady && Module._tunas_hide) Module._tunas_hide(); };
  document.addEventListener('visibilitychange', () => { if (document.hidden) hide(); });
  window.addEventListener('pagehide', hide);

  // ---- Sharing and web addresses

  function copyText(text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(text).then(() => Module._tunas_share_copied(), () => {});
  }

  function shareText(text) {
    if (navigator.share) {
      // A share the child cancels is an AbortError and ends there; one the browser refuses is copied.
      navigator.share({ text }).catch((e) => { if (!e || e.name !== 'AbortError') copyText(text); });
    } else {
      copyText(text);
    }
  }

  // Only http and https addresses, in a new tab that gets no handle back to this page.
  function openUrl(address) {
    let url;
    try { url = new URL(address); } catch (e) { return; }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
    window.open(url.href, '_blank', 'noopener,noreferrer');
  }

  // ---- Sizes the app asks for, in display pixels

  // Display, window (the canvas as laid out), page (the inner size the canvas may fill), window place.
  function size(which) {
    const dpr = window.devicePixelRatio || 1;
    const sizes = [
      () => screen.width * dpr,
      () => screen.height * dpr,
      () => canvas.getBoundingClientRect().width,
      () => canvas.getBoundingClientRect().height,
      () => window.innerWidth,
      () => window.innerHeight,
      () => canvas.getBoundingClientRect().left,
      () => canvas.getBoundingClientRect().top,
    ];
    return sizes[which] ? sizes[which]() : 0;
  }

  // The app may place and size the canvas on the page (to print it from the page's corner, or to fit it
  // in a way of its own); the placement holds until the page is resized or has been printed.
  function placeCanvas(x, y, w, h) {
    if (![x, y, w, h].every(Number.isFinite) || w < 1 || h < 1) return;
    Object.assign(canvas.style, { position: 'fixed', left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
  }
  function unplaceCanvas() {
    for (const k of ['position', 'left', 'top', 'width', 'height']) canvas.style[k] = '';
  }
  window.addEventListener('resize', unplaceCanvas);
  window.addEventListener('afterprint', unplaceCanvas);

  function printPage() {
    if (typeof window.print === 'function') window.print();
  }

  // ---- Pictures named by the launch parameters ("i=" and "p=" in p1, p2, ... or param)

  // Outside input: only files of this site, over plain http(s), no redirects elsewhere, at most this big.
  const NAMED_FILE_LIMIT = 8 << 20;
  const NAMED_FILE_TIMEOUT_MS = 10000;
  const namedFiles = new Map();

  function namedFileCandidates() {
    const out = new Set();
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (key !== 'param' && !/^p([1-9]|1[0-6])$/.test(key)) continue;
      for (const prefix of ['i=', 'p=']) {
        const at = value.indexOf(prefix);
        if (at >= 0 && value.length > at + prefix.length) out.add(value.slice(at + prefix.length));
      }
    }
    return [...out].slice(0, 4);
  }

  function sameOriginUrl(name) {
    let url;
    try { url = new URL(name, location.href); } catch (e) { return null; }
    if (url.origin !== location.origin || (url.protocol !== 'http:' && url.protocol !== 'https:')) return null;
    return url;
  }

  async function fetchLimited(url) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), NAMED_FILE_TIMEOUT_MS);
    try {
      const response = await fetch(url.href, { credentials: 'same-origin', redirect: 'error', signal: abort.signal });
      if (!response.ok || !response.body) return null;
      const declared = Number(response.headers.get('content-length'));
      if (declared > NAMED_FILE_LIMIT) return null;
      const reader = response.body.getReader();
      const parts = [];
      let total = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > NAMED_FILE_LIMIT) { abort.abort(); return null; }
        parts.push(value);
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const p of parts) { bytes.set(p, at); at += p.length; }
      return bytes;
    } catch (e) {
      return null;
    } finally {
      clearTimeout(timer);
    }
  }

  // Until they have arrived (or failed to), only the colouring page, which shows them, waits for them.
  let namedFilesArriving = false;
  async function loadNamedFiles() {
    namedFilesArriving = true;
    try {
      await Promise.all(namedFileCandidates().map(async (name) => {
        const url = sameOriginUrl(name);
        const bytes = url && await fetchLimited(url);
        if (bytes) namedFiles.set(name, bytes);
      }));
    } finally {
      namedFilesArriving = false;
    }
  }
  const NAMED_FILE_SCREEN = 'lvl1';

  function namedFile(name) { return namedFiles.get(name) || null; }

  // ---- Settings: the address's query pairs and window.TUNAS_CONFIG, as plain texts

  let entries = null;
  function settingsEntries() {
    if (entries) return entries;
    entries = [];
    for (const [key, value] of new URLSearchParams(location.search)) entries.push(['query', key, value]);
    const config = window.TUNAS_CONFIG;
    if (config && typeof config === 'object') {
      for (const key of Object.keys(config)) {
        const value = config[key];
        if (['string', 'number', 'boolean'].includes(typeof value)) entries.push(['page', key, String(value)]);
      }
    }
    return entries;
  }

  // ---- The canvas

  // The part (x, y, rw, rh) of the frame goes up; a canvas of a new size takes the whole frame.
  function blit(pixels, w, h, x, y, rw, rh) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w; canvas.height = h;
      x = 0; y = 0; rw = w; rh = h;
    }
    ctx.putImageData(new ImageData(pixels, w, h), 0, 0, x, y, rw, rh);
    if (firstFrameAt === null) {
      firstFrameAt = performance.now();
      document.body.classList.add('running');
      setTimeout(loadRest, 0);  // the rest of the assets, once the start screen shows
      // The tab's icon too: fetched earlier, it would share the network with what the first frame needs.
      const icon = Object.assign(document.createElement('link'), { rel: 'icon', type: 'image/png', href: 'icon-192.png' });
      icon.sizes = '192x192';
      document.head.appendChild(icon);
    }
  }

  // While the child plays, the page does nothing of its own: no menu, no selection, no pinch zoom.
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }

  // ---- A phone: held sideways, full screen, and its back button

  // The app is drawn for landscape. On a touch screen held upright a friendly picture asks for the
  // phone to be turned instead of showing the app at a third of the screen; the app waits meanwhile
  // and goes on at once when the phone is turned.
  const upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  let appReady = false;
  function showUpright() {
    document.body.classList.toggle('upright', upright.matches);
    if (appReady) Module._tunas_set_paused(upright.matches ? 1 : 0);
  }
  upright.addEventListener('change', showUpright);
  showUpright();

  // Full screen and the landscape lock need a tap to ask in; browsers allow the lock only in full
  // screen or an installed app, and any refusal leaves the page as it was.
  function askForLandscape() {
    if (!window.matchMedia('(pointer: coarse)').matches) return;
    const lock = () => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    };
    const root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(lock, lock);
    } else {
      lock();
    }
  }

  // The back button reaches the app as its back key, and the app decides what it does, as an app on
  // a phone would; the child leaves through the app's own exit. The page keeps one history entry of its
  // own above the one it opened with: going back from it lands on the first, which the page answers with
  // a back key and a new entry for the next press. The entry is made at the first tap, since browsers
  // pass over the entries of a page that no one has touched.
  const BACK_GUARD = 'tunas-back';
  let guarded = !!(history.state && history.state[BACK_GUARD]);
  function guardBack() {
    if (guarded || document.body.classList.contains('ended')) return;
    history.pushState({ [BACK_GUARD]: true }, '');
    guarded = true;
  }
  window.addEventListener('popstate', (e) => {
    if (e.state && e.state[BACK_GUARD]) { guarded = true; return; }
    guarded = false;
    if (!appReady || document.body.classList.contains('ended')) return;
    Module._tunas_back_key();
    guardBack();
  });

  let touched = false;
  function firstTouch() {
    guardBack();
    if (touched) return;
    touched = true;
    askForLandscape();
  }
  // The events in which a browser lets a page ask for full screen.
  for (const type of ['touchend', 'mouseup', 'keydown']) {
    window.addEventListener(type, firstTouch, { capture: true, passive: true });
  }

  // ---- The app's start and end

  function started() {
    performance.mark('tunas-started');
    appReady = true;
    showUpright();
    const cwrap = Module.cwrap;
    const text = cwrap('tunas_test_screen', 'string', []);
    const variable = cwrap('tunas_test_variable', 'number', ['string']);
    const playing = cwrap('tunas_test_sound_playing', 'number', ['string']);
    const voices = cwrap('tunas_test_voices', 'string', []);
    const box = cwrap('tunas_test_entity_box', 'string', ['string']);
    const calls = cwrap('tunas_test_call_count', 'number', ['string']);
    const entities = cwrap('tunas_test_entities', 'string', []);
    const timingReset = cwrap('tunas_test_timing_reset', null, []);
    const timing = cwrap('tunas_test_timing', 'string', []);
    window.tunasTest = {
      screen: () => text(),
      variable: (name) => { const v = variable(String(name)); return Number.isNaN(v) ? null : v; },
      soundPlaying: (name) => playing(String(name)) !== 0,
      voices: () => voices().split('\n').filter((s) => s !== ''),
      // The entity's box and centre in screen units, and its centre on the page in CSS pixels.
      entity: (kind) => {
        const parts = box(String(kind)).split(' ').map(Number);
        if (parts.length !== 4) return null;
        const [x, y, w, h] = parts;
        const r = canvas.getBoundingClientRect();
        const cx = x + w / 2, cy = y + h / 2;
        return {
          x, y, w, h, cx, cy,
          pageX: r.left + (cx * r.width) / canvas.width,
          pageY: r.top + (cy * r.height) / canvas.height,
        };
      },
      // Every entity with a picture, as drawn: its kind, and its box in CSS pixels on the page.
      entities: () => {
        const r = canvas.getBoundingClientRect();
        const kx = r.width / canvas.width, ky = r.height / canvas.height;
        return entities().split('\n').filter((l) => l !== '').map((l) => {
          const [kind, x, y, w, h] = l.split(' ');
          return { kind, left: r.left + x * kx, top: r.top + y * ky, width: w * kx, height: h * ky };
        });
      },
      callCount: (name) => calls(String(name)),
      firstFrameAt: () => firstFrameAt,
      restArrivedAt: () => restArrivedAt,
      // Each package after the first: its name, state and when it came (ms after navigation).
      packages: () => packages.map((p) => ({ name: p.name, file: p.file, state: p.state, at: p.at })),
      timingReset: () => timingReset(),
      timing: () => {
        const [frames, stepMs, blitMs] = timing().split(' ').map(Number);
        return { frames, stepMs, blitMs };
      },
    };
  }

  // A screen change waits for the rest of the assets: the sprout shows meanwhile.
  function waiting(on) { document.body.classList.toggle('waiting', !!on); }

  // A page cannot always close itself; when it stays open it offers to start again.
  function ended() {
    window.close();
    document.body.classList.add('ended');
  }

  document.getElementById('again').addEventListener('click', () => location.reload());

  window.TunasPage = {
    blit, canvasRect: () => canvas.getBoundingClientRect(), startAudio, shareText, openUrl, size,
    settingsEntries, started, ended, waiting, placeCanvas, printPage, namedFile, screenArriving,
    kept, keptPut, keptSetAside,
  };

  // ---- Loading. The page fetches the app's parts itself, so that a missing file, a server error, a lost
  // connection or a download that stalls shows a picture, one line saying what failed and a button to try
  // again, instead of the loading sprout for ever. The app needs tunas.js, tunas.wasm (compiled while it
  // downloads) and the start screen's pictures (FIRST), all fetched at once by index.html; every other
  // asset comes after the first frame in packages (web/packages.txt), one after another in the order a
  // child is likely to go, each written into the app's file system once it is in. A screen waits only for
  // its own packages, and a screen tapped before they are in has them fetched ahead of the rest. With the
  // service worker installed the offline copy answers first.

  const FIRST = 'tunas-first.data';
  const RETRY_LATER_MS = Math.min(3000, window.tunasStallMs || 3000);  // a package no screen waits for is fetched again after this
  let retry = () => location.reload();

  function fail(line, again) {
    retry = again || (() => location.reload());
    document.getElementById('failed-why').textContent = line;
    document.body.classList.add('failed');
  }
  const failing = () => document.body.classList.contains('failed');

  // The line the page shows: its own, or for anything else (a file system or compile error) which part.
  const said = (e, name) => (e && /^Tidak bisa/.test(e.message) ? e.message : `Tidak bisa memuat ${name}.`);

  // A response already asked for (by index.html) is used once; a retry asks anew.
  async function fetchBytes(name, asked) {
    let response;
    try {
      response = await (asked || window.tunasFetch(name));
    } catch (e) {
      if (e && e.stalled) throw e;
      throw new Error(`Tidak bisa memuat ${name}: tidak ada sambungan ke ${location.host || 'server'}.`);
    }
    if (!response.ok) {
      throw new Error(`Tidak bisa memuat ${name}: server menjawab ${response.status} ${response.statusText}`.trim() + '.');
    }
    try {
      return await response.arrayBuffer();
    } catch (e) {
      if (e && e.stalled) throw e;
      throw new Error(`Tidak bisa memuat ${name}: sambungan terputus di tengah jalan.`);
    }
  }

  // A package (web/pack.py): a 32-bit little-endian length, that many bytes of JSON listing [path, size]
  // pairs, then the files one after another. Paths stay inside the assets folder; a package cut short
  // or longer than its list is damaged.
  function unpack(name, buffer) {
    const broken = new Error(`Tidak bisa memuat ${name}: isinya rusak.`);
    const safe = (p) => typeof p === 'string' && /^[\w.-]+(\/[\w.-]+)*$/.test(p) && !p.split('/').includes('..');
    let list;
    try {
      const length = new DataView(buffer).getUint32(0, true);
      list = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
      let at = 4 + length;
      list = list.map(([path, size]) => {
        if (!safe(path) || !Number.isInteger(size) || size < 0 || at + size > buffer.byteLength) throw broken;
        at += size;
        return [path, new Uint8Array(buffer, at - size, size)];
      });
      if (at !== buffer.byteLength) throw broken;
    } catch (e) {
      throw broken;
    }
    return list;
  }

  const fetchPackage = (name, asked) => fetchBytes(name, asked).then((buffer) => unpack(name, buffer));

  // The file system holds the package's bytes as they are, without a copy.
  function install(files) {
    for (const [path, bytes] of files) {
      const at = path.lastIndexOf('/');
      Module.FS.mkdirTree('/assets' + (at > 0 ? '/' + path.slice(0, at) : ''));
      Module.FS.writeFile('/assets/' + path, bytes, { canOwn: true });
    }
  }

  let firstArrived;
  const firstFiles = new Promise((resolve) => { firstArrived = resolve; });
  function loadFirst(asked) {
    fetchPackage(FIRST, asked).then(firstArrived, (e) => fail(said(e, FIRST), () => loadFirst()));
  }

  // ---- The packages after the first frame. Each is { name, file, size, screens, state, at, ... } with
  // state 'waiting' (not asked for yet), 'coming', 'in' or 'failed'; the first package's packages.json
  // lists them in the order they are fetched.

  let packages = [];
  let restArrivedAt = null;
  let appStarted = false;
  const screenPackages = new Map();  // screen name -> the packages it waits for

  // Shell patterns as web/pack.py and the unit test read them: * ? and [...] classes.
  function patternTest(glob) {
    let re = '';
    for (let i = 0; i < glob.length; i++) {
      const c = glob[i];
      if (c === '*') re += '.*';
      else if (c === '?') re += '.';
      else if (c === '[') {
        const end = glob.indexOf(']', i + 2);
        if (end < 0) { re += '\\['; continue; }
        let body = glob.slice(i + 1, end);
        if (body[0] === '!') body = '^' + body.slice(1);
        re += '[' + body.replace(/\\/g, '\\\\') + ']';
        i = end;
      } else re += c.replace(/[.+^${}()|\\]/g, '\\$&');
    }
    const compiled = new RegExp('^' + re + '$');
    return (s) => compiled.test(s);
  }

  function readIndex(files) {
    const entry = files.find(([path]) => path === 'packages.json');
    if (!entry) return;
    try {
      // Only this site's own package files, by name.
      packages = JSON.parse(new TextDecoder().decode(entry[1])).filter((p) => /^tunas-[\w-]+\.data$/.test(p.file)).map((p) => ({
        name: String(p.name), file: String(p.file), size: Number(p.size) || 0,
        matches: (p.screens || []).map((g) => patternTest(String(g))),
        state: 'waiting', wanted: false, abort: null, at: null,
      }));
    } catch (e) {
      packages = [];
    }
  }

  function packagesOf(screen) {
    let list = screenPackages.get(screen);
    if (!list) {
      list = packages.filter((p) => p.matches.some((m) => m(screen)));
      screenPackages.set(screen, list);
    }
    return list;
  }

  // The app asks, each frame while a screen change waits, whether the screen's packages are in. The
  // first time, those not in are fetched ahead of the rest; one that failed shows the failure, whose
  // button fetches it again.
  function screenArriving(screen) {
    if (screen === NAMED_FILE_SCREEN && namedFilesArriving) return 1;
    const missing = packagesOf(screen).filter((p) => p.state !== 'in');
    if (missing.length === 0) return 0;
    for (const p of missing) {
      if (!p.wanted) {
        p.wanted = true;
        if (p.state === 'waiting' || p.state === 'failed') fetchNow(p);
      }
      if (p.state === 'failed' && !failing()) {
        fail(p.why, () => { for (const q of missing) if (q.state === 'failed') fetchNow(q); });
      }
    }
    return 1;
  }

  const coming = () => packages.filter((p) => p.state === 'coming');

  function fetchNow(p) {
    // What a screen waits for goes first: a package fetched in the background meanwhile gives way.
    if (p.wanted) {
      for (const q of coming()) {
        if (!q.wanted && q.abort) { q.abort(); q.state = 'waiting'; }
      }
    }
    p.state = 'coming';
    p.why = null;
    let given = false;
    const giveWay = new Promise((resolve, reject) => { p.abort = () => { given = true; reject(new Error('given way')); }; });
    Promise.race([fetchPackage(p.file), giveWay]).then((files) => {
      p.abort = null;
      install(files);
      p.state = 'in';
      p.at = performance.now();
      if (packages.every((q) => q.state === 'in')) allIn();
      next();
    }, (e) => {
      p.abort = null;
      if (given) return;
      p.state = 'failed';
      p.why = said(e, p.file);
      // One that no screen waits for is fetched again later; a screen that waits shows the failure.
      if (!p.wanted) setTimeout(() => { if (p.state === 'failed') { p.state = 'waiting'; next(); } }, RETRY_LATER_MS);
      next();
    });
  }

  // One package at a time in the background, in the listed order, once nothing a screen waits for is
  // on its way.
  function next() {
    if (!appStarted || coming().length > 0) return;
    const p = packages.find((q) => q.state === 'waiting');
    if (p) fetchNow(p);
  }

  function allIn() {
    if (restArrivedAt !== null) return;
    Module._tunas_assets_arrived();
    restArrivedAt = performance.now();
    keepOffline();
  }

  function loadRest() {
    appStarted = true;
    if (packages.length === 0) allIn();
    else next();
  }

  // index.html has started compiling the wasm as it streams in. Streaming compilation needs the server to
  // send application/wasm; where one does not, the bytes are compiled once they are all in.
  function compileWasm() {
    const whole = () => fetchBytes('tunas.wasm').then((bytes) => WebAssembly.compile(bytes));
    return window.tunasWasm ? window.tunasWasm.catch((e) => { if (e && e.stalled) throw e; return whole(); }) : whole();
  }

  window.Module = {
    canvas,
    instantiateWasm(imports, done) {
      compileWasm()
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
        .catch((e) => fail(said(e, 'tunas.wasm')));
      return {};
    },
    // The app starts once the start screen's pictures are in its file system; the pictures its launch
    // parameters name are fetched meanwhile, and only the colouring page waits for them.
    preRun: [() => {
      performance.mark('tunas-wasm-ready');
      Module.addRunDependency('first-assets');
      firstFiles.then((files) => {
        readIndex(files);
        install(files);
        Module.removeRunDependency('first-assets');
      }).catch((e) => fail(said(e, FIRST)));
      loadNamedFiles();
      Module.addRunDependency('kept');
      openKept().finally(() => Module.removeRunDependency('kept'));
    }],
    print: (s) => console.log(s),
    printErr: (s) => console.warn(s),
    onAbort: (what) => fail(`Aplikasi berhenti: ${what}`),
  };

  loadFirst(window.tunasFetchFirst && window.tunasFetchFirst[FIRST]);

  // tunas.js is fetched as text (so that its download is watched too) and run as the page's script.
  function loadApp(asked) {
    fetchBytes('tunas.js', asked).then((bytes) => {
      const script = document.createElement('script');
      script.textContent = new TextDecoder().decode(bytes);
      document.body.appendChild(script);
    }, (e) => fail(said(e, 'tunas.js'), () => loadApp()));
  }
  loadApp(window.tunasFetchFirst && window.tunasFetchFirst['tunas.js']);

  document.getElementById('retry').addEventListener('click', () => {
    document.body.classList.remove('failed');
    retry();
  });

  // ---- Offline: the service worker keeps the page, the app and its assets. It is registered once the
  // rest of the assets is in, so that its own downloads never compete with the app's start.

  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  }
})();
