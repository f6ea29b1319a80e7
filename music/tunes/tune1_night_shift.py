"""Tune 1, "Night Shift": the slow, moody one. D minor, 4 ticks a row, a row a
sixteenth note (about 68 quarter notes a minute), 16 rows a bar, 4 bars a
pattern."""

from tunelib import Instrument, Tune, bass_root, drums, note, op, shell, voicing

HEADER = """
Night Shift - a slow, moody piece in D minor, with a delayed flute over
electric piano and a lazy half-time beat.
Written by music/tunes/tune1_night_shift.py; edit there and run it, not here.
Speed F3: 4 ticks a row; a row is a sixteenth note, 16 rows a bar.
"""

BAR = 16
ECHO_ROWS = 3  # a dotted eighth

tune = Tune("Night Shift", HEADER,
            ["flute", "flute echo", "bass", "pad", "pad", "electric piano", "kick", "rim", "hi-hat"])

flute = Instrument("flute: soft attack, breathy, vibrato",
                   op(mult=2, eg=1, ksl="3", tl=34, ar=9, dr=3, sl=3, rr=5),
                   op(mult=1, eg=1, vib=1, tl=0, ar=10, dr=2, sl=1, rr=5), feedback=6)
tune.instrument(0, flute)
tune.instrument(1, flute.with_(name="flute echo: quieter, a hair sharp", fine=2, car_tl=10))
tune.instrument(2, Instrument("bass: round and held",
                              op(mult=1, eg=1, tl=30, ar=15, dr=4, sl=4, rr=6),
                              op(mult=1, eg=1, tl=0, ar=14, dr=2, sl=2, rr=6), feedback=3))
pad = Instrument("pad: slow swell with vibrato",
                 op(mult=1, eg=1, tl=34, ar=4, dr=2, sl=2, rr=4),
                 op(mult=1, eg=1, vib=1, tl=8, ar=5, dr=1, sl=2, rr=4), feedback=3)
tune.instrument(3, pad)
tune.instrument(4, pad)  # a second chord tone: no detune, which would sour it
tune.instrument(5, Instrument("electric piano: 1:1 tine, fast-falling brightness",
                              op(mult=1, eg=0, tl=22, ar=15, dr=5, sl=6, rr=5),
                              op(mult=1, eg=0, tl=6, ar=15, dr=3, sl=4, rr=5), feedback=1))
tune.instrument(6, Instrument("kick: soft thump",
                              op(mult=2, eg=0, tl=14, ar=15, dr=10, sl=15, rr=10),
                              op(mult=1, eg=0, tl=0, ar=15, dr=6, sl=15, rr=6), feedback=1))
# The noise drums' modulator at 7x (not 15x) and partly turned down, and the
# snare's feedback one step short of chaos, so that their noise leans to 5-8
# kHz instead of running flat to the top.
tune.instrument(7, Instrument("rim: short knock of noise",
                              op(mult=7, eg=0, tl=7, ar=15, dr=6, sl=15, rr=6),
                              op(mult=3, eg=0, tl=0, ar=15, dr=6, sl=15, rr=6), feedback=6))
tune.instrument(8, Instrument("hi-hat: soft noise tick",
                              op(mult=7, eg=0, tl=14, ar=15, dr=8, sl=15, rr=8),
                              op(mult=2, eg=0, tl=0, ar=15, dr=9, sl=15, rr=9), feedback=7))

KICK, RIM, HAT = note("A1"), note("D4"), note("C6")


def section(comment, chords, lead_line, bass, piano, drum_bars):
    p = tune.pattern(comment)
    end = p.line(0, 0, lead_line)
    assert end == 64, (comment, end)
    for row in range(64 - ECHO_ROWS):
        cell = p.cells[row][0]
        if cell is not None:
            p.cells[row + ECHO_ROWS][1] = cell
    for bar, symbol in enumerate(chords):
        at = bar * BAR
        root = bass_root(symbol, 2)
        for offset, step, length in bass:
            p.put(at + offset, 2, root + step)
            if length and at + offset + length < 64:
                p.off(at + offset + length, 2)
        third, seventh = shell(symbol, note("F3"))
        p.put(at, 3, third)
        p.put(at, 4, seventh)
        tones = voicing(symbol, note("A3"), 5)
        for offset, index in piano:
            p.put(at + offset, 5, tones[index])
    p.release_at_start([0, 1, 2, 3, 4])
    kick, rim, hat = drum_bars
    drums(p, 6, KICK, kick, {"x": 0})
    drums(p, 7, RIM, rim, {"x": 0, "g": 4})
    drums(p, 8, HAT, hat, {"X": 1, "x": 3})
    p.global_effect(0, 0xF3)
    return p


BASS = [(0, 0, 6), (7, 0, 3), (10, 7, 4), (14, 12, 2)]
BASS_LONG = [(0, 0, 12), (12, 7, 4)]
PIANO = [(0, 0), (3, 2), (6, 4), (8, 3), (10, 1), (13, 2)]
PIANO_SPARSE = [(0, 0), (6, 2), (10, 4)]
HATS = ["x.X.x.X.x.X.x.Xx"]
HATS_SOFT = ["x...x...x...x..."]

section("A: the flute alone over the piano",
        ["Dm9", "Bbmaj7", "Gm7", "A7"],
        "r:4 A4:4 D5:4 E5:4  F5:8 E5:4 D5:4  C5:6 D5:2 Bb4:8  A4:12 r:4",
        BASS_LONG, PIANO_SPARSE,
        (["x.........x....."], ["................"], HATS_SOFT))

section("B: the melody climbs",
        ["Dm9", "Bbmaj7", "Gm7", "A7"],
        "F5:4 E5:2 D5:2 A5:6 G5:1 A5:1  G5:4 F5:4 E5:4 D5:4  Bb5:6 A5:2 G5:4 F5:4  E5:8 C#5:4 A4:2 r:2",
        BASS, PIANO,
        (["x......x..x....."], ["........x......g"], HATS))

section("C: a turn to F major and back",
        ["Gm7", "C7", "Fmaj7", "A7"],
        "D5:6 E5:2 F5:8  E5:6 F5:1 E5:1 G5:4 Bb5:4  A5:8 C6:4 A5:4  G5:4 E5:4 C#5:6 r:2",
        BASS, PIANO,
        (["x......x..x....."], ["........x.....gg"], HATS))

tune.orders = [0, 1, 2, 0, 1]

if __name__ == "__main__":
    import os
    tune.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "1-night-shift.txt"))
