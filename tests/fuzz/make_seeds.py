#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (corpus/<name>/seed_*). Inputs found by the
fuzzers are added beside them under their content hash."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def record(path_only=0, new_folder=0, is_default=0, inherit=1, no_archive=0, only=b"", excl=b"",
           compression=9, tag=b""):
    def short(text, n):
        return bytes([len(text)]) + text.ljust(n, b"\0")[:n]
    rec = bytes([path_only, new_folder, is_default, inherit, no_archive]) + short(only, 38) + \
        short(excl, 38) + bytes([compression]) + short(tag, 15)
    assert len(rec) == 100
    return rec


def node(caption, level, children=(), data=None, image=0, selected=0, size=None):
    data = record() if data is None else data
    size = len(data) if size is None else size
    out = struct.pack("<i", len(caption)) + caption + struct.pack("<iiiii", level, image, -1, selected, size)
    if size > 0:
        out += data
    out += struct.pack("<i", len(children))
    return out + b"".join(children)


def tree(*top):
    return struct.pack("<i", len(top)) + b"".join(top)


GUID = b"{6F1C2A3B-0D4E-4F5A-8B9C-0A1B2C3D4E5F}"
default = node(b"Standardeinstellungen", 0, data=record(new_folder=1, is_default=1, compression=10),
               image=2, selected=2)

settings = {
    "default_only": tree(default),
    "empty": tree(),
    "nested": tree(node(b"/", 0, [node(b"home", 1, [
        node(b"anna", 2, [node(b"Fotos 2026", 3, data=record(tag=b"00.zip", only=GUID))],
             data=record(path_only=1, inherit=0)),
        node(b"\xff\xfename", 2, data=record(no_archive=1, excl=GUID, tag=b"01.zip"))],
        data=record(path_only=1))], data=record(path_only=1)), default),
    "windows_roots": tree(node(b"C:\\", 0, [node(b"Daten", 1, data=record(tag=b"07.zip"))]),
                          node(b"\\\\srv\\", 0, [node(b"share", 1)]), default),
    "no_data": tree(node(b"/", 0, [node(b"tmp", 1, size=-1, data=b"")], size=-1, data=b"")),
    "short_and_long_data": tree(node(b"/", 0, [node(b"a", 1, data=b"\1" * 7, size=7),
                                               node(b"b", 1, data=b"\2" * 140, size=140)])),
    "bad_lengths": tree(node(b"/", 0, data=record(tag=b"x" * 15)[:84] + b"\xff" + b"y" * 15)),
    "negative_level_child": tree(node(b"/", 0, [node(b"x", -3)])),
    "truncated": tree(default)[:77],
    "huge_count": struct.pack("<i", 0x7FFFFFFF) + default,
    "huge_caption": struct.pack("<ii", 1, 0x7FFFFFF0) + b"abc",
    "deep": struct.pack("<i", 1) + b"".join(
        struct.pack("<i", 1) + b"d" + struct.pack("<iiiiii", 1, 0, -1, 0, -1, 1) for _ in range(300)),
}

ini = {
    "example": b"[SingleUser]\r\nTargetPath=/srv/Backup/QIBSave/\r\nExtractPath=/home/anna/W\r\n"
               b"Password=\r\nLastUpdate=07.12.2026 00:41:24\r\n",
    "two_configs": b"[SingleUser]\r\nTargetPath=/a/\r\n\r\n[Max Muster (alt)]\r\nPassword=fjE=\r\n"
                   b"LastUpdate=-1\r\n",
    "odd_lines": b"; comment\nno equals\n[ spaced ] trailing\n key = \"quoted\" \nPassword=abc\n"
                 b"LastUpdate=kein Datum\n[spaced]\nTargetPath='x'\n[unclosed\r\n=\r\n[]\nx=\xff\xfe",
    "lone_cr": b"[a]\rTargetPath=/x/\r[b]\r\n\r\n\r",
    "empty": b"",
}

rules = {
    "example": b"1\r\nAlle Dateien mit der Endung BAK und TMP\r\n" + GUID + b"\r\n*.BAK;*.TMP\r\n",
    "zero": b"0\r\n",
    "lf_only": b"2\nOffice\n" + GUID + b"\n*.doc;*.xls\n Temp \n{00000000-0000-0000-0000-000000000000}\n;~*.*;;\n",
    "too_many": b"51\r\n" + b"".join(b"R%d\r\n{%08X-0000-0000-0000-000000000000}\r\n*.%d\r\n" % (i, i, i)
                                     for i in range(51)),
    "count_too_high": b"3\r\nA\r\n" + GUID + b"\r\n*.a\r\n",
    "not_a_number": b"eins\r\nA\r\n" + GUID + b"\r\n*.a\r\n",
    "negative": b"-1\r\n",
    "duplicate_guid": b"2\r\nA\r\n" + GUID + b"\r\n*.a\r\nB\r\n" + GUID + b"\r\n*.b\r\n",
}

password = {
    "empty": b"",
    "one_char": b"fg==",
    "fifteen": b"MTIzNDU2Nzg5MDEyMzQ1",
    "bad_length": b"abc",
    "bad_char": b"ab$=",
    "padding_only": b"====",
    "inner_padding": b"ab==cd==",
    "raw_bytes": b"\x00\xff\x80 geheim",
}

update_reply = {
    "update": b'UPDATE|1.0.0.7|"http://127.0.0.1/qib.exe"|"Neue Version mit ""Zitat"""|Zeile zwei',
    "noupdate": b"NOUPDATE",
    "info_words": b"  Wartung heute | ab 20 Uhr |",
    "empty": b"",
    "nul": b"UPDATE|1\x00|x",
    "pipes": b'||||"|"||',
    "unclosed": b'"offen | noch',
    "controls": b"\x01\x02UPDATE\t|\r\n2.0|\x1f",
}

for name, seeds in (("settings_file_fuzz", settings), ("user_ini_fuzz", ini),
                    ("rules_file_fuzz", rules), ("password_fuzz", password),
                    ("update_reply_fuzz", update_reply)):
    folder = os.path.join(HERE, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for seed, content in seeds.items():
        with open(os.path.join(folder, "seed_" + seed), "wb") as f:
            f.write(content)
sys.exit(0)
