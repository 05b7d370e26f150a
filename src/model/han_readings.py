#!/usr/bin/env python3
"""Writes the table of Mandarin readings that finding items by typing uses, as C++ source.

han_readings.py READINGS OUTPUT NAME: READINGS is Unihan_Readings.txt from Unicode's Han database
(compressed with bzip2 when its name ends in .bz2); OUTPUT is the C++ file written, defining the
HanReadingTable NAME (model/han_readings.h) for every code point the database gives a Mandarin
reading: the basic block, every extension (A, B and later), the compatibility ideographs that have
readings of their own, and 〇 (the other compatibility ideographs are read as the unified ones
they stand for: finding composes every text first). Each character gets every reading the
database gives it
in kMandarin, kHanyuPinlu, kTGHZ2013 and kXHC1983, in that order, without tone marks, with
u-umlaut written v, each once. Those are the readings of modern usage, and simplified characters
often have no kHanyuPinyin entry (乐 is yue only in them). kHanyuPinyin, the historical
dictionary's readings, is read only for characters that neither modern dictionary lists: for
the common ones it adds readings nobody types (有 as wei), which would find the wrong items.
"""
import bz2
import sys
import unicodedata

FIELDS = ["kMandarin", "kHanyuPinlu", "kTGHZ2013", "kXHC1983", "kHanyuPinyin"]
MODERN = {"kTGHZ2013", "kXHC1983"}
# Readings the database gives only from a later version than some systems ship: 〇 (ideographic
# number zero) has líng from Unicode 15.1. Used only where the database read has none.
SUPPLEMENT = {0x3007: ["ling"]}
# Code points per page of the table: a page without readings costs one entry of the page index.
PAGE = 64


def toneless(reading):
    """lǜ -> lv, zhōng -> zhong, ê -> e; None for anything that is not then plain a-z."""
    text = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    text = "".join(c for c in text if not unicodedata.combining(c))
    return text if text and all("a" <= c <= "z" for c in text) else None


def field_readings(value):
    """The readings of one field's value: space-separated entries, each perhaps with a
    dictionary position before a colon ("10028.100:zhōng,zhòng") or a frequency after
    ("lè(283)"), holding one or more readings separated by commas."""
    for entry in value.split():
        entry = entry.rpartition(":")[2].split("(")[0]
        yield from entry.split(",")


def read_readings(path):
    opener = bz2.open if path.endswith(".bz2") else open
    fields = {}  # code point -> field -> value
    with opener(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            cp = int(code[2:], 16)
            if field in FIELDS:
                fields.setdefault(cp, {})[field] = value
    readings = {}
    for cp, values in fields.items():
        seen = []
        historical = MODERN.isdisjoint(values)
        for field in FIELDS:
            if field == "kHanyuPinyin" and not historical:
                continue
            for reading in field_readings(values.get(field, "")):
                plain = toneless(reading)
                if plain and plain not in seen:
                    seen.append(plain)
        if seen:
            readings[cp] = seen
    for cp, found in SUPPLEMENT.items():
        readings.setdefault(cp, found)
    return readings


def table_source(readings, name):
    syllables = sorted({s for found in readings.values() for s in found})
    syllable_id = {s: n for n, s in enumerate(syllables)}
    sets = [()]  # set 0: no reading
    set_id = {(): 0}
    # The sets of each page of PAGE code points up to the last with a reading; pages alike (above
    # all the empty ones) are stored once, the empty one first.
    last = max(readings)
    pages = [(0,) * PAGE]
    page_id = {pages[0]: 0}
    page_index = []
    for start in range(0, last + 1, PAGE):
        page = []
        for cp in range(start, start + PAGE):
            key = tuple(syllable_id[s] for s in readings.get(cp, []))
            if key not in set_id:
                set_id[key] = len(sets)
                sets.append(key)
            page.append(set_id[key])
        page = tuple(page)
        if page not in page_id:
            page_id[page] = len(pages)
            pages.append(page)
        page_index.append(page_id[page])
    char_sets = [n for page in pages for n in page]
    set_starts = [0]
    for found in sets:
        set_starts.append(set_starts[-1] + len(found))
    syllable_starts = [0]
    for s in syllables:
        syllable_starts.append(syllable_starts[-1] + len(s))
    if max(set_starts[-1], syllable_starts[-1], len(sets), len(pages)) > 0xFFFF:
        sys.exit("han_readings.py: the table outgrows its 16-bit indices")

    def numbers(values):
        rows = [", ".join(str(v) for v in values[n:n + 16]) for n in range(0, len(values), 16)]
        return "{\n    " + ",\n    ".join(rows) + "}"

    arrays = [
        ("std::uint16_t", "kPages", numbers(page_index)),
        ("std::uint16_t", "kCharSets", numbers(char_sets)),
        ("std::uint16_t", "kSetStarts", numbers(set_starts)),
        ("std::uint16_t", "kSetSyllables", numbers([n for found in sets for n in found])),
        ("std::uint16_t", "kSyllableStarts", numbers(syllable_starts)),
        ("char", "kSyllableText", '"' + "".join(syllables) + '"'),
    ]
    out = ["// Generated by src/model/han_readings.py from Unicode's Han database; not edited.",
           '#include "model/han_readings.h"', "", "namespace tessarin {", "",
           f"static_assert(kHanPage == {PAGE});", "", "namespace {", ""]
    for kind, array, body in arrays:
        out += [f"constexpr {kind} {array}[] = {body};", ""]
    out += ["}  // namespace", "",
            f"extern const HanReadingTable {name};",
            f"const HanReadingTable {name} = {{",
            f"    {last:#x}, kPages, kCharSets, kSetStarts, kSetSyllables, kSyllableStarts,",
            "    kSyllableText,",
            "    sizeof kPages + sizeof kCharSets + sizeof kSetStarts + sizeof kSetSyllables +",
            "        sizeof kSyllableStarts + sizeof kSyllableText};", "",
            "}  // namespace tessarin", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: han_readings.py READINGS OUTPUT NAME")
    source, output, name = sys.argv[1:]
    text = table_source(read_readings(source), name)
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


main()
