#!/usr/bin/python3
"""Writes the seed inputs of inflate_fuzzer: a 4-byte little-endian Size
followed by a zlib stream, covering the paths the copy can take."""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "inflate_fuzzer")
os.makedirs(out, exist_ok=True)

text = b"Horalith.App setup package line 0123456789\r\n" * 40
noise = bytes((i * 2654435761 >> 13) & 0xFF for i in range(3000))


def with_dictionary(data):
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY, zdict=b"Horalith")
    return c.compress(data) + c.flush()


seeds = {
    "exact": struct.pack("<i", len(text)) + zlib.compress(text, 9),
    "to_end_zero": struct.pack("<i", 0) + zlib.compress(text, 9),
    "to_end_negative": struct.pack("<i", -1) + zlib.compress(noise, 9),
    "smaller": struct.pack("<i", 100) + zlib.compress(text, 9),
    "larger": struct.pack("<i", len(text) + 1) + zlib.compress(text, 9),
    "stored": struct.pack("<i", len(noise)) + zlib.compress(noise, 0),
    "cut": struct.pack("<i", 0) + zlib.compress(text, 9)[:40],
    "dictionary": struct.pack("<i", 0) + with_dictionary(text),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
