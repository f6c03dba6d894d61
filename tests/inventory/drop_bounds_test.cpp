// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Every drop target reports the box of what it draws: drops test boxes, so a box wider than the
// drawing (a clip path's whole picture) would take items dropped on the bare wall beside it.
#include <librsvg/rsvg.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/draw_walk.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::DisplayObject;
using kh::Rect;

struct TargetRow {
  const char* name;
  const char* view;
  const char* target;  // below the scene
  std::vector<const char*> before;  // flags true before the view is shown
};

class DropBounds : public kh::test::GameFixture, public ::testing::WithParamInterface<TargetRow> {
 protected:
  // The box of the pixels an object draws in the window, rendered here straight from the SVG
  // through each drawing's matrix, so the art library's own measuring is not what is checked.
  Rect drawnBox(const DisplayObject& o) {
    constexpr int kMargin = 400;  // drawings may reach beyond the window
    const int w = stage().width() + 2 * kMargin, h = stage().height() + 2 * kMargin;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surf);
    std::vector<kh::DrawRecord> records;
    kh::collectDrawRecords(o, o.parent() ? o.parent()->globalMatrix() : kh::Matrix{}, records);
    // Alpha does not matter: a hit area drawn nearly transparent is still what it draws.
    for (auto& r : records) {
      if (r.kind != kh::DrawRecord::Kind::Shape) continue;
      std::string ref = game_->art().name(r.art);
      auto hash = ref.find('#');
      std::string file = std::string(KEYHOLE_ASSETS_DIR) + "/art/" + ref.substr(0, hash);
      std::string id = hash == std::string::npos ? "" : ref.substr(hash);
      GError* err = nullptr;
      RsvgHandle* svg = rsvg_handle_new_from_file(file.c_str(), &err);
      if (err) g_error_free(err);
      if (!svg) {
        ADD_FAILURE() << "cannot read " << file;
        continue;
      }
      gboolean hasW, hasH, hasVb;
      RsvgLength lw, lh;
      RsvgRectangle vb;
      rsvg_handle_get_intrinsic_dimensions(svg, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
      RsvgRectangle page{0, 0, hasVb ? vb.width : 1280, hasVb ? vb.height : 720};
      cairo_matrix_t m{r.matrix.a, r.matrix.b, r.matrix.c, r.matrix.d, r.matrix.tx + kMargin, r.matrix.ty + kMargin};
      cairo_save(cr);
      cairo_set_matrix(cr, &m);
      rsvg_handle_render_layer(svg, cr, id.empty() ? nullptr : id.c_str(), &page, nullptr);
      cairo_restore(cr);
      g_object_unref(svg);
    }
    cairo_surface_flush(surf);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride));
      for (int x = 0; x < w; ++x)
        if (row[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
    if (x1 < 0) return {};
    return {double(x0 - kMargin), double(y0 - kMargin), double(x1 - x0 + 1), double(y1 - y0 + 1)};
  }
};

TEST_P(DropBounds, ReportedBoxIsTheBoxOfTheDrawnPixels) {
  const TargetRow& r = GetParam();
  enterGame();
  for (auto f : r.before) MyVar().flag(f) = true;
  play(std::string("show ") + r.view + "\nwait 100\n");
  DisplayObject* o = find(std::string("gameAll.games.") + r.target);
  ASSERT_NE(o, nullptr) << r.target;
  Rect reported = o->bounds(nullptr), drawn = drawnBox(*o);
  ASSERT_FALSE(drawn.empty()) << r.target << " draws nothing";
  SCOPED_TRACE(std::string(r.target) + " reports " + std::to_string(reported.x) + "," + std::to_string(reported.y) + " " +
               std::to_string(reported.w) + "x" + std::to_string(reported.h) + ", draws " + std::to_string(drawn.x) + "," +
               std::to_string(drawn.y) + " " + std::to_string(drawn.w) + "x" + std::to_string(drawn.h));
  constexpr double kSlack = 2;  // antialiased edges and the measuring raster's pixel grid
  EXPECT_NEAR(reported.x, drawn.x, kSlack);
  EXPECT_NEAR(reported.y, drawn.y, kSlack);
  EXPECT_NEAR(reported.right(), drawn.right(), kSlack);
  EXPECT_NEAR(reported.bottom(), drawn.bottom(), kSlack);
}

// The targets of the drop rules of every view, in the states in which they take drops, and the
// close button of the box close-up, whose picture is clipped from a larger one.
INSTANTIATE_TEST_SUITE_P(
    Views, DropBounds,
    ::testing::Values(TargetRow{"dollDoor", "f9", "dollDoor", {}},
                      TargetRow{"box1Hit", "f15", "boxWin.b1.bHit", {}},
                      TargetRow{"box1Window", "f15", "boxWin.b1.bWin", {"box1_Hitted"}},
                      TargetRow{"closeButton", "f15", "closebtn", {}},
                      TargetRow{"box2Hit", "f18", "box2Win.b2Hit", {}},
                      TargetRow{"iconHole1", "f25", "btnDoor.btn1.ht1", {"btnClue"}},
                      TargetRow{"iconHole2", "f25", "btnDoor.btn1.ht2", {"btnClue"}},
                      TargetRow{"iconHole3", "f25", "btnDoor.btn1.ht3", {"btnClue"}},
                      TargetRow{"iconHole4", "f25", "btnDoor.btn1.ht4", {"btnClue"}},
                      TargetRow{"iconHole5", "f25", "btnDoor.btn1.ht5", {"btnClue"}},
                      TargetRow{"butterflyBoard", "f30", "btrflyDoor", {}},
                      TargetRow{"pieceHit", "f35", "pieceDoor.pieceHit", {}},
                      TargetRow{"keyHit", "f35", "pieceDoor.keyHit", {"pieces", "animEnd"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
