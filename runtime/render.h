// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Draws the display tree with an SDL_Renderer: into a window, or headless into a surface. Art is
// rasterized at the scale it is shown (the window's own scale exactly, other scales bucketed, so
// a growing item is not rasterized every frame) and kept within a memory bound that grows with
// the window: as textures on a GPU, and as the workers' own premultiplied pixels when the
// picture is made on the CPU, composited by pixman (runtime/compositor.h) instead of SDL.
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "runtime/compositor.h"
#include "runtime/draw_walk.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"
#include "runtime/text_layout.h"

namespace kh {

class ArtLibrary;
class Stage;
class Clip;
class DisplayObject;
struct Raster;

class Fonts {
 public:
  explicit Fonts(std::filesystem::path dir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool ok(std::string& error);
  TTF_Font* get(int pixelSize, bool bold, bool serif = false, bool italic = false);
  // The font files of assets/fonts that text fields draw with.
  static const std::vector<std::string>& files();

 private:
  std::filesystem::path dir_;
  std::map<std::tuple<int, bool, bool, bool>, TTF_Font*> fonts_;
  bool inited_ = false;
};

class Renderer {
 public:
  // target: the surface a software renderer r draws into (the window's, or a headless one). With
  // it, the renderer composites into its pixels itself; without it, or with a GPU, through r.
  Renderer(SDL_Renderer* r, ArtLibrary& art, Fonts& fonts, SDL_Surface* target = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the whole stage. With wait, missing art is rasterized on the spot (headless runs and
  // screenshots, where the picture must be complete and the same every time); without it,
  // missing art is requested from the workers and the call returns false: the caller keeps the
  // previous picture on screen and draws again when the art has arrived.
  bool draw(const Stage& stage, bool wait);
  // Would a frame now show something else than the picture drawn last? The window shows a
  // canvas that keeps the last picture, and only the region that changed is drawn again.
  bool changed(const Stage& stage);
  // The next draw paints the whole window (after an expose, or when the picture was lost).
  void invalidate() { full_ = true; }
  // Takes rasters finished by the workers and uploads them (a few megabytes a call, or all).
  void collect(bool all = false);
  // Asks the workers for the art of a frame of a symbol placed through a matrix (a view that the
  // player may reach next), so that entering it does not wait.
  // soon: the art is wanted within frames, ahead of art asked for some time ahead.
  void prefetch(const Stage& stage, const Symbol& symbol, int frame, const Matrix& m, bool soon = false);

  // A fixed texture budget (tests); by default it follows the window's area (budgetFor).
  void setBudget(std::size_t bytes) {
    budget_ = bytes;
    budgetAuto_ = false;
  }
  static std::size_t budgetFor(int width, int height);
  // The compressed rasters kept below the textures (ArtLibrary::store) for a window's size.
  static std::size_t storeBudgetFor(int width, int height);
  std::size_t budget() const { return budget_; }
  std::size_t textureBytes() const { return bytes_; }
  // Entries of the caches: art textures, text textures, pictures, measured text sizes and layouts.
  std::size_t cachedEntries() const { return cache_.size() + text_.size() + images_.size() + textSizes_.size() + layouts_.size(); }
  int pendingCount() const { return int(pending_.size() + arrived_.size()); }
  // The scales at which the design fills the window: art shown at exactly these is rasterized
  // at exactly these, so the background and full-window drawings are copied 1:1.
  void setFitScale(double sx, double sy);
  // The window pixels the last draw painted (empty when nothing changed): all that needs to
  // reach the screen.
  SDL_Rect lastDirty() const { return lastDirty_; }
  // Composite once, copy after (on the CPU): the longest bottom run of leaves that has been shown
  // unchanged for this many draws is flattened on a thread of its own into one opaque window-sized
  // picture, and a frame copies that plainly and draws only the leaves above it. 0: never (and
  // the flattened picture there is goes).
  void setFlattenAfter(int draws);
  // How many leaves the flattened picture the last draw used holds (0: none was used).
  std::size_t flattenedLeaves() const { return flatUsed_; }
  // Where to tell what happens that costs (art uploaded again soon after it was evicted).
  void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  // Counters for the benchmarks.
  struct Stats {
    long uploads = 0, reuploads = 0, evictions = 0;
  };
  Stats stats() const { return stats_; }

  static double bucket(double scale);
  // The scale art shown at scale is rasterized at, for a window whose own scale is fit.
  static double rasterScale(double scale, double fit);
  // Every drawing a frame of a symbol places, nested symbols at their first frame, with the
  // matrix it is placed through (m places the symbol).
  static void placedArt(const SymbolLibrary& symbols, const Symbol& symbol, int frame, const Matrix& m,
                        const std::function<void(int art, const Matrix&)>& fn);

 private:
  struct Key {
    int art;
    int bx, by;  // bucket exponents
    RasterLook look;
    bool operator<(const Key& o) const { return std::tie(art, bx, by, look) < std::tie(o.art, o.bx, o.by, o.look); }
  };
  struct Tex {
    SDL_Texture* tex = nullptr;
    std::shared_ptr<const Picture> pic;  // instead of tex, on the CPU
    int w = 0, h = 0;
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    std::size_t bytes = 0;
    std::uint64_t used = 0;
    bool opaque = false;
    bool ahead = false;  // rasterized ahead of need and not drawn yet
  };
  struct TextTex {
    SDL_Texture* tex = nullptr;
    std::shared_ptr<const Picture> pic;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  // Where a text's texture goes: its top-left corner in window pixels, its size there, and the
  // angle it is turned by around that corner.
  struct TextQuad {
    int px = 0;  // font size in pixels
    float x = 0, y = 0, w = 0, h = 0;
    double angle = 0;
  };
  // A draw record with the window pixels it may touch. exact: drawn with all its art at the
  // wanted scale (not a stand-in while the right raster is on its way).
  struct Leaf {
    DrawRecord rec;
    Rect rect;
    bool exact = true;
    bool measured = true;  // the rect comes from the art's bounds, not a guess
    bool same = false;     // equal to the leaf shown last at the same position
  };
  // The leaves of the frame now, in next_.
  std::vector<Leaf>& leaves(const Stage& stage, bool mark);
  bool knownBounds(int art, Rect& out);
  Rect reach(const DrawRecord& r, const Rect& window);
  Rect dirtyRegion(const std::vector<Leaf>& now) const;
  bool clipSafe(const Leaf& l) const;
  Rect closeOverCuts(Rect dirty, const std::vector<Leaf>& now, const Rect& window) const;
  bool ready(const DrawRecord& r) const;
  void drawLeaf(Leaf& leaf, bool wait, bool& complete);
  void drawShape(const DrawRecord& r, bool wait, bool& complete, bool& exact);
  void drawText(const DrawRecord& r);
  // Pictures handed to the tree by the code (runtime/video_surface.h): one streaming texture per
  // surface on screen, refilled when its picture changes, dropped when it is off the screen.
  void drawSurface(const DrawRecord& r);
  void drawImage(const DrawRecord& r);
  Rect caretRect(const DrawRecord& r, const TextQuad& q) const;
  void drawCaret(const DrawRecord& r, const TextQuad& q);
  bool textQuad(const DrawRecord& r, const TextLine& line, int px, int texW, int texH, TextQuad& q);
  // The width and height in pixels of a line at a pixel size, measured once.
  std::pair<int, int> textSize(const std::string& text, int px, const TextStyle& style);
  // The lines of a text, laid out once for its text, style and scale.
  const TextLayout& layout(const DrawRecord& r);
  // Draws a texture whose top-left corner is the local point corner, w x h local units large.
  void blit(SDL_Texture* tex, const Matrix& m, Point corner, double w, double h, double alpha, bool opaque = false);
  // The same for a picture, composited on the CPU.
  void blit(const std::shared_ptr<const Picture>& p, const Matrix& m, Point corner, double w, double h, double alpha);
  // A texture of the art's raster, or a picture of it on the CPU.
  void blit(const Tex& t, const Matrix& m, double alpha);
  Key keyOf(const DrawRecord& r, bool glow) const;
  // Bucket exponents: quarter octaves, and kFit for the window's own scale on that axis.
  static constexpr int kFit = 1 << 20;
  int expOf(double s, bool vertical) const;
  double scaleOf(int e, bool vertical) const;
  // What the library has measured of a drawing, kept here once known.
  struct Known {
    Rect ink;
    bool solid = false;
    bool faint = false;  // a tap area drawn all but transparent: drawing it shows nothing
    std::uint32_t color = 0;
  };
  const Known* known(int art);
  const Known* knownIfCached(int art) const;
  bool fills(const DrawRecord& r, const Known& k) const;
  bool unseen(const DrawRecord& r);
  const Tex* texture(const Key& k, bool wait, bool& complete, bool& exact, bool standIn);
  void upload(const std::shared_ptr<Raster>& r);
  void want(const Key& k);
  void evict();

  SDL_Renderer* r_;
  ArtLibrary& art_;
  Fonts& fonts_;
  std::map<Key, Tex> cache_;
  struct Pending {
    std::size_t bytes = 0;  // expected, of art asked for ahead of need
    bool ahead = false;
  };
  std::map<Key, Pending> pending_;
  std::size_t pendingBytes_ = 0;
  std::map<Key, std::uint64_t> evictedAt_;  // the draw at which each recent eviction happened
  std::deque<std::shared_ptr<Raster>> arrived_;
  std::unordered_map<std::string, TextTex> text_;
  struct SurfaceTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::weak_ptr<const DisplayObject> surface;  // whose picture it holds
    std::uint64_t picture = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<const DisplayObject*, SurfaceTex> surfaces_;
  // One texture per image on the tree (by its serial); dropped once a draw no longer finds it.
  struct ImageTex {
    SDL_Texture* tex = nullptr;
    std::shared_ptr<const Picture> pic;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::uint64_t, ImageTex> images_;
  // Measured text sizes: the repaint diff asks for them every frame.
  std::unordered_map<std::string, std::pair<int, int>> textSizes_;
  std::unordered_map<std::string, TextLayout> layouts_;
  std::vector<Leaf> shown_, next_;
  mutable std::unordered_map<const DisplayObject*, std::size_t> index_;  // the diff's, kept for its buckets
  std::vector<DrawRecord> records_;  // kept between frames for its capacity
  std::vector<std::optional<Known>> bounds_;  // by art, once the library has measured them
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool full_ = true;
  bool software_ = false;
  bool cpu_ = false;  // composited by comp_ into the target's pixels
  Compositor comp_;
  // One composite on the CPU: a picture through a matrix (pixel space to the window's), or a fill
  // when there is no picture. Drawing a leaf ends in these; while a run of leaves is recorded
  // for flattening, they are kept instead of drawn.
  struct Layer {
    std::shared_ptr<const Picture> pic;
    Matrix m;
    double alpha = 1;
    Rect box;
    std::uint32_t argb = 0;
  };
  void put(const std::shared_ptr<const Picture>& p, const Matrix& m, double alpha);
  // A picture drawn turned (or sheared) through the same matrix two draws running is turned once
  // into a picture of its own, and copied from then on: a card held at an angle while it fades
  // costs a plain blend a frame instead of a bilinear turn. The copy is what the turn would
  // draw, pixel for pixel, so frames do not depend on which of the two drew them.
  struct TurnKey {
    const Picture* source;
    double a, b, c, d, fx, fy;  // the matrix, its move by whole pixels taken out
    bool operator<(const TurnKey& o) const {
      return std::tie(source, a, b, c, d, fx, fy) < std::tie(o.source, o.a, o.b, o.c, o.d, o.fx, o.fy);
    }
  };
  struct Turned {
    std::shared_ptr<const Picture> source;  // held, so that its address names no other picture
    std::shared_ptr<const Picture> pic;
    int x = 0, y = 0;  // where pic's top-left pixel goes, before the whole pixels of the move
    std::uint64_t used = 0;
    int streak = 0;  // draws in a row that used it
  };
  std::map<TurnKey, Turned> turned_;
  std::size_t turnedBytes_ = 0;
  std::uint64_t turnedAt_ = 0;  // the draw that last turned a picture: one a draw at most
  void dropTurned();
  void putFill(const Rect& box, std::uint32_t argb, double alpha);
  std::vector<Layer>* recording_ = nullptr;
  // A flattened run of leaves: the window as they and the background paint it.
  struct Flat {
    std::vector<std::uint32_t> pixels;  // kept from one flattening to the next
    std::unique_ptr<Picture> pic;
    std::vector<DrawRecord> records;  // the leaves it holds, bottom first
    int w = 0, h = 0;
  };
  // After a complete draw: counts how long the bottom run has stayed, and flattens it once settled.
  void settle(const std::vector<Leaf>& now, int w, int h);
  // Takes a finished flattening (waiting for it if wait).
  void takeFlat(bool wait);
  bool holds(const Flat& f, const std::vector<Leaf>& now, std::size_t count) const;
  Flat base_, building_;
  std::thread flattening_;
  std::atomic<bool> flatReady_{false};
  int flattenAfter_ = 10;
  std::size_t settledRun_ = 0, flatUsed_ = 0;
  int settledFor_ = 0;
  Rect clip_;  // the region being drawn
  Rect stale_;  // painted by incomplete draws since the last complete one
  std::size_t bytes_ = 0;
  std::size_t budget_ = 64u << 20;
  bool budgetAuto_ = true;
  std::size_t inUse_ = 0;  // bytes of the textures the last draw used
  std::size_t aheadBytes_ = 0;  // bytes of the textures rasterized ahead and not drawn yet
  double fitX_ = 1, fitY_ = 1;
  SDL_Rect lastDirty_{0, 0, 0, 0};
  std::function<void(const std::string&)> log_;
  Stats stats_;
  std::uint64_t tick_ = 0;
};

}  // namespace kh
