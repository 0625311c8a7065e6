#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
"""The Japanese texts that other programs lay out: the manual page as man renders it in a
wide and in a narrow terminal, and the AppStream metainfo as software centres show it.
Japanese has no spaces between words, so a blank between two Japanese characters is always
a fault (two source lines joined with a space), and so is any warning while rendering, a
line wider than the terminal, or Japanese right beside a Latin word or a digit (the texts
keep a blank there). With groff's Japanese macros (what man loads for a page in a ja
folder), which may break between any two kana or kanji, no line may end on an opening
bracket, nor a number stand at a line's end with its counter on the next. In the
metainfo and the desktop entry a number and its counter are held by a no-break space.
    japanese_text_test.py SOURCE_DIR
Exits 77 (skipped) when man is not installed."""

import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# Kana, CJK ideographs, and the full-width forms and punctuation that Japanese text uses.
JAPANESE = "\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff01-\uff60\u2460-\u24ff"
BLANK_INSIDE = re.compile(f"[{JAPANESE}][ \t\u00a0]+[{JAPANESE}]")
# Kana or a kanji right beside a Latin letter or digit: the texts put a blank between them.
KANA_KANJI = "\u3040-\u30ff\u4e00-\u9fff"
NO_BLANK_BESIDE = re.compile(f"[{KANA_KANJI}][A-Za-z0-9]|[A-Za-z0-9][{KANA_KANJI}]")
# Names spelt as their owners spell them, without that blank: the lottery's own name, as
# people search for it.
PROPER_NAMES = re.compile("ロト6(?![0-9])")
# Counters that must stay on the line of their number.
COUNTER = "(?:つ|回|行|個|種類|列目|行目|バイト|秒|桁|ページ|KB|MB)"
SPLIT_COUNTER = re.compile(f"[0-9] {COUNTER}")
# Particles that must stay on the line of the ASCII word before them (「Linux で」).
PARTICLE = "(?:では|で|は|を|に|が|の|と|も|へ|や|から|まで|より)"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"

failures = []


def check_text(where, text):
    for number, line in enumerate(text.splitlines(), 1):
        for match in BLANK_INSIDE.finditer(line):
            failures.append(f"{where}, line {number}: blank in 「{match.group()}」: {line.strip()}")
        for match in NO_BLANK_BESIDE.finditer(PROPER_NAMES.sub("ロト", line)):
            failures.append(f"{where}, line {number}: no blank in 「{match.group()}」: {line.strip()}")


def check_man_page(page):
    environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    for width in (120, 60):
        environment["MANWIDTH"] = str(width)
        rendered = subprocess.run(["man", "--warnings", "-l", page], env=environment,
                                  capture_output=True, text=True, check=False)
        where = f"man page at {width} columns"
        if rendered.returncode != 0 or rendered.stderr.strip():
            failures.append(f"{where}: {rendered.stderr.strip() or rendered.returncode}")
        too_wide = [line for line in rendered.stdout.splitlines() if display_width(line) > width]
        for line in too_wide:
            failures.append(f"{where}: wider than the terminal: {line.strip()}")
        check_text(where, rendered.stdout)


def check_japanese_breaks(page):
    # What man does for a page in a ja folder: preconv, then groff with -mja; at every width
    # of a terminal, as a line breaks elsewhere at each.
    for width in range(40, 121):
        source = subprocess.run(["preconv", page], capture_output=True, check=True).stdout
        rendered = subprocess.run(
            ["groff", "-mja", "-man", "-Tutf8", "-P-cbou", f"-rLL={width}n", "-rIN=7n"],
            input=source, capture_output=True, check=False, timeout=60)
        lines = rendered.stdout.decode("utf-8").splitlines()
        where = f"man page with groff's Japanese macros at {width} columns"
        for number, line in enumerate(lines, 1):
            if line.rstrip().endswith(("（", "「")):
                failures.append(f"{where}, line {number}: ends on a bracket: {line.strip()}")
            following = lines[number] if number < len(lines) else ""
            if re.search("[0-9]$", line.rstrip()) and re.match(f"\\s*{COUNTER}", following):
                failures.append(f"{where}, line {number}: number split from its counter: "
                                f"{line.strip()} / {following.strip()}")
            if re.search("[A-Za-z0-9_]$", line.rstrip()) and re.match(f"\\s*{PARTICLE}", following):
                failures.append(f"{where}, line {number}: a word split from its particle: "
                                f"{line.strip()} / {following.strip()}")


def check_counters(where, text):
    for match in SPLIT_COUNTER.finditer(text):
        failures.append(f"{where}: number split from its counter in 「{match.group()}」")


def display_width(line):
    return sum(2 if re.match(f"[{JAPANESE}]", ch) else 1 for ch in line)


def check_metainfo(path):
    # AppStream joins the lines of an element with one space each, as libappstream does.
    root = ET.parse(path).getroot()
    japanese = {}
    for element in root.iter():
        if element.get(XML_LANG) == "ja":
            # Only ASCII blanks: a no-break space is kept, as AppStream keeps it.
            text = " ".join(re.split("[ \t\r\n]+", "".join(element.itertext()).strip()))
            japanese.setdefault(element.tag, []).append(text)
            check_text(f"metainfo <{element.tag} xml:lang=\"ja\">", text)
            check_counters(f"metainfo <{element.tag} xml:lang=\"ja\">", text)
    return japanese


def check_desktop_entry(path, summary):
    with open(path, encoding="utf-8") as entry:
        keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
    for key in ("GenericName[ja]", "Comment[ja]", "Keywords[ja]"):
        check_text(f"desktop entry {key}", keys.get(key, ""))
        check_counters(f"desktop entry {key}", keys.get(key, ""))
    if summary and keys.get("Comment[ja]") != summary:
        failures.append(f"desktop entry Comment[ja] 「{keys.get('Comment[ja]')}」 is not the "
                        f"metainfo summary 「{summary}」")


def main():
    source = sys.argv[1]
    if shutil.which("man") is None:
        print("skipped: man is not installed")
        return 77
    check_man_page(os.path.join(source, "packaging/man/ja/pikodane.1"))
    if shutil.which("groff") and shutil.which("preconv"):
        check_japanese_breaks(os.path.join(source, "packaging/man/ja/pikodane.1"))
    japanese = check_metainfo(os.path.join(source, "packaging/pikodane.metainfo.xml.in"))
    check_desktop_entry(os.path.join(source, "packaging/pikodane.desktop"),
                        (japanese.get("summary") or [""])[0])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
