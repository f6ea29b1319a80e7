// The page's music against the native player: the tune's pieces decoded and
// played by the page's own scheduler through an OfflineAudioContext, at the
// start and across the loop point, compared with trimel-tunes render.
//
// The pieces are Ogg Opus at 64 kb/s, which keeps the waveform to 22-25 dB
// (signal to error) here, so each comparison of samples asks 20 dB. Across
// the loop point the page goes on from the loop's start with the first
// pass's samples, while the native player goes on into its second pass,
// which differs from the first at the waveform (the chip's vibrato and
// tremolo run on, so phases differ), not in what sounds: there the test asks
// the page's samples to be the recording's at the loop's start, every band
// that is heard (within 30 dB of the loudest; measured within 0.3 dB) to be
// the native second pass's within 1 dB, and no click at the join.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { build, bundledIssue, launch, readWav, scratch, serve, webFolder } from './support.mjs';

const tune = 1;  // the shortest pass, so that its loop comes soonest
const rate = 44100;
let browser;
let site;
let page;
let table;
before(async () => {
  browser = await launch();
  site = await serve(webFolder(bundledIssue, 'music'));
  page = await browser.newPage();
  await page.goto(`${site.url}blank`);
  await page.addScriptTag({ url: `${site.url}music.js` });
  table = await page.evaluate(async (n) => (await fetch(`tunes/tune-${n}.json`)).json(), tune);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The page's playing of the tune from position `from` for `seconds`, as
// stereo channels.
async function pagePlays(from, seconds) {
  const base64 = await page.evaluate(async (table, from, seconds, rate) => {
    const context = new OfflineAudioContext(2, Math.round(seconds * rate), rate);
    const stream = new TuneStream(context, context.destination, table, new URL('tunes/', location.href));
    stream.begin(0, from);
    await stream.fill(seconds);
    const rendered = await context.startRendering();
    return [0, 1].map((c) => {
      const bytes = new Uint8Array(rendered.getChannelData(c).buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
  }, table, from, seconds, rate);
  return base64.map((text) => new Float32Array(Buffer.from(text, 'base64').buffer.slice(0)));
}

let native = null;
function nativeRender() {
  if (!native) {
    const file = path.join(scratch('render'), 'tune.wav');
    execFileSync(path.join(build, 'trimel-tunes'), ['render', String(tune), file, String(table.loop.end + 3)]);
    native = readWav(file);
    assert.equal(native.rate, rate);
  }
  return native.channels;
}

// Signal to error in dB of `got` against `want` (from their starts).
function snr(got, want, length) {
  let signal = 0;
  let error = 0;
  for (let i = 0; i < length; i++) {
    signal += want[i] * want[i];
    error += (got[i] - want[i]) ** 2;
  }
  return 10 * Math.log10(signal / error);
}

// The shift of `got` against `want` that fits best, within ±range samples.
function bestShift(got, want, range) {
  let best = [Infinity, 0];
  for (let shift = -range; shift <= range; shift++) {
    let error = 0;
    for (let i = range; i < got.length - range && i < want.length - range; i += 3) error += (got[i + shift] - want[i]) ** 2;
    if (error < best[0]) best = [error, shift];
  }
  return best[1];
}

// Energy in third-octave bands from 100 Hz to 16 kHz, in dB, by a plain DFT
// over windows of 2048 averaged.
function bands(samples) {
  const size = 2048;
  const edges = [];
  for (let f = 100; f < 16000; f *= 2 ** (1 / 3)) edges.push(f);
  const energy = new Float64Array(edges.length - 1);
  for (let start = 0; start + size <= samples.length; start += size) {
    for (let k = 1; k < size / 2; k += 1) {
      const f = (k * rate) / size;
      const band = edges.findIndex((e, i) => i + 1 < edges.length && f >= e && f < edges[i + 1]);
      if (band < 0) continue;
      let re = 0;
      let im = 0;
      for (let n = 0; n < size; n += 1) {
        const w = 0.5 - 0.5 * Math.cos((2 * Math.PI * n) / size);
        re += samples[start + n] * w * Math.cos((2 * Math.PI * k * n) / size);
        im -= samples[start + n] * w * Math.sin((2 * Math.PI * k * n) / size);
      }
      energy[band] += re * re + im * im;
    }
  }
  return Array.from(energy, (e) => 10 * Math.log10(e + 1e-12));
}

// The largest jump between neighbouring samples within a window.
function largestStep(samples, from, to) {
  let most = 0;
  for (let i = Math.max(1, from); i < to; i++) most = Math.max(most, Math.abs(samples[i] - samples[i - 1]));
  return most;
}

test('the first seconds are the native player\'s samples, from the first one', async () => {
  const seconds = 5;
  const played = await pagePlays(0, seconds);
  const want = nativeRender();
  for (const c of [0, 1]) {
    assert.equal(bestShift(played[c].subarray(rate, 2 * rate), want[c].subarray(rate, 2 * rate), 40), 0,
                 'the page is early or late');
    const db = snr(played[c], want[c], seconds * rate);
    assert.ok(db >= 20, `channel ${c}: ${db.toFixed(1)} dB`);
  }
});

test('across the loop point: the last pass\'s end, then the loop\'s start, without a seam', async () => {
  const lead = 2;
  const played = await pagePlays(table.loop.end - lead, 2 * lead);
  const want = nativeRender();
  const join = Math.round(lead * rate);
  const skip = Math.round(0.01 * rate);  // the crossfade and a little
  for (const c of [0, 1]) {
    const before = snr(played[c], want[c].subarray(Math.round((table.loop.end - lead) * rate)), join - skip);
    assert.ok(before >= 20, `channel ${c} before the loop point: ${before.toFixed(1)} dB`);
    const loopStart = Math.round(table.loop.start * rate);
    const after = snr(played[c].subarray(join + skip), want[c].subarray(loopStart + skip), join - skip);
    assert.ok(after >= 20, `channel ${c} after the loop point: ${after.toFixed(1)} dB against the loop's start`);
    // The native player's second pass sounds the same in every band.
    const page = bands(played[c].subarray(join + skip, join + skip + rate));
    const second = bands(want[c].subarray(Math.round(table.loop.end * rate) + skip).subarray(0, rate));
    const loudest = Math.max(...second);
    const heard = page.map((db, i) => [db, second[i]]).filter(([, db]) => db >= loudest - 30);
    const worst = Math.max(...heard.map(([db, want]) => Math.abs(db - want)));
    assert.ok(heard.length >= 10 && worst <= 1, `channel ${c}: a band ${worst.toFixed(1)} dB off the native second pass`);
    // No click: the join steps no more than the music does around it.
    const window = Math.round(0.005 * rate);
    const atJoin = largestStep(played[c], join - window, join + window);
    const around = Math.max(largestStep(played[c], join - 20 * window, join - window),
                            largestStep(played[c], join + window, join + 20 * window));
    assert.ok(atJoin <= around, `channel ${c}: a step of ${atJoin.toFixed(4)} at the join, ${around.toFixed(4)} around`);
  }
});
