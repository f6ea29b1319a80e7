// The reader's page in the system's headless Chromium, measured side by
// side in one run: navigation to the first frame on 127.0.0.1, the page's
// bytes, the CPU of the page at rest in the menu (with and without music)
// against a blank page, the fades on the page's clock, and the tab's memory.
// Prints one JSON object; bench/run.py writes it into docs/benchmarks.md.
//
//   TRIMEL_BUILD=... TRIMEL_WEB_PAGE=... TRIMEL_NODE_MODULES=... node bench/web_bench.mjs SITE RUNS [REST_S]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, press, serve, settle } from '../tests/web/support.mjs';

const [site, runsText, restText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const restSeconds = Number(restText || 10);
const ticksPerSecond = 100;  // the kernel's USER_HZ, as /proc reports CPU

function sizes() {
  const file = (name) => fs.readFileSync(path.join(site, name));
  const entry = (name) => {
    const bytes = file(name);
    return { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
             brotli: zlib.brotliCompressSync(bytes).length };
  };
  const out = {};
  for (const name of ['trimel.wasm', 'trimel.js', 'page.js', 'music.js', 'page.css', 'index.html', 'trimel.dat']) {
    out[name] = entry(name);
  }
  out.tunes = [];
  for (const name of fs.readdirSync(path.join(site, 'tunes')).filter((n) => n.endsWith('.json')).sort()) {
    const table = JSON.parse(fs.readFileSync(path.join(site, 'tunes', name), 'utf8'));
    const bytes = table.pieces.reduce((sum, p) => sum + fs.statSync(path.join(site, 'tunes', p.file)).size, 0);
    out.tunes.push({ tune: table.tune, pieces: table.pieces.length, bytes, seconds: table.loop.end,
                     largest: Math.max(...table.pieces.map((p) => fs.statSync(path.join(site, 'tunes', p.file)).size)) });
  }
  return out;
}

// CPU seconds of the browser and every process under it, from /proc.
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), Number(fields[1]));
      ticks.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 1) {
      if (p === root) {
        total += t;
        break;
      }
    }
  }
  return total;
}

// The resident memory of the largest browser renderer on the machine, in KB.
function rendererRssKb() {
  let most = 0;
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer')) continue;
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const rss = Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
      most = Math.max(most, rss);
    } catch { /* gone meanwhile */ }
  }
  return most;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function firstFrame(browser, url, cached) {
  const page = await browser.newPage();
  await page.setCacheEnabled(cached);
  if (cached) {
    await page.goto(url);
    await settle(page);
  }
  await page.goto(url);
  await page.waitForFunction(() => window.trimel && trimel.firstFrameMs !== null, { polling: 5 });
  const ms = await page.evaluate(() => trimel.firstFrameMs);
  await page.close();
  return ms;
}

// The browser's CPU over restSeconds with one tab: blank, the tune alone, or
// the reader at rest in its menu.
async function atRest(browser, url, what) {
  const page = await browser.newPage();
  await page.goto(url);
  if (what === 'tune') {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => music.seconds() > 0.5, { timeout: 20000 });
  } else if (what !== 'blank') {
    await settle(page);
    await press(page, 'Enter');  // the first key: the music starts with it
    if (what === 'music') await page.waitForFunction(() => trimel.music.seconds() > 0.5, { timeout: 20000 });
  }
  await pause(2000);
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  await pause(restSeconds * 1000);
  const percent = ((treeTicks(pid) - before) / ticksPerSecond / restSeconds) * 100;
  const memory = what === 'blank' || what === 'tune' ? null : {
    renderer_rss_kb: rendererRssKb(),
    heap: await page.evaluate(() => [performance.memory?.usedJSHeapSize ?? 0, Module.HEAPU8.length]),
  };
  await page.close();
  return { percent, memory };
}

// The cover's fade out and the menu's fade in, frame by frame.
async function fades(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await settle(page);
  await page.evaluate(() => {
    window.seen = [];
    trimel.observer = (frame) => seen.push([frame.time, Math.round((frame.colours[45] * 63) / 255)]);
  });
  await press(page, 'Enter');
  const frames = await page.evaluate(() => seen);
  await page.close();
  const out = frames.findIndex(([, level]) => level === 63);
  return { fade_out_ms: frames[out + 64][0] - frames[out][0], fade_in_ms: frames[out + 128][0] - frames[out + 64][0],
           both_ms: frames[out + 128][0] - frames[out][0] };
}

const server = await serve(site);
const blank = path.join(site, 'blank.html');
fs.writeFileSync(blank, '<!doctype html><title>blank</title>');
// The same tune through the page's own player on a page of nothing else:
// what the music costs by itself.
const tuneOnly = path.join(site, 'tune-only.html');
fs.writeFileSync(tuneOnly, `<!doctype html><title>tune</title><script src="music.js"></script><script>
  const music = new PageMusic(new URL('.', location.href));
  music.play(2);
  addEventListener('keydown', () => music.allow());
</script>`);
const browser = await launch('--autoplay-policy=no-user-gesture-required');
const version = await browser.version();
const result = { browser: version, runs: [], sizes: sizes() };
try {
  await firstFrame(browser, `${server.url}?mute`, true);  // warm-up
  for (let run = 0; run < runs; run++) {
    const r = {};
    r.first_frame_cold_ms = await firstFrame(browser, `${server.url}?mute`, false);
    r.first_frame_warm_ms = await firstFrame(browser, `${server.url}?mute`, true);
    Object.assign(r, await fades(browser, `${server.url}?mute`));
    r.blank = (await atRest(browser, `${server.url}blank.html`, 'blank')).percent;
    r.tune_only = (await atRest(browser, `${server.url}tune-only.html`, 'tune')).percent;
    const silent = await atRest(browser, `${server.url}?mute`, 'silent');
    const music = await atRest(browser, `${server.url}?tune=2`, 'music');
    r.silent = silent.percent;
    r.music = music.percent;
    r.silent_rss_kb = silent.memory.renderer_rss_kb;
    r.music_rss_kb = music.memory.renderer_rss_kb;
    r.silent_js_heap = silent.memory.heap[0];
    r.music_js_heap = music.memory.heap[0];
    r.wasm_memory = music.memory.heap[1];
    result.runs.push(r);
    process.stderr.write(`  page: run ${run + 1}/${runs}\n`);
  }
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(blank);
  fs.rmSync(tuneOnly);
}
console.log(JSON.stringify(result));
