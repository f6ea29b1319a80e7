"""Tune 4, "Carrier Detect": the driving, techno-ish one. A minor, 2 ticks a
row, a row a sixteenth note (about 136 quarter notes a minute), 16 rows a bar,
4 bars a pattern. The chip's rhythm mode (effect 05) gives bass drum, hi-hat
and cymbal on channels 6 to 8."""

from tunelib import Instrument, Tune, bass_root, drums, note, op, shell, voicing

HEADER = """
Carrier Detect - a driving, techno-ish one in A minor: four to the floor on
the chip's own rhythm voices, a rolling offbeat bass, an acid riff whose
brightness the Bn effect sweeps.
Written by music/tunes/tune4_carrier_detect.py; edit there and run it, not here.
Speed F1: 2 ticks a row; a row is a sixteenth note, 16 rows a bar. Effect 05
on row 0 turns on rhythm mode: a note on channel 6 strikes the bass drum, on
7 the hi-hat, on 8 the cymbal.
"""

BAR = 16

tune = Tune("Carrier Detect", HEADER,
            ["acid riff", "arpeggio", "bass", "pad", "pad", "clap", "bass drum", "hi-hat", "cymbal"])

tune.instrument(0, Instrument("acid riff: feedback-rich, its modulator swept by Bn",
                              op(mult=1, eg=1, tl=24, ar=15, dr=5, sl=4, rr=8),
                              op(mult=1, eg=1, tl=0, ar=15, dr=3, sl=3, rr=8), feedback=6))
tune.instrument(1, Instrument("arpeggio: glassy 1:4 pluck",
                              op(mult=4, eg=0, tl=34, ar=15, dr=6, sl=8, rr=7),
                              op(mult=1, eg=0, tl=8, ar=15, dr=5, sl=7, rr=7), feedback=2))
# The bass sits under the riff: 4.5 dB down from the chip's full level.
tune.instrument(2, Instrument("bass: short and round",
                              op(mult=1, eg=0, tl=22, ar=15, dr=6, sl=6, rr=8),
                              op(mult=1, eg=0, tl=6, ar=15, dr=4, sl=5, rr=8), feedback=4))
pad = Instrument("pad: slow swell, vibrato",
                 op(mult=2, eg=1, tl=36, ar=4, dr=2, sl=2, rr=4),
                 op(mult=1, eg=1, vib=1, tl=8, ar=4, dr=1, sl=2, rr=4), feedback=4)
tune.instrument(3, pad)
tune.instrument(4, pad)  # a second chord tone: no detune, which would sour it
# The noise drums' modulator at 7x (not 15x) and partly turned down, and the
# snare's feedback one step short of chaos, so that their noise leans to 5-8
# kHz instead of running flat to the top.
tune.instrument(5, Instrument("clap: noise with a softer edge",
                              op(mult=7, eg=0, tl=7, ar=15, dr=6, sl=15, rr=6),
                              op(mult=4, eg=0, tl=0, ar=14, dr=6, sl=15, rr=6), feedback=6))
# In rhythm mode the bass drum takes both operators of channel 6, the hi-hat
# only channel 7's modulator and the cymbal only channel 8's carrier.
tune.instrument(6, Instrument("bass drum (rhythm mode)",
                              op(mult=0, eg=0, tl=11, ar=15, dr=8, sl=15, rr=8),
                              op(mult=1, eg=0, tl=5, ar=15, dr=7, sl=15, rr=6)))
tune.instrument(7, Instrument("hi-hat (rhythm mode: the modulator)",
                              op(mult=1, eg=0, tl=8, ar=15, dr=8, sl=15, rr=8),
                              op(mult=1, eg=0, tl=63, ar=15, dr=8, sl=15, rr=8), sounding=("modulator",)))
tune.instrument(8, Instrument("cymbal (rhythm mode: the carrier)",
                              op(mult=1, eg=0, tl=63, ar=15, dr=6, sl=15, rr=6),
                              op(mult=1, eg=0, tl=12, ar=15, dr=6, sl=15, rr=6)))

BD, HH, CY, CLAP = note("A1"), note("C6"), note("C6"), note("D4")
# Each section has its own four bars of harmony, all in A minor.

# One bar of the riff, an A pedal that fits Am, Dm, F and G alike.
RIFF = "A4:1 r:1 A5:1 r:1 E5:1 A4:1 r:1 G5:1 r:1 A4:1 r:1 E5:1 r:1 D5:1 C5:1 r:1"
RIFF_HIGH = "A5:1 r:1 A5:1 E5:1 r:1 A5:1 G5:1 r:1 A5:1 r:1 C6:1 r:1 B5:1 r:1 G5:1 E5:1"


def sweep(p, start, end, closed, opened):
    """The acid sweep: modulator level Bn from closed to opened over the rows,
    one step per note."""
    notes = [r for r in range(start, end) if p.cells[r][0] and p.cells[r][0][1] not in (None, "off")]
    for i, row in enumerate(notes):
        level = closed + (opened - closed) * i // max(1, len(notes) - 1)
        p.effect(row, 0, 0xB0 | level)


def section(comment, lead=None, arp=True, pads=True, bass=True, drum_bars=None, sweep_levels=(9, 3),
            lead_text=None, chords=None):
    p = tune.pattern(comment)
    if lead_text:
        end = p.line(0, 0, lead_text)
        assert end == 64, (comment, end)
    elif lead:
        for bar in range(4):
            p.line(0, bar * BAR, lead)
        sweep(p, 0, 64, *sweep_levels)
    for bar, symbol in enumerate(chords):
        at = bar * BAR
        root = bass_root(symbol, 2)
        if root % 12 >= 8:
            root -= 12
        if bass:
            for beat in range(4):
                p.put(at + beat * 4 + 2, 2, root)
                p.put(at + beat * 4 + 3, 2, root + (12 if beat == 3 else 0))
        if arp:
            tones = voicing(symbol, note("A4"), 4)
            for i in range(16):
                p.put(at + i, 1, tones[[0, 1, 2, 3, 2, 1, 2, 3][i % 8]])
        if pads:
            third, seventh = shell(symbol, note("G3"))
            p.put(at, 3, third)
            p.put(at, 4, seventh)
    p.release_at_start([0, 3, 4])
    clap, kick, hat, cymbal = drum_bars
    drums(p, 5, CLAP, clap, {"x": 0, "X": 0, "g": 3})
    drums(p, 6, BD, kick, {"x": None})
    drums(p, 7, HH, hat, {"x": None})
    drums(p, 8, CY, cymbal, {"x": None})
    p.global_effect(0, 0xF1)
    p.global_effect(0, 0x05)
    return p


FOUR = ["x...x...x...x..."]
OFFBEAT_HATS = ["..x...x...x...x."]
BUSY_HATS = ["x.x.xxx.x.x.xxx."]
CLAPS = ["....x.......x..."]
NO = ["................"]

section("intro: kick, hats and the rolling bass", arp=False, pads=False, chords=["Am", "Am", "F", "G"],
        drum_bars=(NO * 2 + CLAPS * 2, FOUR, OFFBEAT_HATS, ["x..............."] + NO * 3))
section("groove: the arpeggio joins", chords=["Am", "F", "C", "G"],
        drum_bars=(CLAPS, FOUR, OFFBEAT_HATS, ["x..............."] + NO * 3))
section("main: the acid riff", lead=RIFF, chords=["Am", "Am", "Dm", "F"],
        drum_bars=(CLAPS * 3 + ["....x.......x.xx"], FOUR, BUSY_HATS, ["x..............."] + NO * 3))
section("breakdown: no kick, the melody over the pads",
        lead_text="E5:8 D5:4 C5:4  A4:16  F5:8 E5:4 C5:4  D5:12 r:4", bass=False,
        drum_bars=(NO * 3 + ["x.x.x.x.XXXXXXXX"], NO, ["..x...x...x...x."], NO),
        chords=["C", "Am", "Dm", "G"])
section("peak: everything, the riff up an octave", lead=RIFF_HIGH, sweep_levels=(8, 1), chords=["F", "G", "Am", "Am"],
        drum_bars=(CLAPS * 3 + ["....x.......xgxx"], FOUR, BUSY_HATS, ["x.x...x...x...x."] + ["..x...x...x...x."] * 3))

tune.orders = [0, 1, 2, 2, 3, 4, 4, 2, 3, 4, 1]

if __name__ == "__main__":
    import os
    tune.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "4-carrier-detect.txt"))
