#pragma once
// Draws the display tree with an SDL_Renderer: into a window, or headless into a surface. Art is
// rasterized at the scale it is shown (bucketed, so a growing item is not rasterized every frame)
// and kept as textures within a memory bound.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "runtime/draw_walk.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"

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
  TTF_Font* get(int pixelSize, bool bold);
  // Width of a line in design units at a size, for layout and bounds.
  double measure(const std::string& text, double size, bool bold);

 private:
  std::filesystem::path dir_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  bool inited_ = false;
};

class Renderer {
 public:
  Renderer(SDL_Renderer* r, ArtLibrary& art, Fonts& fonts);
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
  void prefetch(const Stage& stage, const Symbol& symbol, int frame, const Matrix& m);

  void setBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t textureBytes() const { return bytes_; }
  // Entries of the caches: art textures, text textures, pictures, measured text sizes.
  std::size_t cachedEntries() const { return cache_.size() + text_.size() + images_.size() + textSizes_.size(); }
  int pendingCount() const { return int(pending_.size() + arrived_.size()); }

  static double bucket(double scale);

 private:
  struct Key {
    int art;
    int bx, by;  // bucket exponents
    RasterLook look;
    bool operator<(const Key& o) const { return std::tie(art, bx, by, look) < std::tie(o.art, o.bx, o.by, o.look); }
  };
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    std::size_t bytes = 0;
    std::uint64_t used = 0;
    bool opaque = false;
  };
  struct TextTex {
    SDL_Texture* tex = nullptr;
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
  void drawShape(const DrawRecord& r, bool wait, bool& complete, bool& exact);
  void drawText(const DrawRecord& r);
  // Pictures handed to the tree by the code (runtime/video_surface.h): one streaming texture per
  // surface on screen, refilled when its picture changes, dropped when it is off the screen.
  void drawSurface(const DrawRecord& r);
  void drawImage(const DrawRecord& r);
  Rect caretRect(const DrawRecord& r, const TextQuad& q) const;
  void drawCaret(const DrawRecord& r, const TextQuad& q);
  bool textQuad(const DrawRecord& r, int texW, int texH, TextQuad& q);
  // Draws a texture whose top-left corner is the local point corner, w x h local units large.
  void blit(SDL_Texture* tex, const Matrix& m, Point corner, double w, double h, double alpha, bool opaque = false);
  static Key keyOf(const DrawRecord& r, bool glow);
  const Tex* texture(const Key& k, bool wait, bool& complete, bool& exact, bool standIn);
  void upload(const std::shared_ptr<Raster>& r);
  void evict();

  SDL_Renderer* r_;
  ArtLibrary& art_;
  Fonts& fonts_;
  std::map<Key, Tex> cache_;
  std::set<Key> pending_;
  std::deque<std::shared_ptr<Raster>> arrived_;
  std::unordered_map<std::string, TextTex> text_;
  struct SurfaceTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::uint64_t picture = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<const DisplayObject*, SurfaceTex> surfaces_;
  // One texture per image on the tree (by its serial); dropped once a draw no longer finds it.
  struct ImageTex {
    SDL_Texture* tex = nullptr;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::uint64_t, ImageTex> images_;
  // Measured text sizes: the repaint diff asks for them every frame.
  std::unordered_map<std::string, std::pair<int, int>> textSizes_;
  std::vector<Leaf> shown_, next_;
  mutable std::unordered_map<const DisplayObject*, std::size_t> index_;  // the diff's, kept for its buckets
  std::vector<DrawRecord> records_;  // kept between frames for its capacity
  std::vector<std::optional<Rect>> bounds_;
  Rect scratch_;  // by art, once the library has measured them
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool full_ = true;
  bool software_ = false;
  Rect clip_;  // the region being drawn
  std::size_t bytes_ = 0;
  std::size_t budget_ = 64u << 20;
  std::uint64_t tick_ = 0;
};

}  // namespace kh
