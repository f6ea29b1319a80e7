"""Tune 0, "Pixel Parade": the upbeat anthem. G major, 3 ticks a row, a row an
eighth note (about 182 quarter notes a minute), 8 rows a bar, 8 bars a pattern."""

from tunelib import Instrument, Tune, bass_root, chord, drums, note, op, voicing

HEADER = """
Pixel Parade - an upbeat chiptune anthem in G major.
Written by music/tunes/tune0_pixel_parade.py; edit there and run it, not here.
Speed F2: 3 ticks a row; a row is an eighth note, 8 rows a bar.
"""

BAR = 8

tune = Tune("Pixel Parade", HEADER,
            ["lead", "lead echo", "bass", "arpeggio", "pad", "pad", "kick", "snare", "hi-hat"])

lead = Instrument("lead: 2:1 FM, vibrato",
                  op(mult=2, eg=1, ksl="1.5", tl=27, ar=15, dr=2, sl=1, rr=5),
                  op(mult=1, eg=1, vib=1, tl=4, ar=15, dr=2, sl=2, rr=5), feedback=4)
tune.instrument(0, lead)
tune.instrument(1, lead.with_(name="lead echo: the lead, quieter and a hair sharp", fine=2, car_tl=11))
tune.instrument(2, Instrument("bass: FM pluck",
                              op(mult=1, eg=1, tl=23, ar=15, dr=5, sl=5, rr=8),
                              op(mult=1, eg=1, tl=2, ar=15, dr=3, sl=3, rr=7), feedback=5))
tune.instrument(3, Instrument("arpeggio: short 3:1 pluck",
                              op(mult=3, eg=0, tl=30, ar=15, dr=6, sl=6, rr=6),
                              op(mult=1, eg=0, tl=10, ar=15, dr=5, sl=7, rr=7), feedback=3))
pad = Instrument("pad: soft additive organ",
                 op(mult=1, eg=1, tl=18, ar=12, dr=2, sl=3, rr=5),
                 op(mult=2, eg=1, vib=1, tl=16, ar=11, dr=2, sl=3, rr=5), feedback=1, connection="additive")
tune.instrument(4, pad)
tune.instrument(5, pad)  # a second chord tone: no detune, which would sour it
tune.instrument(6, Instrument("kick: sine thump, fast-falling FM click",
                              op(mult=2, eg=0, tl=10, ar=15, dr=10, sl=15, rr=10),
                              op(mult=1, eg=0, tl=0, ar=15, dr=7, sl=15, rr=7), feedback=2))
# The noise drums' modulator at 7x (not 15x) and partly turned down, and the
# snare's feedback one step short of chaos, so that their noise leans to 5-8
# kHz instead of running flat to the top.
tune.instrument(7, Instrument("snare: feedback noise",
                              op(mult=7, eg=0, tl=7, ar=15, dr=6, sl=15, rr=7),
                              op(mult=2, eg=0, tl=0, ar=15, dr=6, sl=15, rr=6), feedback=6))
tune.instrument(8, Instrument("hi-hat: high noise, short",
                              op(mult=7, eg=0, tl=14, ar=15, dr=8, sl=15, rr=8),
                              op(mult=2, eg=0, tl=0, ar=15, dr=8, sl=15, rr=8), feedback=7))

# The kick tuned to the tonic.
KICK, SNARE, HAT = note("G1"), note("C4"), note("C6")
DRUM_LEVELS = {"K": {"x": 0}, "S": {"x": 0, "g": 4, "a": 2, "b": 3}, "H": {"X": 1, "x": 3}}


def section(comment, chords, lead_line, bass, arp, drum_bars, pads=True, arp_octave="G3"):
    p = tune.pattern(comment)
    end = p.line(0, 0, lead_line)
    assert end == 64, (comment, end)
    # The echo: the same line an eighth later, on the quieter copy of the lead.
    for row in range(63):
        cell = p.cells[row][0]
        if cell is not None:
            p.cells[row + 1][1] = cell
    for bar, symbol in enumerate(chords):
        at = bar * BAR
        root = bass_root(symbol, 2)
        for offset, step in bass:
            p.put(at + offset, 2, root + step)
        tones = voicing(symbol, note(arp_octave), 4)
        for offset, index in arp:
            p.put(at + offset, 3, tones[index])
        if pads:
            # Root and third, G3 to F#4: the roots carry the key.
            root, offsets = chord(symbol)
            low = note("G3") + (root - 7) % 12
            p.put(at, 4, low)
            p.put(at, 5, low + offsets[1])
    p.release_at_start([0, 1, 4, 5])
    kick, snare, hat = drum_bars
    drums(p, 6, KICK, kick, DRUM_LEVELS["K"])
    drums(p, 7, SNARE, snare, DRUM_LEVELS["S"])
    drums(p, 8, HAT, hat, DRUM_LEVELS["H"])
    p.global_effect(0, 0xF2)
    return p


BASS_OCTAVES = [(r, 0 if r % 2 == 0 else 12) for r in range(8)]
BASS_VERSE = [(0, 0), (2, 0), (3, 12), (4, 0), (6, 0), (7, 12)]
BASS_INTRO = [(0, 0), (3, 0), (4, 12), (6, 0), (7, 12)]
BASS_HALF = [(0, 0), (4, 7)]
ARP_UP = [(i, [0, 1, 2, 3, 2, 1, 0, 1][i]) for i in range(8)]
ARP_ROLL = [(i, [0, 1, 2, 1, 3, 2, 1, 2][i]) for i in range(8)]
ARP_SPARSE = [(0, 0), (2, 2), (4, 3), (6, 2)]

section("intro: the fanfare",
        ["G", "Em", "C", "D", "G", "Em", "C", "D"],
        "G4:2 B4:2 D5:2 G5:2  E5:4 B4:2 G4:2  C5:2 E5:2 G5:2 C6:2  A5:4 F#5:2 D5:2 "
        "G5:2 D5:2 B4:2 D5:2  E5:2 G5:2 B5:4  C6:2 B5:2 A5:2 G5:2  F#5:2 A5:2 D5:2 r:2",
        BASS_INTRO, ARP_SPARSE,
        (["x...x..."], ["..x...x."] * 7 + ["..x.x.xx"], ["XxXxXxXx"]), pads=False)

section("verse",
        ["G", "D/F#", "Em", "C", "G", "D", "C", "D"],
        "G4:2 A4:1 B4:1 D5:2 B4:2  A4:3 F#4:1 D4:4  E4:2 G4:1 B4:1 E5:2 D5:2  C5:3 B4:1 G4:4 "
        "G4:2 A4:1 B4:1 D5:2 G5:2  F#5:3 E5:1 D5:4  E5:2 D5:1 C5:1 B4:2 A4:2  A4:4 r:2 D4:1 F#4:1",
        BASS_VERSE, ARP_UP,
        (["x...x..x"], ["..x...x."], ["x.x.x.x."]))

section("verse, second half rising",
        ["G", "D/F#", "Em", "C", "Am", "D", "Em", "D"],
        "G4:2 A4:1 B4:1 D5:2 B4:2  A4:3 F#4:1 D4:4  E4:2 G4:1 B4:1 E5:2 D5:2  C5:2 D5:1 E5:1 G5:4 "
        "A4:2 C5:1 E5:1 A5:2 G5:2  F#5:2 E5:1 D5:1 E5:2 F#5:2  G5:3 F#5:1 E5:2 D5:2  D5:4 r:2 A4:1 B4:1",
        BASS_VERSE, ARP_UP,
        (["x...x..x"], ["..x...x."] * 7 + ["..x.xgxx"], ["x.x.x.x."] * 4 + ["xxx.xxx."] * 4))

section("pre-chorus: the climb",
        ["Am", "Bm", "C", "D", "Am", "Bm", "C", "D"],
        "C5:2 C5:2 E5:2 C5:2  D5:2 D5:2 F#5:2 D5:2  E5:2 E5:2 G5:2 E5:2  F#5:4 A5:4 "
        "E5:2 C5:2 A4:2 C5:2  F#5:2 D5:2 B4:2 D5:2  G5:2 E5:2 C5:2 E5:2  A5:2 G5:2 F#5:2 D5:2",
        BASS_OCTAVES, ARP_ROLL,
        (["x...x..."], ["..x...x."] * 7 + ["..x.bbxx"], ["XxXxXxXx"]))

CHORUS_DRUMS = (["x..xx..."], ["..x...x."] * 7 + ["..x...xx"], ["XxXxXxXx"])

section("chorus",
        ["G", "D", "Em", "C", "G", "D", "C", "G"],
        "B4:2 D5:2 G5:3 F#5:1  E5:2 D5:2 A4:4  B4:2 D5:2 G5:2 A5:2  B5:3 A5:1 G5:4 "
        "B4:2 D5:2 G5:3 F#5:1  E5:2 D5:2 A5:4  G5:2 E5:2 F#5:2 A5:2  G5:6 r:2",
        BASS_OCTAVES, ARP_UP, CHORUS_DRUMS)

section("chorus, the answer",
        ["C", "D", "Bm", "Em", "C", "D", "G", "D"],
        "E5:2 G5:2 C6:3 B5:1  A5:2 F#5:2 D5:4  D5:2 F#5:2 B5:3 A5:1  G5:2 E5:2 B4:4 "
        "C5:2 E5:2 G5:2 C6:2  B5:2 A5:2 F#5:2 D5:2  G5:4 A5:2 B5:2  A5:6 r:2",
        BASS_OCTAVES, ARP_UP, CHORUS_DRUMS)

section("bridge: half time, long notes",
        ["Em", "C", "G", "D", "Em", "C", "Am", "D"],
        "B5:6 A5:1 G5:1  G5:4 E5:4  D5:6 E5:1 F#5:1  A5:4 F#5:4 "
        "G5:4 B5:4  C6:4 B5:2 G5:2  A5:4 E5:4  F#5:6 r:2",
        BASS_HALF, ARP_ROLL,
        (["x......."], ["....x..."], ["x.x.x.x."]))

section("bridge: the build back",
        ["C", "D", "Em", "Em", "C", "D", "D", "D"],
        "E5:2 G5:2 E5:2 G5:2  F#5:2 A5:2 F#5:2 A5:2  G5:2 B5:2 G5:2 B5:2  B5:4 A5:2 G5:2 "
        "E5:4 G5:4  A5:8  ~:6 r:2  D5:2 E5:2 F#5:2 A5:2",
        BASS_OCTAVES, ARP_UP,
        (["x...x..."], ["....x..."] * 4 + ["..x...x."] * 2 + ["x.x.x.x.", "bbbaaaxx"], ["XxXxXxXx"]))

section("coda: a last fanfare (stored, not in the order list)",
        ["G", "C", "G", "D", "G", "C", "D", "G"],
        "G5:2 D5:2 B4:2 D5:2  E5:2 G5:2 C6:4  B5:2 G5:2 D5:2 G5:2  F#5:4 A5:4 "
        "B5:2 G5:2 D5:2 B4:2  C5:2 E5:2 G5:2 C6:2  B5:2 A5:2 F#5:2 A5:2  G5:6 r:2",
        BASS_OCTAVES, ARP_UP, CHORUS_DRUMS)

tune.orders = [0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 4, 5, 4, 5, 6, 7]

if __name__ == "__main__":
    import os
    tune.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "0-pixel-parade.txt"))
