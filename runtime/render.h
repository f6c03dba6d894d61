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
#include <set>
#include <string>
#include <unordered_map>

#include "runtime/geometry.h"
#include "runtime/symbol.h"

namespace kh {

class ArtLibrary;
class Stage;
class Clip;
class DisplayObject;
struct Raster;
struct Glow;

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
  int pendingCount() const { return int(pending_.size() + arrived_.size()); }

  static double bucket(double scale);

 private:
  struct Key {
    int art;
    int bx, by;  // bucket exponents
    bool operator<(const Key& o) const { return std::tie(art, bx, by) < std::tie(o.art, o.bx, o.by); }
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
  struct Leaf {
    const DisplayObject* obj;
    Rect rect;  // window pixels it may touch
    std::uint64_t hash;
  };
  std::vector<Leaf> leaves(const Stage& stage);
  Rect dirtyRegion(const std::vector<Leaf>& now) const;
  void drawObject(const DisplayObject& o, const Matrix& parent, double alpha, bool wait, bool& complete);
  void drawText(const DisplayObject& o, const Matrix& m, double alpha);
  void drawGlow(int art, const Tex& t, const Glow& g, const Matrix& m, double alpha);
  void drawBitmap(const DisplayObject& o, const Matrix& m, double alpha);
  // Draws a texture whose top-left corner is the local point corner, w x h local units large.
  void blit(SDL_Texture* tex, const Matrix& m, Point corner, double w, double h, double alpha, bool opaque = false);
  const Tex* texture(int art, double sx, double sy, bool wait, bool& complete);
  void upload(const std::shared_ptr<Raster>& r);
  void evict();

  SDL_Renderer* r_;
  ArtLibrary& art_;
  Fonts& fonts_;
  std::map<Key, Tex> cache_;
  std::set<Key> pending_;
  std::deque<std::shared_ptr<Raster>> arrived_;
  std::unordered_map<std::string, TextTex> text_;
  struct GlowTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0, pad = 0;
  };
  std::map<std::string, GlowTex> glows_;
  // One texture per bitmap on the tree (by its serial); dropped once a draw no longer finds it.
  struct BitmapTex {
    SDL_Texture* tex = nullptr;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::uint64_t, BitmapTex> bitmaps_;
  std::vector<Leaf> shown_;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool full_ = true;
  Rect clip_;  // the region being drawn
  std::size_t bytes_ = 0;
  std::size_t budget_ = 64u << 20;
  std::uint64_t tick_ = 0;
};

}  // namespace kh
