// The shelf page's search: every line of every issue's articles, from the
// index trimel-web wrote beside the page (search.json), fetched when the
// search field is first used; results as one types, each line with the
// words marked and a link to that line of that article.
'use strict';
(function () {
  const field = document.getElementById('search');
  const status = document.getElementById('search-status');
  const results = document.getElementById('results');
  const shown = 50;  // results listed at once; the count says how many there are

  let index = null;  // { issues, articles } with each article's lines lowered
  let loading = null;
  function load() {
    if (!loading) {
      loading = fetch('search.json').then((answer) => {
        if (!answer.ok) throw new Error(`search.json: ${answer.status}`);
        return answer.json();
      }).then((data) => {
        for (const article of data.articles) article.lower = article.lines.map((line) => line.toLowerCase());
        index = data;
        return data;
      });
      loading.catch(() => { status.textContent = 'The search index could not be loaded.'; });
    }
    return loading;
  }

  const wordsOf = (query) => query.toLowerCase().split(/\s+/).filter((word) => word.length > 0);

  // Every line that holds all the words, in the shelf's order.
  function find(words) {
    const found = [];
    let count = 0;
    for (const article of index.articles) {
      const lower = article.lower;
      for (let k = 0; k < lower.length; k++) {
        const line = lower[k];
        if (line && words.every((word) => line.includes(word))) {
          count += 1;
          if (found.length < shown) found.push({ article, line: k + 1 });
        }
      }
    }
    return { found, count };
  }

  // The line with every place of the words in a <mark>.
  function marked(text, words) {
    const lower = text.toLowerCase();
    const cut = new Array(text.length + 1).fill(0);
    if (lower.length === text.length) {
      for (const word of words) {
        for (let at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
          cut[at] += 1;
          cut[at + word.length] -= 1;
        }
      }
    }
    const line = document.createElement('span');
    line.className = 'line';
    let depth = 0;
    let piece = '';
    let inMark = false;
    const flush = () => {
      if (!piece) return;
      if (inMark) {
        const mark = document.createElement('mark');
        mark.textContent = piece;
        line.append(mark);
      } else {
        line.append(piece);
      }
      piece = '';
    };
    for (let i = 0; i <= text.length; i++) {
      depth += cut[i];
      if ((depth > 0) !== inMark) {
        flush();
        inMark = depth > 0;
      }
      if (i < text.length) piece += text[i];
    }
    flush();
    return line;
  }

  function linkTo(article, line) {
    const issue = index.issues[article.issue];
    return `${encodeURI(issue.name)}/#${encodeURIComponent(article.key)}${line > 1 ? `/${line}` : ''}`;
  }

  function show(query) {
    const words = wordsOf(query);
    results.replaceChildren();
    if (words.length === 0) {
      results.hidden = true;
      status.textContent = '';
      return 0;
    }
    const { found, count } = find(words);
    for (const { article, line } of found) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = linkTo(article, line);
      const where = document.createElement('span');
      where.className = 'where';
      where.textContent = `${index.issues[article.issue].title} \u00b7 ${article.title} \u00b7 line ${line}`;
      link.append(where, marked(article.lines[line - 1], words));
      item.append(link);
      results.append(item);
    }
    results.hidden = found.length === 0;
    status.textContent = count === 0 ? 'No line holds those words.'
      : count > found.length ? `${count} lines found; the first ${found.length} are listed.`
      : `${count} line${count === 1 ? '' : 's'} found.`;
    return count;
  }

  function update() {
    if (index) show(field.value);
    else load().then(() => show(field.value), () => {});
  }
  field.addEventListener('focus', () => { load(); }, { once: true });
  field.addEventListener('input', update);
  document.getElementById('search-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const first = results.querySelector('a');
    if (first) first.focus();
  });
  // Down from the field into the results, and Up and Down among them.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    const links = [...results.querySelectorAll('a')];
    const at = links.indexOf(document.activeElement);
    if (document.activeElement === field && event.key === 'ArrowDown' && links.length > 0) {
      links[0].focus();
    } else if (at >= 0) {
      const next = at + (event.key === 'ArrowDown' ? 1 : -1);
      if (next < 0) field.focus();
      else if (next < links.length) links[next].focus();
    } else {
      return;
    }
    event.preventDefault();
  });
  // An address with ?q= searches at once, as a form sent without the script would.
  const asked = new URLSearchParams(location.search).get('q');
  if (asked) {
    field.value = asked;
    update();
  }

  // For the benchmarks and the tests: the index's arrival and a search.
  window.shelfSearch = { load, run: (query) => show(query) };
})();
