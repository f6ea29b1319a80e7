"""Tune 2, "Sector Funk": the funky one. E dorian, swung sixteenths (3 ticks on
the beat, 2 off it: about 109 quarter notes a minute), 16 rows a bar, 4 bars a
pattern."""

from tunelib import Instrument, Tune, bass_root, chord_tone_below, drums, note, op, shell

HEADER = """
Sector Funk - a funky one in E dorian: slap bass, clavinet, a brassy lead with
a horn section under it, ghost notes on the snare.
Written by music/tunes/tune2_sector_funk.py; edit there and run it, not here.
Swing: every row sets its own speed, F2 (3 ticks) on the beat and F1 (2
ticks) off it; a row is a sixteenth note, 16 rows a bar.
"""

BAR = 16

tune = Tune("Sector Funk", HEADER,
            ["lead", "horns", "slap bass", "clavinet", "clavinet", "guitar chank", "kick", "snare",
             "hi-hat"])

tune.instrument(0, Instrument("lead: saw-like, punchy",
                              op(mult=1, eg=1, tl=20, ar=15, dr=3, sl=2, rr=6),
                              op(mult=1, eg=1, vib=1, tl=2, ar=15, dr=2, sl=2, rr=6), feedback=6))
tune.instrument(1, Instrument("horns: a slight swell, under the lead",
                              op(mult=1, eg=1, tl=21, ar=12, dr=3, sl=2, rr=6),
                              op(mult=1, eg=1, tl=4, ar=13, dr=2, sl=2, rr=6), feedback=5))
tune.instrument(2, Instrument("slap bass: bright attack that falls away",
                              op(mult=1, eg=1, tl=17, ar=15, dr=6, sl=6, rr=8),
                              op(mult=1, eg=1, tl=0, ar=15, dr=3, sl=4, rr=9), feedback=6))
clav = Instrument("clavinet: nasal 1:3 pluck",
                  op(mult=3, eg=0, ksl="1.5", tl=24, ar=15, dr=6, sl=8, rr=7),
                  op(mult=1, eg=0, tl=5, ar=15, dr=5, sl=6, rr=7, wave=1), feedback=3)
tune.instrument(3, clav)
tune.instrument(4, clav)  # a second chord tone: no detune, which would sour it
tune.instrument(5, Instrument("guitar chank: muted, noisy pluck",
                              op(mult=5, eg=0, tl=24, ar=15, dr=8, sl=15, rr=8),
                              op(mult=1, eg=0, tl=2, ar=15, dr=7, sl=15, rr=8), feedback=7))
tune.instrument(6, Instrument("kick: tight thump",
                              op(mult=2, eg=0, tl=10, ar=15, dr=10, sl=15, rr=10),
                              op(mult=1, eg=0, tl=0, ar=15, dr=7, sl=15, rr=7), feedback=2))
# The noise drums' modulator at 7x (not 15x) and partly turned down, and the
# snare's feedback one step short of chaos, so that their noise leans to 5-8
# kHz instead of running flat to the top.
tune.instrument(7, Instrument("snare: feedback noise with a body",
                              op(mult=7, eg=0, tl=7, ar=15, dr=6, sl=15, rr=6),
                              op(mult=2, eg=0, tl=0, ar=15, dr=6, sl=15, rr=6), feedback=6))
tune.instrument(8, Instrument("hi-hat: short noise",
                              op(mult=7, eg=0, tl=14, ar=15, dr=8, sl=15, rr=8),
                              op(mult=2, eg=0, tl=0, ar=15, dr=9, sl=15, rr=9), feedback=7))

# The kick tuned to the tonic.
KICK, SNARE, HAT = note("E2"), note("D4"), note("C6")

# Bass riffs: (row, semitones over the root, rows before the key-off).
RIFF_ONE = [(0, 0, 2), (3, 0, 1), (6, 12, 1), (7, 10, 1), (10, 0, 2), (12, 7, 1), (14, 10, 1), (15, 12, 1)]
RIFF_TWO = [(0, 0, 2), (3, 0, 1), (6, 12, 1), (8, 12, 1), (10, 0, 1), (11, 3, 1), (12, 5, 1), (14, 7, 2)]
RIFF_WALK = [(0, 0, 3), (4, 12, 1), (6, 0, 2), (8, 7, 3), (12, 12, 1), (14, 10, 2)]
RIFF_FILL = [(0, 0, 2), (3, 0, 1), (6, 12, 1), (8, 10, 1), (9, 7, 1), (10, 5, 1), (11, 3, 1), (12, 2, 1),
             (13, 3, 1), (14, 4, 1), (15, 5, 1)]
CLAV = [2, 5, 6, 10, 13, 14]
CLAV_LIGHT = [2, 10, 13]
CHANK = [4, 12]
CHANK_BUSY = [1, 4, 7, 9, 12, 15]

GROOVE = (["x.....x...x..x.."], ["....X..g.g..X..g"], ["XxXxXxXxXxXxXxXx"])
GROOVE_FILL = (["x.....x...x..x..", "x.....x...x..x..", "x.....x...x..x..", "x.....x...x....."],
               ["....X..g.g..X..g"] * 3 + ["....X..g.gXgXXXX"], ["XxXxXxXxXxXxXxXx"])
HALF = (["x.........x....."], ["........X......g"], ["X.x.X.x.X.x.X.x."])
SNARE_LEVELS = {"X": 0, "x": 2, "g": 6}
HAT_LEVELS = {"X": 2, "x": 4}  # a step under the snare: sixteenths that tick rather than sizzle


def section(comment, chords, lead="", horns=None, riffs=None, clav=CLAV, chank=CHANK, groove=GROOVE):
    p = tune.pattern(comment)
    if lead:
        end = p.line(0, 0, lead)
        assert end == 64, (comment, end)
    if horns == "harmony":
        # A chord tone under every lead note.
        for row in range(64):
            cell = p.cells[row][0]
            if cell is None:
                continue
            if cell[1] == "off":
                p.off(row, 1)
            else:
                p.put(row, 1, chord_tone_below(cell[1], chords[row // BAR]))
    elif horns:
        p.line(1, 0, horns)
    riffs = riffs or [RIFF_ONE] * 4
    for bar, symbol in enumerate(chords):
        at = bar * BAR
        root = bass_root(symbol, 2)
        if root % 12 >= 8:  # keep the bass low: G# and above sit an octave down
            root -= 12
        for offset, step, length in riffs[bar]:
            p.put(at + offset, 2, root + step)
            if at + offset + length < 64 and p.cells[at + offset + length][2] is None:
                p.off(at + offset + length, 2)
        third, seventh = shell(symbol, note("E4"))
        for offset in clav:
            p.put(at + offset, 3, third)
            p.put(at + offset, 4, seventh)
        for offset in chank:
            p.put(at + offset, 5, bass_root(symbol, 4) + 7)
    p.release_at_start([0, 1])
    kick, snare, hat = groove
    drums(p, 6, KICK, kick, {"x": 1})  # a step down: the kick meets the slap bass on the one
    drums(p, 7, SNARE, snare, SNARE_LEVELS)
    drums(p, 8, HAT, hat, HAT_LEVELS)
    # The swing: a long sixteenth on the beat, a short one off it.
    for row in range(64):
        p.global_effect(row, 0xF2 if row % 2 == 0 else 0xF1)
    return p


VAMP = ["Em7", "A9", "Em7", "A9"]
PRE = ["Cmaj7", "Bm7", "Am7", "B7"]

section("groove: drums, bass and guitar", VAMP, clav=[], groove=GROOVE)
section("groove with clavinet", VAMP,
        horns="r:16 r:16 r:16 r:8 B4:2 r:1 D5:1 r:2 E5:2", riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO])
section("verse: the riff", VAMP,
        "B4:2 D5:1 E5:3 D5:1 B4:1 r:2 G4:2 A4:2 B4:2  C#5:3 B4:1 A4:2 G4:2 A4:6 r:2 "
        "B4:2 D5:1 E5:3 G5:2 E5:2 D5:2 B4:2 D5:2  E5:2 D5:1 B4:1 A4:2 G4:1 E4:1 r:4 E4:1 G4:1 A4:2",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO])
section("verse: the riff, higher", VAMP,
        "B4:2 D5:1 E5:3 D5:1 B4:1 r:2 G4:2 A4:2 B4:2  C#5:2 E5:2 G5:3 F#5:1 E5:2 C#5:2 A4:4 "
        "B4:2 D5:1 E5:3 G5:2 A5:2 B5:4 r:2  A5:2 G5:1 E5:1 D5:2 B4:2 A4:4 r:4",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO])
section("verse: call and answer", VAMP,
        "E5:1 E5:1 r:2 G5:2 E5:2 A5:3 G5:1 E5:2 D5:2  r:16 "
        "E5:1 E5:1 r:2 G5:2 E5:2 B5:3 A5:1 G5:2 E5:2  r:16",
        horns="r:16 r:2 G4:1 r:2 A4:1 r:2 C#5:4 r:4  r:16 r:2 G4:1 r:2 A4:1 r:2 E5:4 r:4",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO], chank=CHANK_BUSY)
section("pre-chorus", PRE,
        "G5:4 E5:2 G5:2 B5:4 A5:2 G5:2  F#5:4 D5:2 F#5:2 A5:4 G5:2 F#5:2 "
        "E5:4 C5:2 E5:2 G5:4 F#5:2 E5:2  D#5:4 F#5:4 A5:4 B5:4",
        horns="harmony", riffs=[RIFF_WALK] * 4, groove=GROOVE_FILL)
CHORUS = ["Cmaj7", "D", "Bm7", "Em7"]
section("chorus", CHORUS,
        "E5:2 G5:2 B5:3 A5:1 G5:2 E5:2 r:2 G5:2  A5:3 F#5:1 D5:2 A5:2 F#5:2 E5:2 D5:4 "
        "F#5:2 A5:2 D6:3 B5:1 A5:2 F#5:2 r:2 D5:2  E5:3 G5:1 E5:2 D5:2 B4:2 D5:2 E5:4",
        horns="harmony", riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO], chank=CHANK_BUSY)
section("chorus, the answer", ["Cmaj7", "D", "B7", "Em7"],
        "E5:2 G5:2 B5:3 A5:1 G5:2 E5:2 r:2 G5:2  A5:3 F#5:1 D5:2 A5:2 F#5:2 E5:2 D5:4 "
        "D#5:2 F#5:2 A5:3 B5:1 A5:2 F#5:2 D#5:2 B4:2  E5:6 r:2 B4:1 D5:1 E5:1 G5:1 E5:4",
        horns="harmony", riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_FILL], chank=CHANK_BUSY, groove=GROOVE_FILL)
section("break: bass and drums", ["Em7"] * 4,
        horns="r:16 r:16 r:16 r:12 E5:1 r:1 E5:1 r:1",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_FILL], clav=[], chank=[], groove=GROOVE_FILL)
section("solo", VAMP,
        "E5:1 F#5:1 G5:1 A5:1 B5:2 A5:1 G5:1 E5:2 D5:2 E5:4  "
        "r:2 C#5:1 E5:1 G5:2 F#5:1 E5:1 C#5:2 A4:2 B4:1 C#5:1 E5:2 "
        "G5:3 A5:1 B5:2 D6:2 B5:1 A5:1 G5:2 E5:4  D6:2 B5:1 A5:1 G5:2 E5:1 D5:1 E5:4 r:4",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_TWO], clav=CLAV_LIGHT, chank=CHANK_BUSY)
section("solo, the second chorus", VAMP,
        "B5:6 A5:1 B5:1 D6:2 B5:2 A5:2 G5:2  A5:4 E5:2 C#5:2 r:2 E5:1 F#5:1 G5:2 A5:2 "
        "B5:1 A5:1 G5:1 E5:1 D5:1 E5:1 G5:2 A5:1 G5:1 E5:1 D5:1 B4:4  E5:2 r:2 E5:1 E5:1 r:2 G5:2 A5:2 B5:4",
        horns="r:16 r:8 E4:2 r:2 G4:2 r:2 r:16 r:8 C#5:2 r:2 E5:2 r:2",
        riffs=[RIFF_ONE, RIFF_TWO, RIFF_ONE, RIFF_FILL], clav=CLAV_LIGHT, chank=CHANK_BUSY)
section("bridge: the long notes", ["Am7", "D7", "Gmaj7", "Cmaj7"],
        "C5:8 E5:4 G5:4  F#5:8 A5:4 C6:4  B5:12 A5:2 G5:2  E5:8 G5:4 B5:4",
        horns="harmony", riffs=[RIFF_WALK] * 4, clav=CLAV_LIGHT, chank=CHANK, groove=HALF)
section("bridge: back home", ["F#m7b5", "B7", "Em7", "Em7"],
        "A5:8 C6:4 A5:4  A5:4 F#5:4 D#5:8  E5:8 G5:4 B5:4  D6:4 B5:4 G5:2 E5:2 D5:2 B4:2",
        horns="harmony", riffs=[RIFF_WALK, RIFF_WALK, RIFF_ONE, RIFF_FILL], clav=CLAV_LIGHT, groove=GROOVE_FILL)
section("horn hits", ["Em7", "A9", "Cmaj7", "B7"],
        "E5:2 r:1 E5:1 r:2 G5:2 r:2 E5:1 r:1 B5:2 r:2  C#5:2 r:1 C#5:1 r:2 E5:2 r:2 C#5:1 r:1 A5:2 r:2 "
        "E5:2 r:1 E5:1 r:2 G5:2 r:2 E5:1 r:1 B5:2 r:2  D#5:2 r:1 D#5:1 r:2 F#5:2 r:2 D#5:1 r:1 A5:2 r:2",
        horns="harmony", riffs=[RIFF_ONE, RIFF_TWO, RIFF_WALK, RIFF_WALK], clav=[], chank=CHANK_BUSY)
section("turnaround", PRE,
        "G5:2 E5:2 B4:2 C5:2 E5:4 G5:4  F#5:2 D5:2 A4:2 B4:2 D5:4 F#5:4 "
        "E5:2 C5:2 G4:2 A4:2 C5:4 E5:4  D#5:4 F#5:4 B5:6 r:2",
        horns="harmony", riffs=[RIFF_WALK, RIFF_WALK, RIFF_WALK, RIFF_FILL], groove=GROOVE_FILL)

tune.orders = [0, 1,
               2, 3, 4, 5, 6, 7,
               2, 3, 4, 5, 6, 7,
               8, 9, 10, 9, 10,
               11, 12,
               13, 6, 7,
               8, 1,
               2, 3, 4, 5, 6, 7, 13, 14]

if __name__ == "__main__":
    import os
    assert len(tune.orders) == 34
    tune.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "2-sector-funk.txt"))
