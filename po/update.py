#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Gathers the game's English texts into po/keyhole.pot and merges them into every language's .po.

The texts are the text fields of the timelines (assets/clips/*.toml, written by tools/art/), the
strings the code passes to tr() or marks with N_(), and the desktop entry's and AppStream
metainfo's names, summaries and descriptions. Run it after changing any of them, then translate
what msgmerge marks new or fuzzy.

    python3 po/update.py           # rewrite keyhole.pot, merge into po/*.po
    python3 po/update.py --check   # exit 1 if keyhole.pot is not what the sources give
"""
import re
import subprocess
import sys
import tempfile
import tomllib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
PO = ROOT / "po"
CODE_DIRS = ["app", "runtime", "shell", "scene", "online", "inventory", "puzzles", "state"]
DESKTOP = ROOT / "data" / "example.keyhole.Keyhole.desktop"
METAINFO = ROOT / "data" / "example.keyhole.Keyhole.metainfo.xml"


def translatable(s):
    # digits, times and one-letter glyphs read the same in every language
    return len(s) > 1 and any(c.isalpha() for c in s)


def po_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def timeline_texts():
    """[(text, "file:line"), ...] in file order."""
    out = []
    for path in sorted((ROOT / "assets" / "clips").glob("*.toml")):
        lines = path.read_text().splitlines()
        doc = tomllib.loads("\n".join(lines))
        texts = set()
        for sym in doc.get("symbol", {}).values():
            for child in sym.get("child", []):
                if isinstance(child.get("text"), str) and translatable(child["text"]):
                    texts.add(child["text"])
        for n, line in enumerate(lines, 1):
            m = re.match(r'text = (".*")$', line)
            if m:
                s = tomllib.loads(f"v = {m.group(1)}")["v"]
                if s in texts:
                    out.append((s, f"{path.relative_to(ROOT)}:{n}"))
    return out


def xgettext(args, files):
    with tempfile.NamedTemporaryFile(suffix=".pot") as f:
        subprocess.run(["xgettext", "--from-code=UTF-8", "--omit-header", "--sort-by-file", "-o", f.name, *args,
                        *[str(p.relative_to(ROOT)) for p in files]], cwd=ROOT, check=True)
        return Path(f.name).read_text() if Path(f.name).exists() else ""


def pot_text():
    head = ('# The English texts of Keyhole, gathered by po/update.py; do not edit.\n'
            'msgid ""\nmsgstr ""\n"Project-Id-Version: keyhole\\n"\n"MIME-Version: 1.0\\n"\n'
            '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n\n')
    entries, refs = [], {}
    for s, ref in timeline_texts():
        if s not in refs:
            entries.append(s)
        refs.setdefault(s, []).append(ref)
    body = "".join(f"#: {' '.join(refs[s])}\nmsgid {po_string(s)}\nmsgstr \"\"\n\n" for s in entries)
    code = sorted(p for d in CODE_DIRS for p in (ROOT / d).glob("*.[ch]*") if p.suffix in (".cpp", ".h"))
    body += xgettext(["--language=C++", "--keyword=tr", "--keyword=N_"], code)
    body += xgettext(["--language=Desktop"], [DESKTOP])
    body += xgettext([], [METAINFO])
    # One entry per text: msguniq joins the references of a text found in several places.
    with tempfile.NamedTemporaryFile("w", suffix=".pot") as f:
        f.write(head + body)
        f.flush()
        out = subprocess.run(["msguniq", "--no-wrap", "--to-code=UTF-8", f.name], check=True, capture_output=True, text=True)
    return out.stdout


def msgids(text):
    return re.findall(r'^msgid (".*")$', text, re.M)


def main():
    pot = pot_text()
    target = PO / "keyhole.pot"
    if "--check" in sys.argv:
        if not target.exists() or msgids(target.read_text()) != msgids(pot):
            print("po/keyhole.pot is out of date: run python3 po/update.py and translate what is new")
            return 1
        return 0
    target.write_text(pot)
    for po in sorted(PO.glob("*.po")):
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", str(po), str(target)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
