// What the page's tests share: the build's programs, a static server on
// 127.0.0.1 on a port the system picks, the system's headless Chromium or
// Firefox ESR through puppeteer-core, PNG and WAV files read back, and waits on the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// Set by CTest (tests/web/CMakeLists.txt).
export const build = process.env.TRIMEL_BUILD;
export const pageDir = process.env.TRIMEL_WEB_PAGE;
const modules = process.env.TRIMEL_NODE_MODULES;
if (!build || !pageDir || !modules) throw new Error('run through ctest: TRIMEL_BUILD, TRIMEL_WEB_PAGE, TRIMEL_NODE_MODULES');
if (!fs.existsSync(path.join(pageDir, 'trimel.wasm'))) throw new Error(`no page in ${pageDir}: make web builds it`);
const puppeteer = createRequire(path.join(modules, 'package.json'))('puppeteer-core');

export const bundledIssue = path.join(build, 'magazine', 'trimel.dat');

// A fresh folder under the system's temporary folder; every one a test file
// made goes when its process ends, whether its tests passed or not.
const scratchFolders = [];
process.on('exit', () => {
  for (const folder of scratchFolders) fs.rmSync(folder, { recursive: true, force: true });
});
export function scratch(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `trimel-web-${name}-`));
  scratchFolders.push(folder);
  return folder;
}

// trimel-web, as an author runs it; the folder it wrote.
export function webFolder(issue, name, ...options) {
  const folder = path.join(scratch(name), 'site');
  execFileSync(path.join(build, 'trimel-web'), ['--page', pageDir, ...options, issue, folder], { stdio: 'pipe' });
  return folder;
}

// trimel-shot's PNG of a screen of an issue, as RGB rows.
export function shot(issue, ...args) {
  const out = path.join(scratch('shot'), 'shot.png');
  execFileSync(path.join(build, 'trimel-shot'), ['-f', issue, '-o', out, ...args], { stdio: 'pipe' });
  return readPng(out);
}

// An 8-bit RGB PNG without interlace, as trimel-shot writes it, or RGBA,
// as Firefox's screenshots are: as RGB rows either way.
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error(`${file}: not 8-bit RGB or RGBA`);
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  if (channels === 3) return { width, height, rgb: pixels };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width, height, rgb };
}

// 16-bit PCM WAV, as trimel-tunes writes it: its channels as floats.
export function readWav(file) {
  const bytes = fs.readFileSync(file);
  let at = 12;
  let channels = 0;
  let rate = 0;
  while (at < bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      channels = bytes.readUInt16LE(at + 10);
      rate = bytes.readUInt32LE(at + 12);
    } else if (id === 'data') {
      const frames = size / (2 * channels);
      const out = Array.from({ length: channels }, () => new Float32Array(frames));
      for (let i = 0; i < frames; i++) {
        for (let c = 0; c < channels; c++) out[c][i] = bytes.readInt16LE(at + 8 + 2 * (i * channels + c)) / 32768;
      }
      return { rate, channels: out };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no samples`);
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.opus': 'audio/ogg', '.png': 'image/png', '.xml': 'application/atom+xml',
};

// A static server of the folder, as any web server would be; it notes
// every path asked for.
export async function serve(folder) {
  const asked = [];
  const server = http.createServer((request, answer) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    asked.push(name);
    // A folder's address is its index.html, as on any web server.
    const file = path.join(folder, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      answer.writeHead(404).end();
      return;
    }
    answer.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(answer);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The browser keeps its connections open for more; closing ends them.
  const close = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { url, asked, folder, close };
}

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

// The engine the tests run in: TRIMEL_ENGINE=firefox for the system's
// Firefox ESR (driven over WebDriver BiDi), else Chromium.
export const engine = process.env.TRIMEL_ENGINE === 'firefox' ? 'firefox' : 'chromium';
export const inFirefox = engine === 'firefox';

// The system's Firefox ESR, headless, in a profile of its own that
// puppeteer makes and removes; TRIMEL_BROWSER names another.
async function launchFirefox() {
  const browser = process.env.TRIMEL_BROWSER || onPath(['firefox-esr', 'firefox']);
  if (!browser) throw new Error('no Firefox on PATH: scripts/install-deps installs firefox-esr');
  return puppeteer.launch({ browser: 'firefox', executablePath: browser, headless: true });
}

// The system's headless Chromium (TRIMEL_BROWSER names another), or Firefox
// (above); Chromium's sandbox is left out only where it cannot run: as
// root, and where the machine gives no user namespaces (a chroot, many
// containers), which is said once. The browser loads nothing but our own
// page from 127.0.0.1.
let sandboxMissingSaid = false;
export async function launch(...extra) {
  if (inFirefox) return launchFirefox();
  const browser = process.env.TRIMEL_BROWSER || onPath(['chromium-headless-shell', 'chromium', 'chromium-browser']);
  if (!browser) throw new Error('no headless Chromium on PATH: scripts/install-deps installs chromium-headless-shell');
  const args = [...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  try {
    return await puppeteer.launch({ executablePath: browser, args, headless: true });
  } catch (error) {
    if (args.includes('--no-sandbox') || !/No usable sandbox/.test(String(error.message))) throw error;
    if (!sandboxMissingSaid) {
      console.error('Chromium\'s sandbox cannot run on this machine (no user namespaces for this user): '
                    + 'the page\'s tests run the browser without it, on the test\'s own page from 127.0.0.1 only');
      sandboxMissingSaid = true;
    }
    return puppeteer.launch({ executablePath: browser, args: [...args, '--no-sandbox'], headless: true });
  }
}

// Opens the page and waits until the reader waits for its first key.
export async function open(browser, url, viewport = { width: 1500, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  await settle(page);
  return page;
}

// Until the reader waits for a key, with no frame for 100 ms but the
// cursor's own.
export async function settle(page) {
  for (;;) {
    await page.waitForFunction(() => window.trimel && (trimel.awaitingKey || trimel.exitCode !== null), {
      polling: 10, timeout: 20000 });
    const [frames, ended] = await page.evaluate(() => [trimel.frames, trimel.exitCode !== null]);
    if (ended) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
    const [still, waiting] = await page.evaluate(() => [trimel.frames, trimel.awaitingKey]);
    if (waiting && still - frames <= 1) return;
  }
}

export async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

// The canvas's dots as RGB rows, and the cursor's phase they were drawn in.
export async function canvasPicture(page) {
  const [base64, cursorShown] = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return [btoa(text), trimel.cursorShown];
  });
  return { rgb: Buffer.from(base64, 'base64'), cursorShown };
}

// The first dot where two pictures differ, or null.
export function firstDifference(a, b, width = 720) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      const dot = Math.floor(i / 3);
      return `dot (${dot % width}, ${Math.floor(dot / width)})`;
    }
  }
  return null;
}

// The canvas against trimel-shot's PNG of the same screen, in the cursor's
// phase the canvas was drawn in (or in its dark one, where the reader left
// it on a black cell: the cover at the end, once the menu has parked it).
export async function assertShows(page, issue, ...screen) {
  const canvas = await canvasPicture(page);
  const dark = screen[0] === '--no-cursor' || !canvas.cursorShown;
  const png = shot(issue, ...(dark ? ['--no-cursor'] : []), ...screen.filter((s) => s !== '--no-cursor'));
  assert.equal(png.width, 720);
  assert.equal(png.height, 400);
  const difference = firstDifference(canvas.rgb, png.rgb);
  assert.equal(difference, null, `the page differs from trimel-shot ${screen.join(' ')} at ${difference}`);
}
