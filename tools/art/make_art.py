#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The art program: runs its parts, each of which draws some of assets/art and writes the
timelines that show it (docs/assets.md has the table of which part draws which view).

    python3 tools/art/make_art.py                 every part
    python3 tools/art/make_art.py wall_f1 ui_bar  only those parts
    python3 tools/art/make_art.py --out DIR       into DIR/assets/... and DIR/server/data instead
                                                  of the repository (the regeneration test does)
    python3 tools/art/make_art.py --check         every part into a temporary folder, then fails
                                                  naming each file that differs from the repository's

Each part is a script of its own (python3 tools/art/wall_f1.py runs just that one); they share
common.py and palette.py, and read the views and hotspots from assets/views.toml. The parts
write nothing another one reads, so they run side by side.
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]

PARTS = {
    "ui_items": "the 25 items (items.svg, items.toml) and the inventory bar (ui_bar.svg)",
    "ui_scene": "the scene clip and what it draws over the views (scene.toml, ui_scene.svg, ui_panels.svg)",
    "ui_shell": "the screens, their buttons and overlays (screens.svg, ui_buttons.svg, ui_shell.svg, runtime.svg, "
                "shell.toml, runtime.toml, root.toml)",
    "wall_main": "the front wall \"main\" and its close-ups (view_main.toml)",
    "wall_f1": "the left wall \"f1\" and its close-ups (view_f1.toml)",
    "wall_f2": "the right wall \"f2\" and its close-ups (view_f2.toml)",
    "wall_f3": "the back wall \"f3\", its close-ups and the two box close-ups (view_f3.toml)",
    "catalogue_pictures": "the more-games catalogue of keyhole-server (server/data/catalogue.toml, pictures/)",
}

# What the parts write, as folders of the repository: the regeneration check compares these.
OUTPUTS = ["assets/art", "assets/clips", "server/data"]


def run(parts, out=None):
    """Runs the parts side by side; returns [(part, error text)] of those that failed."""
    env = dict(os.environ)
    if out is not None:
        env["KEYHOLE_ART_OUT"] = str(out)

    def one(part):
        p = subprocess.run([sys.executable, str(HERE / f"{part}.py")], env=env, capture_output=True, text=True)
        return part, p.returncode, p.stdout + p.stderr

    with ThreadPoolExecutor(max_workers=min(len(parts), os.cpu_count() or 1) or 1) as pool:
        results = list(pool.map(one, parts))
    return [(part, text) for part, rc, text in results if rc != 0]


def differences(out):
    """Every file of OUTPUTS that the fresh tree in out and the repository do not hold alike: each
    of those folders holds generated files only."""
    found = []
    for folder in OUTPUTS:
        fresh, kept = out / folder, ROOT / folder
        made = {p.relative_to(fresh) for p in fresh.rglob("*") if p.is_file()}
        have = {p.relative_to(kept) for p in kept.rglob("*") if p.is_file()}
        for rel in sorted(made | have):
            if rel not in have:
                found.append(f"{folder}/{rel}: written by the generators, not in the repository")
            elif rel not in made:
                found.append(f"{folder}/{rel}: in the repository, but no generator writes it")
            elif not filecmp.cmp(fresh / rel, kept / rel, shallow=False):
                found.append(f"{folder}/{rel}: differs from what the generators write")
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("parts", nargs="*", metavar="PART", help="the parts to run (default: all): " + ", ".join(PARTS))
    ap.add_argument("--out", type=Path, help="write into this folder instead of the repository")
    ap.add_argument("--check", action="store_true", help="run every part into a temporary folder and compare")
    args = ap.parse_args()
    unknown = [p for p in args.parts if p not in PARTS]
    if unknown:
        ap.error(f"no part {', '.join(unknown)}; the parts are {', '.join(PARTS)}")
    parts = args.parts or list(PARTS)
    if args.check:
        if args.parts or args.out:
            ap.error("--check runs every part into a folder of its own")
        with tempfile.TemporaryDirectory(prefix="keyhole-art-") as tmp:
            failed = run(parts, Path(tmp))
            for part, text in failed:
                print(f"{part} failed:\n{text}", file=sys.stderr)
            if failed:
                return 1
            found = differences(Path(tmp))
        for line in found:
            print(line, file=sys.stderr)
        if found:
            print("run python3 tools/art/make_art.py and commit what it writes, or fix the script", file=sys.stderr)
            return 1
        print(f"{len(parts)} parts write exactly the committed art, timelines and catalogue")
        return 0
    failed = run(parts, args.out)
    for part, text in failed:
        print(f"{part} failed:\n{text}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
