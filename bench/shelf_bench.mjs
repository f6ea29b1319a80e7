// A shelf of 50 issues in the system's headless Chromium: the site's size
// against its issues, the search index against their text, the shelf page's
// first paint and the bytes fetched before it, an issue opened from a deep
// link to its article's first frame, a search's time in the page on every
// key of a query, and an issue's first frame over a slow mobile link with
// and without the compressed copies. The issues are the bundled one, each
// with an About section of its own and a word planted in one article, as
// bench/run.py makes them for this page and the shelf in a terminal.
// Prints one JSON object; bench/run.py writes it into docs/benchmarks.md.
//
//   TRIMEL_BUILD=... TRIMEL_WEB_PAGE=... TRIMEL_NODE_MODULES=... node bench/shelf_bench.mjs FOLDER RUNS
//
// FOLDER holds the issues; the sites are written into it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { build, launch, pageDir, settle } from '../tests/web/support.mjs';

const [folder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const tool = (name) => path.join(build, name);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
const spread = (values) => ({ median: median(values), min: Math.min(...values), max: Math.max(...values), n: values.length });

// The shelf's issues, phosphor-1.dat to phosphor-N.dat in the folder, as
// bench/run.py made them (make_shelf): the bundled one, each with its About
// section and its own planted word in the Guest interview.
function shelfIssues() {
  const numbers = fs.readdirSync(folder).map((name) => /^phosphor-(\d+)\.dat$/.exec(name)).filter(Boolean)
    .map((found) => Number(found[1])).sort((a, b) => a - b);
  if (numbers.length === 0) throw new Error(`no phosphor-N.dat in ${folder}: bench/run.py makes them`);
  return numbers.map((n) => path.join(folder, `phosphor-${n}.dat`));
}

function bytesUnder(top, keep = () => true) {
  let total = 0;
  for (const name of fs.readdirSync(top, { recursive: true })) {
    const file = path.join(top, name);
    if (fs.statSync(file).isFile() && keep(name)) total += fs.statSync(file).size;
  }
  return total;
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.opus': 'audio/ogg', '.png': 'image/png', '.xml': 'application/atom+xml',
};

// A static server as a web server with the documented lines is: a file's
// .br or .gz sent in its place to a browser that takes it, when asked to.
async function serve(top, compressed) {
  const server = http.createServer((request, answer) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(top, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
    if (!file.startsWith(top) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      answer.writeHead(404).end();
      return;
    }
    const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream', vary: 'Accept-Encoding' };
    const accepts = String(request.headers['accept-encoding'] || '');
    let sent = file;
    if (compressed && /\bbr\b/.test(accepts) && fs.existsSync(`${file}.br`)) {
      sent = `${file}.br`;
      headers['content-encoding'] = 'br';
    } else if (compressed && /\bgzip\b/.test(accepts) && fs.existsSync(`${file}.gz`)) {
      sent = `${file}.gz`;
      headers['content-encoding'] = 'gzip';
    }
    headers['content-length'] = fs.statSync(sent).size;
    answer.writeHead(200, headers);
    fs.createReadStream(sent).pipe(answer);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}

// The shelf page's first contentful paint and what came over the wire before it.
async function shelfPaint(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.goto(url, { waitUntil: 'load' });
  const figures = await page.evaluate(async () => {
    const paint = await new Promise((resolve) => new PerformanceObserver((list) => {
      const entry = list.getEntriesByName('first-contentful-paint')[0];
      if (entry) resolve(entry.startTime);
    }).observe({ type: 'paint', buffered: true }));
    const navigation = performance.getEntriesByType('navigation')[0];
    const resources = performance.getEntriesByType('resource');
    // What the paint waits for (the page and what blocks its rendering), and
    // everything that happened to arrive before it (covers in view racing it).
    let blocking = navigation.transferSize;
    let bytes = navigation.transferSize;
    for (const entry of resources) {
      if (entry.renderBlockingStatus === 'blocking') blocking += entry.transferSize;
      if (entry.responseEnd <= paint) bytes += entry.transferSize;
    }
    const covers = resources.filter((entry) => entry.name.endsWith('cover.png')).length;
    return { paint, blocking, bytes, covers };
  });
  await page.close();
  return figures;
}

// A page's frames as the reader draws them, from the navigation's start.
async function framesOf(page) {
  await page.evaluateOnNewDocument(() => {
    window.benchFrames = [];
    let value;
    Object.defineProperty(window, 'trimel', {
      configurable: true,
      get: () => value,
      set: (page) => {
        value = page;
        page.observer = (frame) => benchFrames.push([frame.time, frame.colours.some((c) => c > 0)]);
      },
    });
  });
}

// From a deep link: the article's first frame with anything to see (the
// first level of its fade in) and the end of its fade in.
async function deepLink(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await framesOf(page);
  await page.goto(url);
  await settle(page);
  const frames = await page.evaluate(() => benchFrames);
  await page.close();
  // The reader's opening frame of a blank screen comes first; the article
  // is first seen at the first lit frame after its fade in began from black.
  const black = frames.findIndex(([, any]) => !any);
  const lit = black < 0 ? null : frames.slice(black).find(([, any]) => any);
  return { first_frame_ms: frames[0][0], first_lit_ms: lit ? lit[0] : null, faded_in_ms: frames[frames.length - 1][0] };
}

// The time of a search in the page on every key of each query.
async function searchTimes(browser, url, queries) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.evaluate(() => shelfSearch.load());
  const times = await page.evaluate((all) => {
    const out = [];
    for (const query of all) {
      for (let k = 1; k <= query.length; k++) {
        const started = performance.now();
        shelfSearch.run(query.slice(0, k));
        out.push(performance.now() - started);
      }
    }
    return out;
  }, queries);
  await page.close();
  return times;
}

// An issue's first frame over Chromium's emulated slow link, cache off.
async function slowFirstFrame(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 400, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8 });
  await page.goto(url);
  await page.waitForFunction(() => window.trimel && trimel.firstFrameMs !== null, { polling: 20, timeout: 120000 });
  const ms = await page.evaluate(() => trimel.firstFrameMs);
  await page.close();
  return ms;
}

const issues = shelfIssues();
const issueCount = issues.length;
const site = path.join(folder, 'site');
const started = performance.now();
execFileSync(tool('trimel-web'), ['--page', pageDir, '--title', 'PHOSPHOR', ...issues, site], { stdio: 'pipe' });
const writeSeconds = (performance.now() - started) / 1000;
const alone = path.join(folder, 'alone');
execFileSync(tool('trimel-web'), ['--page', pageDir, issues[0], alone], { stdio: 'pipe' });

const plain = (name) => !/\.(gz|br)$/.test(name);
const readerFolder = fs.readdirSync(site).find((name) => name.startsWith('_reader-'));
const names = issues.map((issue) => path.basename(issue, '.dat'));
const issueBytes = issues.reduce((sum, issue) => sum + fs.statSync(issue).size, 0);
const coverBytes = names.reduce((sum, name) => sum + fs.statSync(path.join(site, name, 'cover.png')).size, 0);
const index = fs.readFileSync(path.join(site, 'search.json'));
const sizes = {
  site: bytesUnder(site, plain),
  site_with_copies: bytesUnder(site),
  issues: issueBytes,
  covers: coverBytes,
  one_page: bytesUnder(alone, (name) => name !== 'trimel.dat'),
  // The shelf's own: its page with the script and style only it loads, the feed, the index.
  shelf_files: ['index.html', 'feed.xml', 'search.json', `${readerFolder}/shelf.js`, `${readerFolder}/shelf.css`]
    .reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0),
  issue_pages: names.reduce((sum, name) => sum + fs.statSync(path.join(site, name, 'index.html')).size, 0),
  index: index.length,
  index_gzip: fs.statSync(path.join(site, 'search.json.gz')).size,
  index_brotli: fs.statSync(path.join(site, 'search.json.br')).size,
  shelf_page: fs.statSync(path.join(site, 'index.html')).size,
};

const browser = await launch();
const local = await serve(site, false);
const paints = [];
const links = [];
for (let run = 0; run < runs; run++) {
  paints.push(await shelfPaint(browser, local.url));
  links.push(await deepLink(browser, `${local.url}${names[24]}/#Guest/40`));
}
const queries = [...Array.from({ length: 20 }, (_, i) => `planted${i * 2 + 1}word`), 'the', 'demo scene', 'phosphor',
                 'tired editor', 'xyzzy', 'lighthouse', 'music', 'a', 'GALLERY notes', 'ansi art'];
const searches = await searchTimes(browser, local.url, queries);
await local.close();

const slow = { compressed: [], plain: [] };
const slowRuns = Math.min(runs, 3);
for (const [kind, compressed] of [['compressed', true], ['plain', false]]) {
  const server = await serve(site, compressed);
  for (let run = 0; run < slowRuns; run++) slow[kind].push(await slowFirstFrame(browser, `${server.url}${names[0]}/?mute`));
  await server.close();
}
const version = await browser.version();
await browser.close();

console.log(JSON.stringify({
  issues: issueCount,
  browser: version,
  write_seconds: writeSeconds,
  sizes,
  shelf_paint_ms: spread(paints.map((p) => p.paint)),
  shelf_blocking_bytes: spread(paints.map((p) => p.blocking)),
  shelf_bytes_before_paint: spread(paints.map((p) => p.bytes)),
  covers_fetched_at_load: spread(paints.map((p) => p.covers)),
  deep_link_first_frame_ms: spread(links.map((l) => l.first_frame_ms)),
  deep_link_first_lit_ms: spread(links.map((l) => l.first_lit_ms)),
  deep_link_faded_in_ms: spread(links.map((l) => l.faded_in_ms)),
  search_ms: spread(searches),
  search_count: searches.length,
  slow_compressed_ms: spread(slow.compressed),
  slow_plain_ms: spread(slow.plain),
}));
