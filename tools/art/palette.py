"""The room's palette (docs/room.md) and the asset folders, shared by every art generator."""
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ART = ROOT / "assets" / "art"
CLIPS = ROOT / "assets" / "clips"

WALL = ("#3e6a6c", "#335a5c", "#284a4c")
WAINSCOT = "#2a4446"
WOOD = ("#a8714a", "#8a5a3b", "#6b4329", "#4e301d")
BRASS = ("#e2c275", "#c9a24a", "#9c7a2e")
CREAM = ("#f4ead3", "#e6d7b5")
PLUM = ("#6e4a6b", "#55385a")
INK = "#1f2a2b"
ACCENT = "#ff8a3d"
GLOW = "#ffb070"
