// Every article a link: the page's address follows the reader (NAME/#Key,
// NAME/#Key/LINE), an address with an article in it starts the reader
// there, and the browser's Back and Forward leave and reopen articles as
// Esc and the menu's Enter do. page.js hands this the reader's keys and is
// told by the reader (through Module.trimelPage.article) what it shows.
'use strict';
window.TrimelLinks = (function () {
  // "#Key" or "#Key/LINE" (LINE from 1), the key encoded as a URL's part.
  function parse(hash) {
    const match = /^#([^/]+)(?:\/([0-9]{1,9}))?$/.exec(hash);
    if (!match) return null;
    let name;
    try {
      name = decodeURIComponent(match[1]);
    } catch {
      return null;
    }
    const line = match[2] ? Number(match[2]) : 1;
    if (!/^[!-<>-~]+$/.test(name) || line < 1) return null;
    return { name, line };
  }

  function hashOf(shown) {
    return `#${encodeURIComponent(shown.name)}${shown.line > 1 ? `/${shown.line}` : ''}`;
  }

  const pageUrl = () => location.pathname + location.search;
  const start = parse(location.hash);
  let shown = null;         // { name, line } of the article on the screen, or null
  let keys = null;          // { press(code), select(name, line) } once the reader takes keys
  let openingOwn = !!start; // the article about to open is the address's, not the menu's Enter
  let leavingOwn = false;   // the article about to close goes because the address went back
  let then = null;          // the article to open once the one on the screen is left

  // An address that names an article gets the menu beneath it in the
  // history, so that Back from it goes to the menu as Esc does.
  if (start) {
    history.replaceState(null, '', pageUrl());
    history.pushState({ trimelArticle: true }, '', hashOf(start));
  }

  function open(target) {
    if (keys && keys.select(target.name, target.line)) {
      openingOwn = true;
      keys.press('Enter');
    }
  }

  // The address changed under the reader (Back, Forward, a link typed).
  function follow() {
    const target = parse(location.hash);
    if (!keys) return;
    if (shown && (!target || target.name !== shown.name)) {
      leavingOwn = true;
      then = target;
      keys.press('Escape');
    } else if (!shown && target) {
      open(target);
    }
  }
  window.addEventListener('popstate', follow);

  return {
    // What the reader's command line gets from the address.
    arguments() { return start ? [`--open=${start.name}/${start.line}`] : []; },

    attach(readerKeys) { keys = readerKeys; },

    // The reader shows the article name at line (name empty: none).
    article(name, line) {
      if (!name) {
        // The address's article is none the menu opens: the reader started
        // at its cover, and the address says so.
        if (!shown && openingOwn && start) {
          openingOwn = false;
          history.replaceState(null, '', pageUrl());
        }
        if (!shown) return;
        shown = null;
        if (leavingOwn) {
          leavingOwn = false;
          const next = then;
          then = null;
          if (next) open(next);
        } else if (history.state && history.state.trimelArticle) {
          history.back();  // Esc as Back: Forward opens it again
        } else {
          history.replaceState(null, '', pageUrl());
        }
        return;
      }
      const was = shown;
      shown = { name, line };
      if (was && was.name === name) {
        history.replaceState(history.state, '', hashOf(shown));
      } else if (openingOwn) {
        openingOwn = false;
        history.replaceState(history.state, '', hashOf(shown));
      } else {
        history.pushState({ trimelArticle: true }, '', hashOf(shown));
      }
    },

    get shown() { return shown; },
  };
})();
