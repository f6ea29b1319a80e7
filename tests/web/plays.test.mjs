// The page's music scheduler, alone: the plays that make up a tune from its
// pieces, as record_tune.sh cuts them, without a browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { pageDir } from './support.mjs';

const { planPlays } = createRequire(import.meta.url)(path.join(pageDir, 'music.js'));

// Three pieces, the loop from 10 to 25.5 s: as record_tune.sh writes it for
// a pass of 15.5 s.
const table = {
  loop: { start: 10, end: 25.5 },
  crossfade: 0.01,
  pieces: [
    { file: 'a', at: 0, from: 0, to: 10 },
    { file: 'b', at: 9.95, from: 10, to: 20 },
    { file: 'c', at: 19.95, from: 20, to: 25.5 },
  ],
};

const close = (a, b) => Math.abs(a - b) < 1e-9;

test('the pieces follow each other, each crossing into the next on the join, and the loop comes round', () => {
  const plays = planPlays(table, 0, 45);
  assert.deepEqual(plays.map((p) => p.piece), [0, 1, 2, 1, 2, 1]);
  // Piece by piece: the join times on the tune's clock.
  const joins = [10, 20, 25.5, 35.5, 41];
  plays.slice(1).forEach((play, i) => {
    assert.ok(close(play.when, joins[i] - 0.005), `play ${i + 1} starts at ${play.when}`);
    assert.equal(play.fadeIn, true);
  });
  for (const play of plays) {
    const piece = table.pieces[play.piece];
    // Within the recorded piece, which holds 50 ms either side of its part.
    assert.ok(play.offset >= 0 && piece.at + play.offset + play.duration <= piece.to + 0.05 + 1e-9);
  }
  // Each play ends half a crossfade past its join, where the next has risen.
  for (let i = 0; i + 1 < plays.length; i++) {
    assert.ok(close(plays[i].when + plays[i].duration, plays[i + 1].when + 0.01));
  }
});

test('a start anywhere begins within its piece, at once, without a fade; past the loop it folds back', () => {
  const [first, second] = planPlays(table, 22, 10);
  assert.deepEqual([first.piece, first.when, first.fadeIn], [2, 0, false]);
  assert.ok(close(first.offset, 22 - 19.95));
  assert.ok(close(second.when, 3.5 - 0.005));
  assert.equal(second.piece, 1);
  assert.deepEqual(planPlays(table, 22 + 15.5 * 3, 1).map((p) => [p.piece, close(p.offset, 22 - 19.95)]),
                   [[2, true]]);
});

test('every tune the build recorded is a table of pieces that cover its loop', () => {
  const tunes = fs.readdirSync(path.join(pageDir, 'tunes')).filter((name) => name.endsWith('.json'));
  assert.equal(tunes.length, 5);
  for (const name of tunes) {
    const tune = JSON.parse(fs.readFileSync(path.join(pageDir, 'tunes', name), 'utf8'));
    assert.equal(tune.pieces[0].from, 0, name);
    tune.pieces.forEach((piece, i) => {
      assert.ok(fs.existsSync(path.join(pageDir, 'tunes', piece.file)), piece.file);
      if (i > 0) assert.equal(piece.from, tune.pieces[i - 1].to, `${name}: a gap before ${piece.file}`);
    });
    assert.equal(tune.pieces.at(-1).to, tune.loop.end, name);
    assert.ok(tune.pieces.some((piece) => piece.from === tune.loop.start), name);
  }
});
