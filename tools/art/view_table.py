# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The room's view table (assets/views.toml), as the art generators read it.

The game reads the same file at start-up, so a generator never writes a view's frame or a
hotspot's number of its own: it asks here.
"""
import tomllib
from functools import lru_cache
from pathlib import Path

TABLE = Path(__file__).resolve().parents[2] / "assets" / "views.toml"


@lru_cache(maxsize=None)
def _table():
    with open(TABLE, "rb") as f:
        return tomllib.load(f)


def views():
    """Every view, in the table's order, as a dict of its keys."""
    return _table()["view"]


def view(label):
    for v in views():
        if v["label"] == label:
            return v
    raise KeyError(f"no view {label!r} in {TABLE}")


def frame(label):
    """The view's frame in the scene clip."""
    return view(label)["frame"]


def frames():
    """{label: frame} of every view."""
    return {v["label"]: v["frame"] for v in views()}


def wall_frames(wall):
    """{label: frame} of the views one wall's generator draws, the overview first."""
    return {v["label"]: v["frame"] for v in views() if v["wall"] == wall}


def row():
    """The overview views from left to right."""
    return list(_table()["row"])


def hotspots(wall=None):
    """The hotspots, or those drawn on one overview view: dicts of number, view, target, disarmed_by."""
    return [h for h in _table()["hotspot"] if wall is None or h["view"] == wall]


def hotspot_numbers(wall):
    return [h["number"] for h in hotspots(wall)]
