// The page's side of the reader (platform/web/web_backend.cpp calls it as
// Module.trimelPage, page_sound.cpp its music): the canvas, the keys, the
// waits, the text for screen readers, the touch keys, full screen and the
// end of the run. The reader itself, compiled to trimel.wasm, runs in the
// in-memory file system with the issue as trimel.dat in its current
// folder, as it would in a terminal.
'use strict';
(function () {
  const width = 720;
  const height = 400;
  const canvas = document.getElementById('picture');
  const context = canvas.getContext('2d', { alpha: false });
  const screenBox = document.getElementById('screen');
  const spoken = document.getElementById('spoken');
  const note = document.getElementById('note');
  const loading = document.getElementById('loading');  // until the first frame: on a slow link, seconds
  const endLine = document.getElementById('end');
  const muteButton = document.getElementById('mute');
  const fullButton = document.getElementById('full-screen');
  const touchKeys = document.getElementById('touch-keys');
  const base = new URL('.', document.baseURI);
  // On a shelf the reader's files and the tunes are shared by every issue,
  // and the page names where they are; alone, they stand beside it.
  const placed = (name) => {
    const meta = document.querySelector(`meta[name="${name}"]`);
    return meta ? new URL(meta.content, base) : null;
  };
  const readerBase = placed('trimel-reader') || base;
  const tunesBase = placed('trimel-tunes') || new URL('tunes/', base);
  const links = window.TrimelLinks || null;  // links.js: the address follows the reader

  // The page's address may ask what the command line would: ?tune=2,
  // ?mute, ?section=Opener.
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has('tune')) args.push(`--tune=${query.get('tune')}`);
  if (query.has('section')) args.push(`--section=${query.get('section')}`);
  else if (links) args.push(...links.arguments());

  // Fetched beside the reader's own files, from the start.
  const issue = fetch(new URL('trimel.dat', base)).then((answer) => {
    if (!answer.ok) throw new Error(`trimel.dat: ${answer.status} ${answer.statusText}`);
    return answer.arrayBuffer();
  });
  issue.catch(() => {});  // told when the reader starts: it finds no trimel.dat

  // ?mute starts the page's music muted, not the reader without it, so
  // that the Mute button can always bring the music in.
  const music = new PageMusic(base, tunesBase);
  if (query.has('mute')) {
    music.setMuted(true);
    note.textContent = note.textContent.replace(/^Sound starts with your first key\. /, '');
  }
  let errors = '';        // standard error, shown at the end
  let wakeWait = null;    // ends the reader's current wait early
  let running = false;    // the reader takes keys
  let ended = false;
  let pressKey = null;

  const page = {
    music,
    firstFrameMs: null,  // performance.now() of the first frame drawn
    frames: 0,
    exitCode: null,
    awaitingKey: false,  // the reader waits for a key
    cursorShown: false,  // in the picture as last drawn
    observer: null,      // called with every frame: { time, colours (16 RGB triples), cursorShown }

    open() { running = true; },

    // The picture, of which the dots in the rectangle are new.
    show(rgba, colours, cursorShown, x, y, w, h) {
      const picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
      context.putImageData(picture, 0, 0, x, y, w, h);
      page.frames += 1;
      page.cursorShown = cursorShown;
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        loading.hidden = true;
      }
      if (page.observer) page.observer({ time: performance.now(), colours: Array.from(colours), cursorShown });
    },

    say(text) { spoken.textContent = text; },

    // The article on the screen and its first line; name empty: none.
    article(name, line) {
      if (links) links.article(name, line);
    },

    // Resolves after ms, or when a key comes.
    wait(ms, forKey) {
      page.awaitingKey = forKey;
      return new Promise((resolve) => {
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          wakeWait = null;
          page.awaitingKey = false;
          resolve();
        }
        wakeWait = done;
      });
    },

    takeErrors() {
      const text = errors;
      errors = '';
      return text;
    },

    // The end, with what the reader wrote last (its report, ^C).
    ended(code, lastWords = '') {
      running = false;
      ended = true;
      page.exitCode = code;
      music.end();
      note.hidden = true;
      touchKeys.hidden = true;
      muteButton.disabled = true;
      hideCopied();
      endLine.hidden = false;
      endLine.firstChild.textContent = code === 0 ? 'The reader has ended \u2014 '
                                                  : `The reader has ended (exit code ${code}) \u2014 `;
      document.body.dataset.exitCode = String(code);
      document.removeEventListener('keydown', onKey, true);
      announceEnd(lastWords);
    },
  };
  window.trimel = page;

  // Keys, through the reader's one key table (platform/pc/key_rules.h), by
  // the contract of platform/web/page_keys.h, which page_keys.js holds.
  const keys = trimelPageKeys;
  function modifiers(event) {
    const state = (name) => Boolean(event.getModifierState && event.getModifierState(name));
    return (event.shiftKey ? keys.shift : 0) | (event.ctrlKey ? keys.ctrl : 0) | (event.altKey ? keys.alt : 0) |
           (state('AltGraph') ? keys.altGraph : 0) | (event.metaKey ? keys.meta : 0) |
           (state('NumLock') ? keys.numLock : 0);
  }

  // Whose the key is: the browser's, the reader's, or the reader's asking
  // for full screen or for the screen's text to be copied.
  function press(code, key, mods) {
    music.allow();
    if (!running || !pressKey) return keys.browsersKey;
    const taken = pressKey(code, key, mods);
    if (taken === keys.copyScreenKey) {
      copyScreen();
      return taken;
    }
    if (taken !== keys.browsersKey && wakeWait) wakeWait();
    if (taken === keys.fullScreenKey) toggleFullScreen();
    return taken;
  }

  function onKey(event) {
    if (event.isComposing) return;
    // A focused button of the page takes its own Enter and space; the
    // touch keys never keep the focus, and are no such button.
    const button = event.target instanceof HTMLButtonElement && !touchKeys.contains(event.target);
    if (button && (event.key === 'Enter' || event.key === ' ')) return;
    if (press(event.code, event.key, modifiers(event)) !== keys.browsersKey) event.preventDefault();
  }
  document.addEventListener('keydown', onKey, true);
  // A click is a gesture too; taken once it is over, since the page's
  // note then gets shorter, and the controls under it move.
  document.addEventListener('click', () => music.allow());

  // The touch keys, shown where the screen is touched. They never take the
  // keyboard's focus (a tablet with a keyboard, a touch laptop): a tap
  // would leave it on the key, which would then take the next Enter.
  for (const button of touchKeys.querySelectorAll('button')) {
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('focus', () => button.blur());
    button.addEventListener('click', () => press(button.dataset.code, '', 0));
  }
  function showTouchKeys() {
    if (!ended) touchKeys.hidden = false;
    fit();
  }
  if (matchMedia('(pointer: coarse)').matches) showTouchKeys();
  window.addEventListener('touchstart', showTouchKeys, { once: true, passive: true });

  muteButton.setAttribute('aria-pressed', String(music.muted));
  muteButton.addEventListener('click', () => {
    music.setMuted(!music.muted);
    muteButton.setAttribute('aria-pressed', String(music.muted));
    muteButton.blur();
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (screenBox.requestFullscreen) {
      screenBox.requestFullscreen().catch(() => {});
    }
  }
  fullButton.addEventListener('click', () => {
    toggleFullScreen();
    fullButton.blur();
  });

  // The picture as large as the space allows, in the screen's own device
  // pixels: each dot a whole number of them where that fills at least 95 %
  // of the limiting side (a desktop's window), else the largest size that
  // fits (a phone at 3 device pixels to the CSS pixel: 1.5 each), drawn
  // crisp, dots differing by one device pixel at most. Only where not even
  // one device pixel a dot fits is the picture smoothed.
  function pictureScale(fits) {
    const whole = Math.floor(fits);
    if (whole >= 1 && whole >= fits * 0.95) return whole;
    return fits;
  }

  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const boxWidth = Math.floor(screenBox.clientWidth * dpr);
    const boxHeight = Math.floor(screenBox.clientHeight * dpr);
    const fits = Math.min(boxWidth / width, boxHeight / height);
    const scale = pictureScale(fits);
    const dotsWide = Math.min(boxWidth, Math.floor(width * scale));
    const dotsHigh = Math.min(boxHeight, Math.floor(height * scale));
    canvas.classList.toggle('smooth', fits < 1);
    // Sized and placed on whole device pixels, so that none is resampled.
    canvas.style.width = `${dotsWide / dpr}px`;
    canvas.style.height = `${dotsHigh / dpr}px`;
    canvas.style.left = `${Math.floor((boxWidth - dotsWide) / 2) / dpr}px`;
    canvas.style.top = `${Math.floor((boxHeight - dotsHigh) / 2) / dpr}px`;
  }
  new ResizeObserver(fit).observe(screenBox);
  fit();

  // Until the music may start, the page says that it starts with a key.
  const keysNote = note.textContent.replace(/^Sound starts with your first key\. /, '');
  music.onchange = () => {
    if (!ended && (music.gesture || music.muted)) note.textContent = keysNote;
  };

  // The end, said once (what the reader wrote last, then the end line), and
  // the focus on "read again", so that a screen reader hears it and the
  // next Enter reads again.
  function announceEnd(lastWords) {
    const words = lastWords.replace(/\s+$/, '');
    page.say(words ? `${words}\n${endLine.textContent}` : endLine.textContent);
    const again = endLine.querySelector('a');
    if (again) again.focus();
  }

  // Ctrl+C: the screen's text (UTF-8, the line drawings as their Unicode
  // glyphs) to the clipboard, through the browser's own copy, with a short
  // notice; Ctrl+Break stays the stop.
  const copied = document.getElementById('copied');
  let copiedTimer = 0;
  function screenText() {
    const Module = window.Module;
    const pointer = Module._TrimelPageScreenText();
    if (!pointer) return '';
    try {
      return Module.UTF8ToString(pointer);
    } finally {
      Module._free(pointer);
    }
  }
  function copyScreen() {
    const text = screenText();
    let done = false;
    const onCopy = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      done = true;
    };
    document.addEventListener('copy', onCopy, true);
    try {
      document.execCommand('copy');
    } catch (_) {
      // no copy command here: the asynchronous clipboard below
    }
    document.removeEventListener('copy', onCopy, true);
    if (!done && navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
    copied.hidden = false;
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(hideCopied, 3000);
  }
  function hideCopied() {
    clearTimeout(copiedTimer);
    copiedTimer = 0;
    copied.hidden = true;
  }

  window.Module = {
    arguments: args,
    trimelPage: page,
    locateFile: (path) => new URL(path, readerBase).href,
    print: (text) => console.log(text),
    printErr: (text) => {
      errors += `${text}\n`;
      console.error(text);
    },
    preRun: [() => {
      const Module = window.Module;
      Module.addRunDependency('trimel.dat');
      Module.FS.mkdir('/issue');
      Module.FS.chdir('/issue');
      issue.then((bytes) => Module.FS.writeFile('/issue/trimel.dat', new Uint8Array(bytes)),
                 (error) => console.error(`trimel: ${error.message}`))
        .finally(() => Module.removeRunDependency('trimel.dat'));
    }],
    // Called straight, not through ccall: the reader is asleep in a wait
    // when a key comes, and ccall would take the key's call for the wait's.
    onRuntimeInitialized: () => {
      const Module = window.Module;
      pressKey = (code, key, mods) => {
        const codeText = Module.allocateUTF8(code);
        const keyText = Module.allocateUTF8(key);
        try {
          return Module._TrimelPageKey(codeText, keyText, mods);
        } finally {
          Module._free(codeText);
          Module._free(keyText);
        }
      };
      if (links) {
        links.attach({
          press: (code) => press(code, '', 0),
          select: (name, line) => {
            const nameText = Module.allocateUTF8(name);
            try {
              return Module._TrimelPageSelect(nameText, line) === 1;
            } finally {
              Module._free(nameText);
            }
          },
        });
      }
    },
    // An end before the reader took the screen (a wrong address): what it said.
    onExit: (code) => {
      if (ended) return;
      page.ended(code, errors);
    },
    onAbort: (what) => {
      errors += `trimel: stopped (${what})\n`;
      if (!ended) page.ended(1);
    },
  };
  // The reader's own failure, where one escapes it, ends it as an abort does.
  window.addEventListener('error', (event) => {
    if (running) window.Module.onAbort(event.message);
  });
})();
