"""Tune 3, "Paper Waltz": the waltz. F major, 4 ticks a row, a row an eighth
note (about 136 quarter notes a minute, 45 bars a minute), 6 rows a bar, 8
bars a pattern: each pattern breaks to the next order after row 47."""

from tunelib import Instrument, Tune, bass_root, chord, drums, note, op, shell

HEADER = """
Paper Waltz - a ballad waltz in F major: a reed melody over oom-pah-pah,
a cello answering in the middle part, strings underneath.
Written by music/tunes/tune3_paper_waltz.py; edit there and run it, not here.
Speed F3: 4 ticks a row; a row is an eighth note, 6 rows a bar, 8 bars a
pattern; effect 01 on row 47 ends each pattern there.
"""

BAR = 6
LENGTH = 48

tune = Tune("Paper Waltz", HEADER,
            ["reed melody", "cello", "bass", "harp", "harp", "strings", "kick", "brush", "tick"])

tune.instrument(0, Instrument("reed: 1:2, soft attack, vibrato",
                              op(mult=2, eg=1, ksl="1.5", tl=30, ar=12, dr=3, sl=3, rr=5),
                              op(mult=1, eg=1, vib=1, tl=0, ar=11, dr=2, sl=1, rr=5), feedback=3))
tune.instrument(1, Instrument("cello: bowed, slow attack",
                              op(mult=1, eg=1, tl=26, ar=9, dr=2, sl=2, rr=5),
                              op(mult=1, eg=1, vib=1, tl=4, ar=8, dr=1, sl=1, rr=5), feedback=5))
tune.instrument(2, Instrument("bass: plucked, dying over the bar",
                              op(mult=1, eg=0, tl=26, ar=15, dr=5, sl=5, rr=5),
                              op(mult=1, eg=0, tl=0, ar=15, dr=3, sl=4, rr=5), feedback=3))
harp = Instrument("harp: bright pluck, gone before the next bar",
                  op(mult=3, eg=0, tl=30, ar=15, dr=5, sl=7, rr=6),
                  op(mult=1, eg=0, tl=6, ar=15, dr=5, sl=8, rr=7), feedback=2)
tune.instrument(3, harp)
tune.instrument(4, harp)  # a second chord tone: no detune, which would sour it
tune.instrument(5, Instrument("strings: slow swell, vibrato",
                              op(mult=1, eg=1, tl=30, ar=5, dr=2, sl=2, rr=4),
                              op(mult=1, eg=1, vib=1, tl=10, ar=4, dr=1, sl=2, rr=4), feedback=4))
tune.instrument(6, Instrument("kick: soft and low",
                              op(mult=2, eg=0, tl=16, ar=15, dr=10, sl=15, rr=10),
                              op(mult=1, eg=0, tl=0, ar=15, dr=6, sl=15, rr=6), feedback=1))
# The noise drums' modulator at 7x (not 15x) and partly turned down, and the
# snare's feedback one step short of chaos, so that their noise leans to 5-8
# kHz instead of running flat to the top.
tune.instrument(7, Instrument("brush: a soft swish of noise",
                              op(mult=7, eg=0, tl=7, ar=15, dr=5, sl=15, rr=5),
                              op(mult=3, eg=0, tl=0, ar=12, dr=6, sl=15, rr=6), feedback=6))
tune.instrument(8, Instrument("tick: short high noise",
                              op(mult=7, eg=0, tl=14, ar=15, dr=8, sl=15, rr=8),
                              op(mult=2, eg=0, tl=0, ar=15, dr=8, sl=15, rr=8), feedback=7))

KICK, BRUSH, TICK = note("G1"), note("D4"), note("C6")


def counter_line(chords, start_near):
    """The cello: for each bar the third or fifth of its chord nearest the last note."""
    out, last = [], start_near
    for symbol in chords:
        root, offsets = chord(symbol)
        best = None
        for n in range(note("C3"), note("G4") + 1):
            if n % 12 in ((root + offsets[1]) % 12, (root + offsets[2]) % 12):
                if best is None or abs(n - last) < abs(best - last):
                    best = n
        out.append(best)
        last = best
    return out


def section(comment, chords, melody, cello=False, drum_bars=None, pah=(2, 4)):
    p = tune.pattern(comment)
    end = p.line(0, 0, melody)
    assert end == LENGTH, (comment, end)
    if cello:
        for bar, n in enumerate(counter_line(chords, note("A3"))):
            p.put(bar * BAR, 1, n)
    for bar, symbol in enumerate(chords):
        at = bar * BAR
        root = bass_root(symbol, 2)
        if root % 12 >= 7:  # G and above sit an octave down
            root -= 12
        p.put(at, 2, root)
        if bar % 2 == 1:
            p.put(at + 4, 2, root + 7)
        third, top = shell(symbol, note("A3"))
        for offset in pah:
            p.put(at + offset, 3, third)
            p.put(at + offset, 4, top)
        p.put(at, 5, bass_root(symbol, 4))
    p.release_at_start([0, 1])
    kick, brush, tick = drum_bars
    drums(p, 6, KICK, kick, {"x": 0})
    drums(p, 7, BRUSH, brush, {"x": 0, "g": 3})
    drums(p, 8, TICK, tick, {"X": 0, "x": 2})
    for row in range(LENGTH, 64):
        p.cells[row] = [None] * 9
    p.global_effect(0, 0xF3)
    p.global_effect(LENGTH - 1, 0x01)
    return p


GENTLE = (["x....."], ["......"], ["..x.x."])
FULL = (["x....."], ["....x."], ["..X.x."])
SWELL = (["x....."], ["....x.", "....x.", "....x.", "..g.x."], ["..X.x.", "..X.xx"])

section("intro: oom-pah-pah and a first hint",
        ["F", "F", "Bb", "C7", "F", "Dm", "Gm7", "C7"],
        "r:6 r:6 F5:2 D5:2 Bb4:2 C5:6 A4:2 C5:2 F5:2 A5:6 G5:2 A5:2 Bb5:2 C6:2 Bb5:2 G5:2",
        drum_bars=GENTLE)
section("A: the theme",
        ["F", "Dm", "Bb", "C7", "F", "Dm", "Gm7", "F"],
        "A4:2 C5:2 F5:2 F5:4 E5:1 D5:1 D5:4 C5:1 Bb4:1 C5:6 "
        "A4:2 C5:2 F5:2 A5:4 G5:1 F5:1 G5:2 F5:2 E5:2 F5:6",
        drum_bars=GENTLE)
section("A: the theme answered",
        ["F", "Am", "Bb", "Gm", "F", "Dm", "C7", "F"],
        "A4:2 C5:2 F5:2 E5:4 C5:2 D5:2 F5:2 Bb5:2 Bb5:4 A5:1 G5:1 "
        "A5:2 F5:2 C5:2 D5:2 F5:2 A5:2 G5:3 F5:1 E5:2 F5:4 r:2",
        drum_bars=FULL)
section("B: in D minor, the cello answers",
        ["Dm", "A7", "Dm", "A7", "Gm", "Dm", "E7", "A7"],
        "D5:2 F5:2 A5:2 G5:2 E5:2 C#5:2 F5:2 A5:2 D6:2 C#6:4 A5:2 "
        "Bb5:2 A5:2 G5:2 F5:4 A5:2 E5:2 G#5:2 B5:2 A5:6",
        cello=True, drum_bars=FULL)
section("B: climbing home to F",
        ["Dm", "A7", "Dm", "D7", "Gm", "C7", "F", "C7"],
        "A5:2 F5:2 D5:2 E5:2 G5:2 C#6:2 D6:4 C6:1 A5:1 F#5:2 A5:2 C6:2 "
        "Bb5:4 A5:1 G5:1 E5:2 G5:2 Bb5:2 A5:6 E5:2 D5:2 C5:2",
        cello=True, drum_bars=SWELL)
section("C: a turn to B flat",
        ["Bb", "Gm", "Eb", "F7", "Bb", "Gm", "Gm7", "C7"],
        "F5:2 D5:2 Bb4:2 D5:4 G5:2 G5:2 Eb5:2 Bb4:2 Eb5:4 C5:2 "
        "D5:2 F5:2 Bb5:2 Bb5:4 A5:1 G5:1 F5:2 D5:2 Bb4:2 E5:2 D5:2 C5:2",
        cello=True, drum_bars=FULL)
section("coda: the theme up high, then back to the start",
        ["F", "Dm", "Bb", "C7", "Bb", "C7", "F", "C7"],
        "A5:2 C6:2 F6:2 F6:4 E6:1 D6:1 D6:4 C6:1 Bb5:1 C6:6 "
        "Bb5:2 A5:2 G5:2 E5:2 F5:2 G5:2 F5:6 r:6",
        cello=True, drum_bars=SWELL)

tune.orders = [0, 1, 2, 3, 4, 1, 2, 5, 3, 4, 5, 1, 2, 6]

if __name__ == "__main__":
    import os
    tune.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "3-paper-waltz.txt"))
