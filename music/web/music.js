// The reader's music in the page: the tune the reader picked, as the native
// player renders it (recorded at build time by record_tune.sh), played by
// WebAudio from its pieces, looping without a seam. The browser lets a page
// sound only after a gesture, so nothing is fetched or made before the
// reader's first key; where the browser has no WebAudio, nothing at all.
'use strict';

// The plays that make up the tune from timeline position `start` (seconds
// into the recording), one after another without end: which piece, when
// (seconds from the start), from where in the piece, for how long, and
// whether it fades in; every play fades out over the crossfade at its end,
// and the next fades in over the same time, centred on the join. After the
// loop's end the timeline goes on from the loop's start. Pure.
function* plays(table, start) {
  const pieces = table.pieces;
  const half = table.crossfade / 2;
  let position = start;
  while (position >= table.loop.end) position -= table.loop.end - table.loop.start;
  let index = pieces.findIndex((p) => position >= p.from && position < p.to);
  if (index < 0) return;
  const again = pieces.findIndex((p) => p.from === table.loop.start);
  let when = 0;
  for (let first = true; ; first = false) {
    const piece = pieces[index];
    const from = first ? position : piece.from - half;
    yield { piece: index, when: first ? 0 : when - half, offset: from - piece.at,
            duration: piece.to + half - from, fadeIn: !first };
    when += piece.to - (first ? position : piece.from);
    index = index + 1 < pieces.length ? index + 1 : again;
  }
}

// The plays that start within the first `seconds`.
function planPlays(table, start, seconds) {
  const planned = [];
  for (const play of plays(table, start)) {
    if (play.when >= seconds) break;
    planned.push(play);
  }
  return planned;
}

// One tune on a context (live or offline): fetches and decodes its pieces a
// little ahead of need and schedules them on `destination`.
class TuneStream {
  constructor(context, destination, table, baseUrl) {
    this.context = context;
    this.destination = destination;
    this.table = table;
    this.baseUrl = baseUrl;
    this.decoded = new Map();  // piece index -> Promise<AudioBuffer>
    this.sources = new Set();
    this.origin = 0;  // context time of the tune's start position
    this.upcoming = plays(table, 0);
    this.ahead = [];
    this.filling = null;
  }

  piece(index) {
    if (!this.decoded.has(index)) {
      const url = new URL(this.table.pieces[index].file, this.baseUrl);
      this.decoded.set(index, fetch(url)
        .then((answer) => {
          if (!answer.ok) throw new Error(`${url}: ${answer.status}`);
          return answer.arrayBuffer();
        })
        .then((bytes) => this.context.decodeAudioData(bytes)));
    }
    return this.decoded.get(index);
  }

  // Starts the tune at context time `at`, from timeline position `start`.
  begin(at, start = 0) {
    this.origin = at;
    this.upcoming = plays(this.table, start);
    this.ahead = [];  // plays taken from upcoming, not yet scheduled
  }

  peek(count) {
    while (this.ahead.length < count) {
      const next = this.upcoming.next();
      if (next.done) break;
      this.ahead.push(next.value);
    }
    return this.ahead.slice(0, count);
  }

  // Schedules every play that starts before `until` seconds into the tune;
  // one call at a time.
  fill(until) {
    if (!this.filling) {
      this.filling = this.fillNow(until).finally(() => { this.filling = null; });
    }
    return this.filling;
  }

  async fillNow(until) {
    for (let [play] = this.peek(1); play && play.when < until; [play] = this.peek(1)) {
      const buffer = await this.piece(play.piece);
      if (!this.ahead.length) return;  // stopped meanwhile
      this.ahead.shift();
      this.schedule(play, buffer);
      // Only the next play's piece is kept decoded; the loop fetches its
      // pieces again when it comes round.
      const keep = this.peek(1).map((p) => p.piece);
      for (const index of [...this.decoded.keys()]) {
        if (!keep.includes(index)) this.decoded.delete(index);
      }
    }
  }

  schedule(play, buffer) {
    const ctx = this.context;
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    const gain = ctx.createGain();
    const at = this.origin + play.when;
    const fade = this.table.crossfade;
    const end = at + play.duration;
    if (play.fadeIn) {
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(1, at + fade);
    }
    gain.gain.setValueAtTime(1, end - fade);
    gain.gain.linearRampToValueAtTime(0, end);
    source.connect(gain).connect(this.destination);
    source.start(Math.max(at, 0), play.offset, play.duration);
    this.sources.add(source);
    source.onended = () => {
      this.sources.delete(source);
      gain.disconnect();
    };
  }

  stop() {
    for (const source of this.sources) {
      try { source.stop(); } catch (_) { /* not started yet */ }
    }
    this.sources.clear();
    this.decoded.clear();
    this.upcoming = [][Symbol.iterator]();
    this.ahead = [];
  }
}

// The page's music: play(n) when the reader starts its tune, silence() when
// it stops it, seconds() of it heard so far; mute for the page's switch.
// The tunes are in tunesUrl: tunes/ beside the page, or a shelf's shared folder.
class PageMusic {
  constructor(baseUrl, tunesUrl = new URL('tunes/', baseUrl)) {
    this.baseUrl = baseUrl;
    this.tunesUrl = tunesUrl;
    this.tune = null;       // asked for by the reader
    this.context = null;
    this.stream = null;
    this.master = null;
    this.gesture = false;   // the page has had the reader's first key
    this.muted = false;
    this.ended = false;
    this.timer = 0;
    this.onchange = () => {};
  }

  // Whether the browser plays sound at all.
  available() {
    return Boolean(globalThis.AudioContext || globalThis.webkitAudioContext);
  }

  play(tune) {
    if (this.ended) return;
    this.tune = tune;
    this.startIfAllowed();
  }

  // The reader's first key, or a press on the page: sound may start.
  allow() {
    // A browser that did not count an earlier key (Esc, in some) counts this one.
    if (this.context && this.context.state === 'suspended') this.context.resume().catch(() => {});
    if (this.gesture) return;
    this.gesture = true;
    this.startIfAllowed();
    this.onchange();
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.master) this.ramp(muted ? 0 : 1, 0.02);
    this.startIfAllowed();
    this.onchange();
  }

  startIfAllowed() {
    if (this.ended || this.tune === null || !this.gesture || this.muted || this.context) return;
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return;
    try {
      // Music, not a game: larger buffers, fewer wake-ups of the audio thread.
      this.context = new Context({ latencyHint: 'playback' });
    } catch (_) {
      return;  // no sound here: the reader reads on in silence
    }
    this.master = this.context.createGain();
    this.master.connect(this.context.destination);
    const tune = this.tune;
    fetch(new URL(`tune-${tune}.json`, this.tunesUrl))
      .then((answer) => answer.json())
      .then(async (table) => {
        if (!this.context || this.ended) return;
        this.stream = new TuneStream(this.context, this.master, table, this.tunesUrl);
        await this.stream.piece(0);
        if (!this.context) return;
        if (this.context.state === 'suspended') await this.context.resume();
        this.stream.begin(this.context.currentTime + 0.05);
        this.keepFilling();
        this.onchange();
      })
      .catch((error) => console.warn('trimel: no music:', error.message));
    this.onchange();
  }

  // Keeps about twelve seconds scheduled ahead, waking every five.
  keepFilling() {
    if (!this.stream) return;
    const ahead = this.context.currentTime - this.stream.origin + 12;
    this.stream.fill(ahead).catch((error) => console.warn('trimel: music:', error.message));
    this.timer = setTimeout(() => this.keepFilling(), 5000);
  }

  ramp(value, seconds) {
    const now = this.context.currentTime;
    const gain = this.master.gain;
    gain.cancelScheduledValues(now);
    gain.setValueAtTime(gain.value, now);
    gain.linearRampToValueAtTime(value, now + seconds);
  }

  seconds() {
    if (!this.stream || !this.context) return 0;
    return Math.max(0, this.context.currentTime - this.stream.origin);
  }

  playing() { return this.seconds() > 0; }

  // The reader stops the music: it fades out over 20 ms, as natively, and
  // everything of it goes.
  silence() {
    this.tune = null;
    clearTimeout(this.timer);
    this.timer = 0;
    if (!this.context) return;
    const context = this.context;
    const stream = this.stream;
    this.ramp(0, 0.02);
    this.context = null;
    this.stream = null;
    setTimeout(() => {
      if (stream) stream.stop();
      context.close().catch(() => {});
      this.onchange();
    }, 40);
  }

  // The reader has ended: no more music, ever.
  end() {
    this.silence();
    this.ended = true;
  }
}

if (typeof module !== 'undefined') module.exports = { plays, planPlays, TuneStream, PageMusic };
