// The page's picture for the documentation: the bundled issue's page in
// headless Chromium, at its menu, as a reader sees it after the first key.
//
//   TRIMEL_BUILD=... TRIMEL_WEB_PAGE=... TRIMEL_NODE_MODULES=... node tests/web/screenshot.mjs OUT.png
import { bundledIssue, launch, open, press, serve, webFolder } from './support.mjs';

const out = process.argv[2];
const browser = await launch();
const site = await serve(webFolder(bundledIssue, 'screenshot', '--title', 'PHOSPHOR 9'));
try {
  const page = await open(browser, `${site.url}?mute`, { width: 1520, height: 920 });
  await press(page, 'Enter');
  await press(page, 'ArrowDown', 2);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await site.close();
}
