// The reader in a web page, in the system's headless Chromium or Firefox
// ESR (tests/web/CMakeLists.txt runs it in both): the picture dot for dot
// as trimel-shot draws it and its fit on every screen, the keys, the fades
// level by level on the page's clock, the end of the run, an author's own
// issue, the text for screen readers, copying, and the touch keys.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  assertShows, build, bundledIssue, canvasPicture, inFirefox, launch, open, pageDir, press, readPng,
  scratch, serve, settle, shot, webFolder,
} from './support.mjs';

let browser;
let site;
before(async () => {
  browser = await launch();
  site = await serve(webFolder(bundledIssue, 'bundled', '--title', 'PHOSPHOR 9'));
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const spoken = (page) => page.$eval('#spoken', (element) => element.textContent);

// The tune's first piece fetched, and where the browser has a sound device
// to play it on, heard. Chromium's headless shell has one of its own;
// Firefox plays WebAudio only through the system's (PulseAudio, ALSA), and
// a machine without one leaves its AudioContext suspended for ever.
async function plays(page, server, tune) {
  const piece = `/tunes/tune-${tune}-00.opus`;
  for (let i = 0; i < 1000 && !server.asked.includes(piece); i++) await new Promise((r) => setTimeout(r, 10));
  assert.ok(server.asked.includes(piece), `${piece} fetched`);
  if (!inFirefox) await page.waitForFunction(() => trimel.music.seconds() > 0.2, { timeout: 10000 });
}

describe('the bundled issue', () => {
  test('the cover, the menu three entries down, an article and a page down are trimel-shot\'s dots', async () => {
    const page = await open(browser, `${site.url}?tune=1`);
    assert.equal(await page.title(), 'PHOSPHOR 9');
    await assertShows(page, bundledIssue, 'cover');
    await press(page, 'Enter');
    await press(page, 'ArrowDown', 3);
    await assertShows(page, bundledIssue, 'menu', '7');
    await press(page, 'Enter');
    await assertShows(page, bundledIssue, 'article', 'Guest');
    await press(page, 'PageDown');
    await assertShows(page, bundledIssue, 'article', 'Guest', '24');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the picture is a whole multiple of its dots, in the middle, crisp; a smaller window takes a smaller one', async () => {
    const page = await open(browser, site.url, { width: 1500, height: 900 });
    const box = async () => page.$eval('#picture', (c) => [c.getBoundingClientRect().width,
      c.getBoundingClientRect().height, getComputedStyle(c).imageRendering]);
    assert.deepEqual(await box(), [1440, 800, 'pixelated']);
    // Twice the dots: each of trimel-shot's dots is a square of four in the screenshot.
    const canvasBox = await page.$eval('#picture', (c) => c.getBoundingClientRect().toJSON());
    const png = shot(bundledIssue, 'cover');
    const screenshot = await page.screenshot({ clip: { x: canvasBox.x, y: canvasBox.y, width: 1440, height: 800 },
                                               encoding: 'binary', type: 'png' });
    const file = path.join(scratch('screenshot'), 'page.png');
    fs.writeFileSync(file, screenshot);
    const taken = readPng(file);
    for (const [x, y] of [[0, 0], [100, 40], [361, 123], [719, 399], [400, 200]]) {
      for (const [dx, dy] of [[0, 0], [1, 1]]) {
        const at = ((y * 2 + dy) * 1440 + x * 2 + dx) * 3;
        const want = (y * 720 + x) * 3;
        assert.deepEqual([...taken.rgb.subarray(at, at + 3)], [...png.rgb.subarray(want, want + 3)], `dot (${x}, ${y})`);
      }
    }
    await page.setViewport({ width: 740, height: 1000 });
    await page.waitForFunction(() => document.getElementById('picture').getBoundingClientRect().width === 720);
    assert.deepEqual(await box(), [720, 400, 'pixelated']);
    await page.close();
  });

  // A phone's screen has 2 or 3 device pixels to the CSS pixel: the picture
  // fills the space (at least 95 % of its limiting side) on every one,
  // crisp, each dot a whole number of device pixels where that fills it.
  test('the picture fills its space at every device-pixel ratio, crisp, in whole device pixels where they fill', async () => {
    const cases = [
      { width: 360, height: 740, dpr: 3, whole: false },
      { width: 390, height: 844, dpr: 3, whole: false },
      { width: 844, height: 390, dpr: 3, whole: false },
      { width: 360, height: 740, dpr: 2, whole: true },
      { width: 1500, height: 900, dpr: 1, whole: true },
      { width: 1500, height: 900, dpr: 2, whole: true },
      { width: 1100, height: 700, dpr: 1, whole: false },
    ];
    const page = await open(browser, site.url);
    for (const c of cases) {
      const name = `${c.width}x${c.height} @${c.dpr}`;
      await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.dpr });
      await page.waitForFunction((dpr) => window.devicePixelRatio === dpr, {}, c.dpr);
      await new Promise((resolve) => setTimeout(resolve, 100));  // the resize observed
      const seen = await page.evaluate(() => {
        const picture = document.getElementById('picture').getBoundingClientRect();
        const box = document.getElementById('screen').getBoundingClientRect();
        return { picture: picture.toJSON(), box: box.toJSON(), dpr: window.devicePixelRatio,
                 rendering: getComputedStyle(document.getElementById('picture')).imageRendering };
      });
      const fill = Math.max(seen.picture.width / seen.box.width, seen.picture.height / seen.box.height);
      assert.ok(fill >= 0.95 && fill <= 1.0001, `${name}: fills ${(fill * 100).toFixed(1)} % of its limiting side`);
      assert.equal(seen.rendering, 'pixelated', `${name}: crisp`);
      const wide = seen.picture.width * c.dpr;
      const high = seen.picture.height * c.dpr;
      // Within the browser's own unit of layout (a 64th of a CSS pixel).
      for (const [what, v] of [['left', seen.picture.x * c.dpr], ['top', seen.picture.y * c.dpr], ['width', wide],
                               ['height', high]])
        assert.ok(Math.abs(v - Math.round(v)) < 0.05, `${name}: the ${what} on a whole device pixel (${v})`);
      assert.ok(Math.abs(wide / 720 - high / 400) * 720 <= 1, `${name}: dots as square as whole pixels let them be`);
      if (c.whole) {
        assert.ok(Number.isInteger(Math.round(wide) / 720) && Math.round(wide) / 720 === Math.round(high) / 400,
                  `${name}: each dot ${wide / 720} device pixels`);
      }
    }
    await page.close();
  });

  // Every level a frame, in order, the last always: what holds on any
  // machine. How long the fades take is a figure of make bench (the page's
  // fades there), and the beat that keeps their time is the console's,
  // held on a virtual clock by its unit tests.
  test('a fade out and in: 64 levels each, a frame a level, in order', async () => {
    const page = await open(browser, site.url);
    await page.evaluate(() => {
      window.seen = [];
      trimel.observer = (frame) => seen.push(Math.round((frame.colours[45] * 63) / 255));
    });
    await press(page, 'Enter');
    const levels = await page.evaluate(() => seen);
    // White's level frame by frame: the cover fades 63 to 0, the menu 0 to 63.
    const out = levels.indexOf(63);
    assert.deepEqual(levels.slice(out, out + 64), Array.from({ length: 64 }, (_, i) => 63 - i));
    assert.deepEqual(levels.slice(out + 64, out + 128), Array.from({ length: 64 }, (_, i) => i));
    await page.close();
  });

  test('QUIT shows the cover once more and ends with exit code 0, the end line, and nothing left running', async () => {
    const page = await browser.newPage();
    // Every timer the page sets, and whether it is still to come.
    await page.evaluateOnNewDocument(() => {
      const pending = new Set();
      const set = window.setTimeout;
      const clear = window.clearTimeout;
      window.setTimeout = (f, ms, ...rest) => {
        const id = set(() => { pending.delete(id); f(...rest); }, ms);
        pending.add(id);
        return id;
      };
      window.clearTimeout = (id) => { pending.delete(id); clear(id); };
      window.pendingTimers = () => pending.size;
    });
    await page.goto(site.url);
    await settle(page);
    await press(page, 'Enter');
    await press(page, 'ArrowUp');  // entry 3, QUIT
    await press(page, 'Enter');
    await assertShows(page, bundledIssue, '--no-cursor', 'cover');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => trimel.exitCode !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => trimel.exitCode), 0);
    assert.equal(await page.$eval('#end', (e) => (e.hidden ? '' : e.textContent)),
                 'The reader has ended \u2014 read again');
    // Said once, and the focus on "read again", for a screen reader.
    assert.equal(await spoken(page), 'The reader has ended \u2014 read again');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'read again');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => pendingTimers()), 0, 'timers left running');
    assert.equal(await page.evaluate(() => trimel.music.context), null, 'sound left running');
    // The picture is what the terminal shows after the end: nothing.
    const picture = await canvasPicture(page);
    assert.ok(picture.rgb.every((v) => v === 0), 'the screen is left blank');
    const frames = await page.evaluate(() => trimel.frames);
    await page.keyboard.press('ArrowDown');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => trimel.frames), frames, 'a key after the end drew something');
    await page.close();
  });

  test('Ctrl+Break ends the reader as Ctrl-Break does: ^C, exit code 255, said with the end', async () => {
    const page = await open(browser, site.url);
    await page.keyboard.down('Control');
    await page.keyboard.press('Pause');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => trimel.exitCode !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => trimel.exitCode), 255);
    assert.equal(await spoken(page), '^C\nThe reader has ended (exit code 255) \u2014 read again');
    assert.match(await page.$eval('#end', (e) => e.textContent), /exit code 255/);
    await page.close();
  });

  // In a browser Ctrl+C means copy: the screen's text, its frames as their
  // Unicode glyphs, with a short notice; the reader reads on.
  test('Ctrl+C copies the screen\'s text as UTF-8, with a notice, and the reader reads on', async () => {
    const page = await open(browser, site.url);
    await press(page, 'Enter');
    await page.evaluate(() => {
      window.copiedText = null;
      window.addEventListener('copy', (event) => { window.copiedText = event.clipboardData.getData('text/plain'); });
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    const text = await page.evaluate(() => window.copiedText);
    assert.ok(text, 'copied');
    const lines = text.split('\n');
    assert.ok(lines.length <= 25 && lines.length >= 20 && lines.at(-1) !== '', 'a line a row, the last not empty');
    assert.ok(lines.some((line) => line.includes('CONTENTS')), text);
    assert.match(text, /[\u2500-\u257f]/, 'the frames as line drawings');
    assert.ok(lines.every((line) => !line.endsWith(' ')), 'no trailing spaces');
    assert.equal(await page.$eval('#copied', (e) => e.hidden), false, 'the notice');
    assert.equal(await page.evaluate(() => trimel.exitCode), null, 'no end');
    await press(page, 'ArrowDown');
    assert.equal(await spoken(page), 'Funding Matters', 'the reader reads on');
    await page.close();
  });

  test('a key\'s modifiers reach the reader: Alt+F10 on the menu leaves it, as Q does', async () => {
    const page = await open(browser, site.url);
    await settle(page);
    await press(page, 'Enter');
    await page.keyboard.down('Alt');
    await page.keyboard.press('F10');
    await page.keyboard.up('Alt');
    await settle(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => trimel.exitCode !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => trimel.exitCode), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the reader\'s keys never reach the browser; its own (Tab, reload, zoom) do', async () => {
    const page = await open(browser, site.url);
    await page.evaluate(() => {
      window.defaults = [];
      window.addEventListener('keydown', (event) => defaults.push([event.code, event.defaultPrevented]));
    });
    // Tab last: it moves the focus to the page's buttons, which take Space.
    for (const key of ['ArrowDown', 'PageDown', ' ', 'KeyQ', 'F1', 'F5', 'Tab']) await page.keyboard.press(key);
    const defaults = Object.fromEntries(await page.evaluate(() => defaults));
    assert.deepEqual(defaults, { Tab: false, F5: false, ArrowDown: true, PageDown: true, Space: true, KeyQ: true,
                                 F1: true });
    await page.close();
  });

  test('a screen reader hears the cover, the title under the bar, the article\'s lines', async () => {
    const page = await open(browser, site.url);
    assert.match(await spoken(page), /^THE TEXT-MODE QUARTERLY ISSUE 9 DECEMBER 2026\n/);
    assert.match(await spoken(page), /Guest Interview sedge of Saltglass on blocks, boats and FM bass/);
    await press(page, 'Enter');
    assert.match(await spoken(page), /\nIssue Opener$/, 'the menu screen, then the title under the bar');
    await press(page, 'ArrowDown');
    assert.equal(await spoken(page), 'Funding Matters');
    await press(page, 'Enter');
    const article = await spoken(page);
    assert.ok(article.split('\n').length > 5, article);
    await press(page, 'ArrowDown');
    assert.ok((await spoken(page)).split('\n').length <= 1, 'one line down says one line');
    await page.close();
  });

  test('on a touch screen, a bar of the reader\'s keys under the picture', async () => {
    const page = await browser.newPage();
    if (inFirefox) {
      // Firefox over BiDi emulates no coarse pointer: the first touch shows the keys.
      await page.setViewport({ width: 800, height: 1000 });
      await page.goto(site.url);
      await settle(page);
      await page.touchscreen.tap(400, 300);
    } else {
      await page.emulate({ viewport: { width: 800, height: 1000, hasTouch: true, isMobile: true }, userAgent: '' });
      await page.goto(site.url);
      await settle(page);
    }
    assert.equal(await page.$eval('#touch-keys', (e) => e.hidden), false);
    await page.tap('#touch-keys [data-code="Enter"]');
    await settle(page);
    await page.tap('#touch-keys [data-code="ArrowDown"]');
    await settle(page);
    assert.equal(await spoken(page), 'Funding Matters');
    // The keys never keep the focus: the keyboard's Enter is the reader's.
    assert.equal(await page.evaluate(() => document.getElementById('touch-keys').contains(document.activeElement)),
                 false);
    await press(page, 'Enter');
    assert.ok((await spoken(page)).split('\n').length > 5, 'the article opened');
    await page.close();
  });

  // A screen reader gets no cue from a key that moves nothing: it hears
  // that the article ends there, once, until something moves again.
  test('the top and the end of an article are said once', async () => {
    const page = await open(browser, site.url);
    await press(page, 'Enter');
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    await page.evaluate(() => {
      window.saidCount = 0;
      new MutationObserver(() => { window.saidCount += 1; }).observe(document.getElementById('spoken'),
                                                               { childList: true, characterData: true, subtree: true });
    });
    const said = () => page.evaluate(() => [document.getElementById('spoken').textContent, window.saidCount]);
    await press(page, 'ArrowUp');
    assert.deepEqual(await said(), ['Top of the article.', 1]);
    await press(page, 'PageUp');
    assert.deepEqual(await said(), ['Top of the article.', 1], 'once');
    await press(page, 'End');
    await press(page, 'ArrowDown');
    assert.equal((await said())[0], 'End of the article.');
    const [, count] = await said();
    await press(page, 'PageDown');
    assert.deepEqual(await said(), ['End of the article.', count], 'once');
    await page.close();
  });

  test('the music waits for the first key, plays the picked tune, and never sounds with ?mute', async () => {
    site.asked.length = 0;
    const page = await open(browser, `${site.url}?tune=3`);
    assert.equal(await page.evaluate(() => trimel.music.context), null, 'sound before a key');
    assert.ok(!site.asked.some((name) => name.startsWith('/tunes/')), 'tunes fetched before a key');
    await page.keyboard.press('ArrowDown');
    await plays(page, site, 3);
    await page.click('#mute');
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.close();
    const quiet = await serve(site.folder);
    const muted = await open(browser, `${quiet.url}?mute&tune=2`);
    assert.equal(await muted.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true', 'shows it is muted');
    await press(muted, 'Enter');
    assert.equal(await muted.evaluate(() => trimel.music.context), null);
    assert.deepEqual(quiet.asked.filter((name) => name.startsWith('/tunes/')), [], 'tunes fetched when muted');
    // The button undoes ?mute: the music plays.
    await muted.click('#mute');
    assert.equal(await muted.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'false');
    await plays(muted, quiet, 2);
    await muted.close();
    await quiet.close();
  });

  const noNetworkEmulation = inFirefox && 'Chromium\'s own network emulation: none reaches Firefox over BiDi';
  test('over a slow link the page says it is loading until the first frame', { skip: noNetworkEmulation }, async () => {
    const page = await browser.newPage();
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    await client.send('Network.emulateNetworkConditions',
      { offline: false, latency: 100, downloadThroughput: 250000, uploadThroughput: 250000 });
    await page.goto(`${site.url}?mute`, { waitUntil: 'domcontentloaded' });
    assert.equal(await page.$eval('#loading', (p) => p.hidden), false, 'nothing said while the reader loads');
    await settle(page);
    assert.equal(await page.$eval('#loading', (p) => p.hidden), true, 'still loading on the cover');
    await page.close();
  });
});

describe('an author\'s own issue', () => {
  let issueDir;
  let issue;
  before(() => {
    issueDir = scratch('harbour');
    const sources = {
      'Contents.txt': 'Hello and Welcome | =Hello=\r\nThe Harbour | =Harbour=\r\nQUIT\r\n',
      'Cover.txt': '@X0F  THE HARBOUR QUARTERLY\n@X07  issue 1, press Enter\n',
      'Menu.txt': `@X0E The Harbour Quarterly\n${'@X07\n'.repeat(23)}`,
      'Hello.txt': '@X0EHello!@X07 A word from the editor.\n',
      'Harbour.txt': Array.from({ length: 40 }, (_, i) => `@X0BThe harbour at night, line ${i + 1}`).join('\n'),
    };
    for (const [name, text] of Object.entries(sources)) fs.writeFileSync(path.join(issueDir, name), text);
    issue = path.join(issueDir, 'harbour.dat');
    execFileSync(path.join(build, 'trimel-pack'), ['-o', issue, ...Object.keys(sources)], { cwd: issueDir,
                                                                                             stdio: 'pipe' });
  });

  test('trimel-web gives a working folder: its title, its own menu, its sections, QUIT', async () => {
    const folder = webFolder(issue, 'harbour');
    assert.deepEqual(fs.readdirSync(folder).sort(), ['index.html', 'links.js', 'music.js', 'page.css', 'page.js',
                                                     'page_keys.js', 'trimel.dat', 'trimel.js', 'trimel.wasm',
                                                     'tunes']);
    const own = await serve(folder);
    const page = await open(browser, own.url);
    assert.equal(await page.title(), 'harbour');
    await assertShows(page, issue, 'cover');
    await press(page, 'Enter');
    await assertShows(page, issue, 'menu', '4');
    await press(page, 'ArrowDown');
    await assertShows(page, issue, 'menu', '5');
    // Entry 5 of a ring of three is the second: The Harbour.
    await press(page, 'Enter');
    await assertShows(page, issue, 'article', 'Harbour');
    await press(page, 'End');
    await assertShows(page, issue, 'article', 'Harbour', '9999');
    await press(page, 'Escape');
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => trimel.exitCode !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => trimel.exitCode), 0);
    await page.close();
    await own.close();
  });

  test('a folder without its issue gives the run-time error report and its exit code, as the terminal does', async () => {
    const folder = webFolder(issue, 'lost');
    fs.rmSync(path.join(folder, 'trimel.dat'));
    const own = await serve(folder);
    const page = await browser.newPage();
    await page.goto(own.url);
    await page.waitForFunction(() => window.trimel && trimel.exitCode !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => trimel.exitCode), 2);
    assert.equal(await spoken(page), 'Runtime error 002 at ExtractSection, opening trimel.dat.\n'
                                     + 'The reader has ended (exit code 2) \u2014 read again');
    assert.match(await page.$eval('#end', (e) => e.textContent), /^The reader has ended \(exit code 2\)/);
    // The report in the VGA font at the top left, light grey on black.
    const picture = await canvasPicture(page);
    const lit = (x, y) => picture.rgb[(y * 720 + x) * 3] > 0;
    assert.ok([...Array(16 * 9).keys()].some((i) => lit(i % 9, Math.floor(i / 9))), 'the R of Runtime');
    assert.ok(![...Array(720 * 16).keys()].some((i) => lit(i % 720, 32 + Math.floor(i / 720))), 'a third row');
    await page.close();
    await own.close();
  });

  test('trimel-web leaves alone a folder whose index.html is another\'s', () => {
    const folder = scratch('theirs');
    fs.writeFileSync(path.join(folder, 'index.html'), '<p>my site</p>');
    assert.throws(() => execFileSync(path.join(build, 'trimel-web'), ['--page', pageDir, issue, folder],
                                     { stdio: 'pipe' }),
                  /is not a page that trimel-web wrote/);
    assert.equal(fs.readFileSync(path.join(folder, 'index.html'), 'utf8'), '<p>my site</p>');
  });
});
