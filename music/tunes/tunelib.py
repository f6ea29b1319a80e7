"""A small helper for writing tunes in the tracker's text notation.

The build compiles the .txt files beside this script, and the scripts
tune0_pixel_parade.py to tune4_carrier_detect.py write them: each describes
its tune musically (chords, lines, grooves) and rewrites its .txt through this module
(python3 music/tunes/tune2_sector_funk.py), so that a change of heart about a
bass line is one edit instead of sixty rows. The script is the tune's source:
the tests run every script and fail when a .txt is not what it writes, so
edit the script, run it, and commit both.
"""

ROWS = 64
CHANNELS = 9

_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]


def note(name):
    """'G4', 'F#5', 'Bb3' -> note number (tracker octave * 12 + semitone)."""
    letter, rest = name[0].upper(), name[1:]
    semi = _SEMITONES[letter]
    if rest[0] == "#":
        semi, rest = semi + 1, rest[1:]
    elif rest[0] == "b":
        semi, rest = semi - 1, rest[1:]
    return int(rest) * 12 + semi


def note_text(n):
    if not 1 <= n <= 96:
        raise ValueError(f"note {n} is outside C#0..C-8")
    return _NAMES[n % 12] + str(n // 12)


def op(mult=1, ksr=0, eg=1, vib=0, am=0, ksl="0", tl=0, ar=15, dr=0, sl=0, rr=0, wave=0):
    return dict(mult=mult, ksr=ksr, eg=eg, vib=vib, am=am, ksl=ksl, tl=tl, ar=ar, dr=dr, sl=sl, rr=rr,
                wave=wave)


class Instrument:
    def __init__(self, name, modulator, carrier, feedback=0, connection="fm", fine=0, sounding=None):
        self.name, self.modulator, self.carrier = name, modulator, carrier
        self.feedback, self.connection, self.fine = feedback, connection, fine
        # The operators heard: the carrier in FM, both when additive; a
        # rhythm-mode hi-hat sounds its modulator alone.
        self.sounding = sounding or (("modulator", "carrier") if connection == "additive" else ("carrier",))

    def with_(self, name=None, fine=None, car_tl=None, mod_tl=None, **_):
        import copy
        other = copy.deepcopy(self)
        if name is not None:
            other.name = name
        if fine is not None:
            other.fine = fine
        if car_tl is not None:
            other.carrier["tl"] = car_tl
        if mod_tl is not None:
            other.modulator["tl"] = mod_tl
        return other


class Pattern:
    def __init__(self, comment=""):
        self.comment = comment
        # cell: None, ("note", number or "off", effect or None), ("inst", number)
        self.cells = [[None] * CHANNELS for _ in range(ROWS)]

    def put(self, row, ch, n, effect=None):
        if not 0 <= row < ROWS:
            raise ValueError(f"row {row} outside the pattern")
        self.cells[row][ch] = ("note", n, effect)

    def off(self, row, ch):
        if row < ROWS:
            self.cells[row][ch] = ("note", "off", None)

    def effect(self, row, ch, effect):
        cell = self.cells[row][ch]
        if cell is None:
            self.cells[row][ch] = ("note", None, effect)
        else:
            self.cells[row][ch] = (cell[0], cell[1], effect)

    def line(self, ch, start, text, level=None, transpose=0, rows_per_unit=1):
        """Lays a line of 'G4:2 A4:1 r:1 ~:2' from row start: a note for its length
        in rows, r a key-off, ~ a hold. level n gives every note the effect Cn."""
        row = start
        for token in text.split():
            name, _, length = token.partition(":")
            length = int(length or 1) * rows_per_unit
            if name == "r":
                self.off(row, ch)
            elif name != "~":
                eff = None
                if "@" in name:
                    name, eff = name.split("@")
                    eff = int(eff, 16)
                elif level is not None:
                    eff = 0xC0 | level
                self.put(row, ch, note(name) + transpose, eff)
            row += length
        return row

    def release_at_start(self, channels):
        """Keys off what the pattern before left sounding on these channels,
        unless the first row plays there anyway."""
        for ch in channels:
            if self.cells[0][ch] is None:
                self.off(0, ch)

    def global_effect(self, row, effect):
        """Puts a whole-song effect (speed, break, rhythm mode) on any free cell of the row."""
        for ch in reversed(range(CHANNELS)):
            if self.cells[row][ch] is None:
                self.cells[row][ch] = ("note", None, effect)
                return
        for ch in reversed(range(CHANNELS)):
            cell = self.cells[row][ch]
            if cell[0] == "note" and cell[2] is None:
                self.cells[row][ch] = ("note", cell[1], effect)
                return
        raise ValueError(f"row {row} has no free cell for effect {effect:02X}")


# Headroom: every sounding operator and every volume effect (An, Cn) stands
# this many level steps of 0.75 dB under what a tune's script writes, so that
# the hotter emulators of other players (about 6 dB above the accurate one)
# still peak under full scale. A multiple of 4, one step of An and Cn.
HEADROOM_STEPS = 4


def _trimmed(effect):
    if effect is not None and effect >> 4 in (0xA, 0xC):
        return (effect & 0xF0) | min(15, (effect & 15) + HEADROOM_STEPS // 4)
    return effect


def _cell_text(cell):
    if cell is None:
        return "... .."
    if cell[0] == "inst":
        return f"I{cell[1]:<5}"
    _, n, eff = cell
    eff = _trimmed(eff)
    text = "..." if n is None else ("===" if n == "off" else note_text(n))
    return text + " " + (".." if eff is None else f"{eff:02X}")


class Tune:
    def __init__(self, title, header, channels):
        self.title, self.header, self.channels = title, header, channels
        self.instruments = {}
        self.patterns = []
        self.orders = []

    def instrument(self, number, inst):
        self.instruments[number] = inst

    def pattern(self, comment=""):
        p = Pattern(comment)
        self.patterns.append(p)
        return p

    def text(self):
        out = []
        for line in self.header.strip("\n").split("\n"):
            out.append(("; " + line).rstrip())
        out.append("")
        out.append(f'title "{self.title}"')
        out.append("")
        out.append("; Channels: " + "; ".join(f"{i} {c}" for i, c in enumerate(self.channels)))
        out.append("")
        for number in sorted(self.instruments):
            inst = self.instruments[number]
            out.append(f'instrument {number} "{inst.name}"')
            for side in ("modulator", "carrier"):
                o = dict(getattr(inst, side))
                if side in inst.sounding:
                    o["tl"] = min(63, o["tl"] + HEADROOM_STEPS)
                fields = " ".join(f"{k}={o[k]}" for k in
                                  ("mult", "ksr", "eg", "vib", "am", "ksl", "tl", "ar", "dr", "sl", "rr",
                                   "wave"))
                out.append(f"  {side:<9} {fields}")
            out.append(f"  feedback={inst.feedback} connection={inst.connection} fine={inst.fine}")
            out.append("")
        for start in range(0, len(self.orders), 20):
            out.append("order " + " ".join(str(o) for o in self.orders[start:start + 20]))
        out.append("")
        header = "   | " + " | ".join(f"{c:<6}" for c in range(CHANNELS))
        for i, p in enumerate(self.patterns):
            out.append(f"pattern {i}" + (f"  ; {p.comment}" if p.comment else ""))
            out.append(";" + header[1:])
            for row in range(ROWS):
                cells = p.cells[row]
                if all(c is None for c in cells):
                    continue
                last = max(ch for ch in range(CHANNELS) if cells[ch] is not None)
                out.append(f"{row:02d} | " + " | ".join(_cell_text(c) for c in cells[:last + 1]).rstrip())
            out.append("")
        return "\n".join(out).rstrip("\n") + "\n"

    def write(self, path):
        with open(path, "w") as f:
            f.write(self.text())


# Chords as semitone offsets from the root.
CHORDS = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
    "sus4": (0, 5, 7), "sus2": (0, 2, 7), "m9": (0, 3, 7, 10, 14), "9": (0, 4, 7, 10, 14),
    "dim": (0, 3, 6), "m7b5": (0, 3, 6, 10), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "add9": (0, 4, 7, 14),
}


def chord(symbol):
    """'Em7' -> (root semitone 0-11, offsets)."""
    root = symbol[0]
    rest = symbol[1:]
    semi = _SEMITONES[root]
    if rest.startswith("#"):
        semi, rest = semi + 1, rest[1:]
    elif rest.startswith("b"):
        semi, rest = semi - 1, rest[1:]
    if "/" in rest:
        rest = rest.split("/")[0]
    return semi % 12, CHORDS[rest]


def voicing(symbol, low, count):
    """The count chord tones closest above note number low, in order."""
    root, offsets = chord(symbol)
    tones = sorted({(root + o) % 12 for o in offsets})
    out, n = [], low
    while len(out) < count:
        if n % 12 in tones:
            out.append(n)
        n += 1
    return out


def shell(symbol, low):
    """The chord's third and seventh (its fifth for a triad), the third the first
    such note at or above note number low, the seventh above it."""
    root, offsets = chord(symbol)
    third = low + (root + offsets[1] - low) % 12
    top = offsets[3] if len(offsets) > 3 else offsets[2]
    seventh = third + (top - offsets[1]) % 12
    return third, seventh


def bass_root(symbol, octave):
    root, _ = chord(symbol)
    if "/" in symbol:
        root = _SEMITONES[symbol.split("/")[1][0]] + (1 if symbol.split("/")[1][1:2] == "#" else 0)
        root -= 1 if symbol.split("/")[1][1:2] == "b" else 0
        root %= 12
    return octave * 12 + root


def drums(p, ch, n, bars, levels, start=0, bar_rows=16):
    """Lays one drum voice: bars is a list of strings, one char per row, repeated
    to fill; levels maps each char to its Cn level (None for no effect)."""
    row = start
    seq = "".join(bars)
    while row < ROWS and seq:
        for ch_ in seq:
            if row >= ROWS:
                break
            if ch_ in levels:
                lv = levels[ch_]
                p.put(row, ch, n, None if lv is None else 0xC0 | lv)
            row += 1


def chord_tone_below(n, symbol, gap=3):
    """The highest tone of the chord at least gap semitones under note number n."""
    root, offsets = chord(symbol)
    tones = {(root + o) % 12 for o in offsets}
    m = n - gap
    while m % 12 not in tones:
        m -= 1
    return m
