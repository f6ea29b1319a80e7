// A shelf of three issues in the system's headless Chromium: the covers as
// trimel-shot draws them, newest first; a search that finds a planted word
// and links to its line; Back and Forward; a deep link and Esc from it; the
// feed; the reader and tunes in the site once; a second run with one more
// issue; and nothing written through a link or into another's folder.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  assertShows, build, bundledIssue, launch, open, pageDir, scratch, serve, settle, shot,
} from './support.mjs';

const planted = 30;  // the line of the Harbour article that holds the planted word

// An issue of the author's own, packed by trimel-pack, with an About section.
function packIssue(name, about, harbourLines) {
  const folder = scratch(name);
  const sources = {
    'Contents.txt': 'Welcome | =Welcome=\nThe Harbour | =Harbour=\nQUIT\n',
    'About.txt': about,
    'Cover.txt': `@X0F  ${name.toUpperCase()} QUARTERLY\n@X07  press Enter\n`,
    'Menu.txt': `@X0E The Harbour Quarterly\n${'@X07\n'.repeat(23)}`,
    'Welcome.txt': '@X0EHello!@X07 A word from the editor.\n',
    'Harbour.txt': harbourLines.join('\n'),
  };
  for (const [file, text] of Object.entries(sources)) fs.writeFileSync(path.join(folder, file), text);
  const issue = path.join(folder, `${name}.dat`);
  execFileSync(path.join(build, 'trimel-pack'), ['-o', issue, ...Object.keys(sources)], { cwd: folder, stdio: 'pipe' });
  return issue;
}

// The bundled issue as it was before it said its title, number and date
// (its About section, the file's first, taken out), as trimel.dat in a
// folder named magazine.
function bundledWithoutAbout() {
  const bytes = fs.readFileSync(bundledIssue, 'latin1');
  const end = '=End=\r\n';
  const bare = bytes.startsWith('=About=\r\n') ? bytes.slice(bytes.indexOf(end) + end.length) : bytes;
  const file = path.join(scratch('bare'), 'magazine', 'trimel.dat');
  fs.mkdirSync(path.dirname(file));
  fs.writeFileSync(file, bare, 'latin1');
  return file;
}

const harbourLines = (extra) => Array.from({ length: 60 }, (_, i) => extra[i + 1] ?? `@X0BThe harbour at night, line ${i + 1}`);

const trimelWeb = (...args) => execFileSync(path.join(build, 'trimel-web'), ['--page', pageDir, ...args],
                                            { stdio: 'pipe', encoding: 'utf8' });

// Every file under the folder, relative to it.
function filesUnder(folder) {
  return fs.readdirSync(folder, { recursive: true }).filter((name) => fs.statSync(path.join(folder, name)).isFile()).sort();
}

let browser;
let site;
let issues;  // by the names the shelf gives them
before(async () => {
  browser = await launch();
  const first = packIssue('first', 'Title: The Harbour Quarterly\nNumber: 1\nDate: 2026-05\nSummary: The first one.\n',
                          harbourLines({}));
  // The word is split by a colour code and matched in another case; the
  // line beside it has a letter of code page 437's own.
  const second = packIssue('second', 'Title: The Harbour Quarterly\nNumber: 2\nDate: 2026-11\n',
                           harbourLines({ [planted]: '@X0BA ship called Zanzi@X0Ebarquux came in.',
                                          [planted + 1]: '@X0BThe café on the quay stayed open.' }));
  issues = { second, first, magazine: bundledWithoutAbout() };
  const folder = path.join(scratch('shelf'), 'site');
  trimelWeb('--title', 'The Harbour Shelf', issues.magazine, first, second, folder);
  site = await serve(folder);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe('the shelf page', () => {
  test('three covers, newest first, each the picture trimel-shot draws of the cover without its cursor', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1500, height: 900 });
    await page.goto(site.url);
    assert.equal(await page.title(), 'The Harbour Shelf');
    const entries = await page.$$eval('.issue', (items) => items.map((item) => ({
      href: item.querySelector('a').getAttribute('href'),
      title: item.querySelector('.title').textContent,
      facts: item.querySelector('.facts')?.textContent ?? null,
      loading: item.querySelector('img').getAttribute('loading'),
    })));
    // The bundled issue without its About says nothing of its number or date, so nothing is said.
    assert.deepEqual(entries.map(({ href, title, facts }) => [href, title, facts]), [
      ['second/', 'The Harbour Quarterly', 'No. 2 \u00b7 2026-11'],
      ['first/', 'The Harbour Quarterly', 'No. 1 \u00b7 2026-05'],
      ['magazine/', 'magazine', null],
    ]);
    assert.ok(entries.every((entry) => entry.loading === 'lazy'));
    await page.waitForFunction(() => [...document.images].every((image) => image.complete && image.naturalWidth > 0));
    const covers = await page.$$eval('.issue img', (images) => images.map((image) => {
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(text);
    }));
    // A still picture, so the blinking cursor in its dark phase: no stray underline at the cover's foot.
    for (const [i, issue] of [issues.second, issues.first, issues.magazine].entries()) {
      const png = shot(issue, '--no-cursor', 'cover');
      assert.ok(Buffer.from(covers[i], 'base64').equals(png.rgb), `cover ${i + 1} is trimel-shot's, without the cursor`);
    }
    await page.close();
  });

  test('a search lists the planted word\'s line; its link draws that line; Back and Forward', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1500, height: 900 });
    await page.goto(site.url);
    await page.type('#search', 'zanzibarQUUX');
    await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0);
    const results = await page.$$eval('#results a', (links) => links.map((link) => ({
      href: link.getAttribute('href'),
      where: link.querySelector('.where').textContent,
      line: link.querySelector('.line').textContent,
      marked: [...link.querySelectorAll('mark')].map((mark) => mark.textContent),
    })));
    assert.deepEqual(results, [{
      href: `second/#Harbour/${planted}`,
      where: `The Harbour Quarterly \u00b7 The Harbour \u00b7 line ${planted}`,
      line: 'A ship called Zanzibarquux came in.',
      marked: ['Zanzibarquux'],
    }]);
    assert.match(await page.$eval('#search-status', (status) => status.textContent), /^1 line found/);
    // Code page 437's letters are found as the Unicode letters they show.
    await page.$eval('#search', (field) => { field.value = ''; });
    await page.type('#search', 'CAFÉ quay');
    await page.waitForFunction(() => document.querySelector('#results .line')?.textContent.includes('café'));

    await page.$eval('#search', (field) => { field.value = ''; });
    await page.type('#search', 'zanzibarquux');
    await page.waitForFunction(() => document.querySelectorAll('#results a').length === 1);
    await Promise.all([page.waitForNavigation(), page.click('#results a')]);
    await settle(page);
    await assertShows(page, issues.second, 'article', 'Harbour', String(planted - 1));
    assert.equal(await page.evaluate(() => location.hash), `#Harbour/${planted}`);

    // Back leaves the article as Esc does: the menu, the bar on its entry.
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => TrimelLinks.shown === null);
    await settle(page);
    await assertShows(page, issues.second, 'menu', '2');
    assert.equal(await page.evaluate(() => location.hash), '');
    // Forward opens it again, at the line it was left at.
    await page.evaluate(() => history.forward());
    await page.waitForFunction(() => TrimelLinks.shown?.name === 'Harbour');
    await settle(page);
    await assertShows(page, issues.second, 'article', 'Harbour', String(planted - 1));
    // A move in the article is the address's line; Esc is Back.
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((line) => location.hash === `#Harbour/${line}`, {}, planted + 1);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => TrimelLinks.shown === null && location.hash === '');
    await settle(page);
    await assertShows(page, issues.second, 'menu', '2');
    await page.close();
  });

  test('a deep link opens the article; Esc goes to the menu with that entry under the bar', async () => {
    const page = await open(browser, `${site.url}magazine/#Guest`);
    await assertShows(page, issues.magazine, 'article', 'Guest');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => TrimelLinks.shown === null);
    await settle(page);
    // Guest Interview is the menu's seventh entry.
    await assertShows(page, issues.magazine, 'menu', '7');
    // Its page says what link previews show.
    const meta = await page.$$eval('meta[property^="og:"]', (tags) => Object.fromEntries(
      tags.map((tag) => [tag.getAttribute('property'), tag.content])));
    assert.equal(meta['og:title'], 'magazine');
    assert.equal(meta['og:image'], 'cover.png');
    await page.close();

    // An article no entry opens: the cover, and an address that says so.
    const astray = await open(browser, `${site.url}magazine/#Nowhere/3`);
    await assertShows(astray, issues.magazine, 'cover');
    assert.equal(await astray.evaluate(() => location.hash), '');
    await astray.close();
  });
});

describe('the site', () => {
  test('feed.xml is an Atom feed with an entry for each issue, newest first', async () => {
    const page = await browser.newPage();
    await page.goto(site.url);
    const feed = await page.evaluate(async () => {
      const text = await (await fetch('feed.xml')).text();
      const xml = new DOMParser().parseFromString(text, 'application/xml');
      const atom = 'http://www.w3.org/2005/Atom';
      const child = (element, name) => [...element.children].filter((c) => c.namespaceURI === atom && c.localName === name);
      const root = xml.documentElement;
      const fields = (element) => Object.fromEntries(['id', 'title', 'updated'].map((name) => [name,
        child(element, name).map((c) => c.textContent)]));
      return {
        error: xml.querySelector('parsererror')?.textContent ?? null,
        root: [root.namespaceURI, root.localName],
        feed: fields(root),
        authors: child(root, 'author').map((author) => child(author, 'name').map((n) => n.textContent)),
        entries: child(root, 'entry').map((entry) => ({
          ...fields(entry),
          alternate: child(entry, 'link').filter((l) => l.getAttribute('rel') === 'alternate').map((l) => l.getAttribute('href')),
        })),
      };
    });
    assert.equal(feed.error, null);
    assert.deepEqual(feed.root, ['http://www.w3.org/2005/Atom', 'feed']);
    const rfc3339 = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/;
    const iri = /^(urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|https?:\/\/\S+)$/;
    // Exactly one id, title and updated in the feed and in each entry, an author for the feed.
    for (const element of [feed.feed, ...feed.entries]) {
      assert.equal(element.id.length, 1);
      assert.equal(element.title.length, 1);
      assert.equal(element.updated.length, 1);
      assert.match(element.id[0], iri);
      assert.match(element.updated[0], rfc3339);
    }
    assert.deepEqual(feed.authors, [['The Harbour Shelf']]);
    assert.deepEqual(feed.entries.map((entry) => entry.alternate), [['second/'], ['first/'], ['magazine/']]);
    assert.deepEqual(feed.entries.map((entry) => entry.updated[0]).slice(0, 2),
                     ['2026-11-01T00:00:00Z', '2026-05-01T00:00:00Z']);
    assert.equal(new Set(feed.entries.map((entry) => entry.id[0])).size, 3);
    await page.close();
  });

  test('the reader and the tunes are in the site once, and each text file and the wasm compressed beside it', () => {
    const files = filesUnder(site.folder);
    const once = (name) => files.filter((file) => path.basename(file) === name);
    for (const name of ['trimel.wasm', 'trimel.js', 'page.js', 'music.js', 'links.js', 'tune-0.json']) {
      assert.equal(once(name).length, 1, `${name}: ${once(name)}`);
    }
    const tunes = fs.readdirSync(path.join(pageDir, 'tunes'));
    assert.ok(tunes.every((tune) => once(tune).length === 1), 'every piece of every tune once');
    // An issue's folder holds only its own.
    for (const issue of ['second', 'first', 'magazine']) {
      assert.deepEqual(fs.readdirSync(path.join(site.folder, issue)).sort(), ['cover.png', 'index.html',
        'index.html.br', 'index.html.gz', 'trimel.dat', 'trimel.dat.br', 'trimel.dat.gz']);
    }
    for (const file of files.filter((name) => /\.(html|js|css|json|xml|wasm|dat)$/.test(name))) {
      const bytes = fs.readFileSync(path.join(site.folder, file));
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(site.folder, `${file}.gz`))).equals(bytes), `${file}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(site.folder, `${file}.br`))).equals(bytes),
                `${file}.br`);
    }
  });

  test('a second run with one more issue gives the same site plus that issue', () => {
    const folder = path.join(scratch('grown'), 'site');
    trimelWeb(issues.first, issues.magazine, folder);
    const before = new Map(filesUnder(folder).map((file) => [file, fs.readFileSync(path.join(folder, file))]));
    trimelWeb(issues.first, issues.magazine, issues.second, folder);
    const after = filesUnder(folder);
    const shelfFiles = /^(index\.html|feed\.xml|search\.json)(\.gz|\.br)?$/;
    for (const [file, bytes] of before) {
      assert.ok(after.includes(file), `${file} stays`);
      if (!shelfFiles.test(file)) assert.ok(fs.readFileSync(path.join(folder, file)).equals(bytes), `${file} as it was`);
    }
    const added = after.filter((file) => !before.has(file));
    assert.ok(added.length > 0 && added.every((file) => file.startsWith(`second${path.sep}`)), added.join(' '));
  });

  test('trimel-web writes no issue through a link, nor into a folder of another\'s', () => {
    const folder = path.join(scratch('linked'), 'site');
    trimelWeb(issues.first, issues.magazine, folder);
    const elsewhere = scratch('elsewhere');
    fs.rmSync(path.join(folder, 'first'), { recursive: true });
    fs.symlinkSync(elsewhere, path.join(folder, 'first'));
    assert.throws(() => trimelWeb(issues.first, issues.magazine, folder), /is a link/);
    assert.deepEqual(fs.readdirSync(elsewhere), []);

    // An issue's folder that holds files of somebody else's.
    fs.rmSync(path.join(folder, 'first'));
    fs.mkdirSync(path.join(folder, 'first'));
    fs.writeFileSync(path.join(folder, 'first', 'notes.txt'), 'mine');
    assert.throws(() => trimelWeb(issues.first, issues.magazine, folder), /first holds files of its own/);
    assert.deepEqual(fs.readdirSync(path.join(folder, 'first')), ['notes.txt']);
  });
});
