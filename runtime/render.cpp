#include "runtime/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "runtime/art.h"
#include "runtime/display.h"

namespace kh {

namespace {
// Scales are rounded up to steps of a quarter octave: a tween from 1 to 1.5 needs three rasters,
// and at the exact layout scale of 1 the art is pixel for pixel.
constexpr double kSteps = 4.0;
int bucketExp(double s) { return int(std::ceil(std::log2(std::max(s, 1e-3)) * kSteps - 1e-6)); }
double bucketScale(int e) { return std::exp2(double(e) / kSteps); }
}  // namespace

double Renderer::bucket(double scale) { return bucketScale(bucketExp(scale)); }

Fonts::Fonts(std::filesystem::path dir) : dir_(std::move(dir)) {}

Fonts::~Fonts() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (inited_) TTF_Quit();
}

bool Fonts::ok(std::string& error) {
  if (!inited_) {
    if (TTF_Init() != 0) {
      error = std::string("the font renderer would not start: ") + TTF_GetError();
      return false;
    }
    inited_ = true;
  }
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    if (!std::filesystem::exists(dir_ / f)) {
      error = "missing font assets/fonts/" + std::string(f);
      return false;
    }
  return true;
}

TTF_Font* Fonts::get(int px, bool bold) {
  px = std::clamp(px, 4, 400);
  auto key = std::make_pair(px, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  auto path = dir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.string().c_str(), px);
  fonts_[key] = f;
  return f;
}

double Fonts::measure(const std::string& text, double size, bool bold) {
  TTF_Font* f = get(64, bold);
  int w = 0, h = 0;
  if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return double(w) * size / 64.0;
}

Renderer::Renderer(SDL_Renderer* r, ArtLibrary& art, Fonts& fonts) : r_(r), art_(art), fonts_(fonts) {}

Renderer::~Renderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  for (auto& [k, t] : glows_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : cache_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : text_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : bitmaps_) SDL_DestroyTexture(t.tex);
}

void Renderer::upload(const std::shared_ptr<Raster>& r) {
  if (!r || r->art < 0) return;
  Key k{r->art, bucketExp(r->scaleX), bucketExp(r->scaleY)};
  pending_.erase(k);
  if (cache_.count(k)) return;
  Tex t;
  t.originX = r->originX;
  t.originY = r->originY;
  t.scaleX = r->scaleX;
  t.scaleY = r->scaleY;
  t.w = r->width;
  t.h = r->height;
  t.used = tick_;
  t.opaque = r->opaque;
  if (r->width > 0 && r->height > 0) {
    t.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r->width, r->height);
    if (t.tex) {
      SDL_UpdateTexture(t.tex, nullptr, r->pixels.data(), r->width * 4);
      SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
    t.bytes = std::size_t(r->width) * std::size_t(r->height) * 4;
  }
  bytes_ += t.bytes;
  cache_[k] = t;
  evict();
}

void Renderer::evict() {
  // Least recently drawn first; what the current frame uses is never evicted.
  while (bytes_ > budget_) {
    auto victim = cache_.end();
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->second.used < tick_ && (victim == cache_.end() || it->second.used < victim->second.used)) victim = it;
    if (victim == cache_.end()) return;
    bytes_ -= victim->second.bytes;
    SDL_DestroyTexture(victim->second.tex);
    cache_.erase(victim);
  }
}

namespace {
constexpr std::size_t kUploadPerFrame = 4u << 20;
// How far a glow may reach beyond what it surrounds, in window pixels.
Rect withGlow(const Rect& r) {
  constexpr double reach = 24;
  return {r.x - reach, r.y - reach, r.w + 2 * reach, r.h + 2 * reach};
}
}  // namespace

void Renderer::collect(bool all) {
  // Uploading is a copy of every pixel: a few megabytes a frame keeps frames short when a
  // whole view's art arrives at once; the rest waits for the next frames.
  for (auto& r : art_.takeDone()) arrived_.push_back(std::move(r));
  std::size_t budget = all ? SIZE_MAX : kUploadPerFrame;
  while (!arrived_.empty()) {
    std::size_t bytes = std::size_t(arrived_.front()->width) * std::size_t(arrived_.front()->height) * 4;
    if (bytes > budget && budget != kUploadPerFrame) break;
    upload(arrived_.front());
    arrived_.pop_front();
    if (bytes >= budget) break;
    budget -= bytes;
  }
}

const Renderer::Tex* Renderer::texture(int art, double sx, double sy, bool wait, bool& complete) {
  Key k{art, bucketExp(sx), bucketExp(sy)};
  if (auto it = cache_.find(k); it != cache_.end()) {
    it->second.used = tick_;
    return &it->second;
  }
  if (wait) {
    upload(art_.rasterize(art, bucketScale(k.bx), bucketScale(k.by)));
    auto it = cache_.find(k);
    if (it == cache_.end()) return nullptr;
    it->second.used = tick_;
    return &it->second;
  }
  if (!pending_.count(k)) {
    pending_.insert(k);
    art_.request(art, bucketScale(k.bx), bucketScale(k.by), true);
  }
  // Meanwhile any other raster of the same art will do, scaled: better than a hole.
  const Tex* best = nullptr;
  for (auto it = cache_.lower_bound(Key{art, -1000, -1000}); it != cache_.end() && it->first.art == art; ++it)
    if (!best || std::abs(it->first.bx - k.bx) < std::abs(bucketExp(best->scaleX) - k.bx)) best = &it->second;
  if (!best) complete = false;
  return best;
}

void Renderer::drawText(const DisplayObject& o, const Matrix& m, double alpha) {
  auto& t = static_cast<const TextField&>(o);
  if (t.text.empty()) return;
  double sy = m.scaleY(), sx = m.scaleX();
  int px = std::max(4, int(std::lround(t.style.size * sy)));
  std::string key = std::to_string(px) + (t.style.bold ? "b" : "r") + std::to_string(t.style.color) + "|" + t.text;
  auto it = text_.find(key);
  if (it == text_.end()) {
    TTF_Font* f = fonts_.get(px, t.style.bold);
    if (!f) return;
    SDL_Color c{Uint8(t.style.color >> 16), Uint8(t.style.color >> 8), Uint8(t.style.color), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, t.text.c_str(), c);
    if (!s) return;
    TextTex tt;
    tt.tex = SDL_CreateTextureFromSurface(r_, s);
    tt.w = s->w;
    tt.h = s->h;
    SDL_FreeSurface(s);
    if (!tt.tex) return;
    SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
    if (text_.size() > 256) {
      for (auto& [k2, v] : text_) SDL_DestroyTexture(v.tex);
      text_.clear();
    }
    it = text_.emplace(key, tt).first;
  }
  auto& tt = it->second;
  tt.used = tick_;
  double w = double(tt.w) / sy;  // design units
  double boxW = t.style.width > 0 ? t.style.width : w;
  double lx = t.style.align < 0 ? 0 : t.style.align > 0 ? boxW - w : (boxW - w) / 2;
  Point p = m.apply({lx, 0});
  SDL_FRect dst{float(p.x), float(p.y), float(tt.w * sx / sy), float(tt.h)};
  double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
  SDL_SetTextureAlphaMod(tt.tex, Uint8(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5));
  SDL_FPoint centre{0, 0};
  SDL_RenderCopyExF(r_, tt.tex, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
}

void Renderer::drawGlow(int art, const Tex& t, const Glow& g, const Matrix& m, double alpha) {
  // The glow is the drawing's alpha, blurred, strengthened and coloured; made once per raster.
  char keyBuf[160];
  std::snprintf(keyBuf, sizeof keyBuf, "%d|%d|%d|%x|%g|%g|%g|%g|%d", art, t.w, t.h, g.color, g.alpha, g.blurX, g.blurY,
                g.strength, g.quality);
  std::string key(keyBuf);
  auto it = glows_.find(key);
  if (it == glows_.end()) {
    int rx = std::max(1, int(std::lround(g.blurX * t.scaleX / 2))), ry = std::max(1, int(std::lround(g.blurY * t.scaleY / 2)));
    int pad = std::max(rx, ry) * 2;
    int w = t.w + 2 * pad, h = t.h + 2 * pad;
    std::vector<float> a(size_t(w) * size_t(h), 0.f), tmp(a.size());
    std::vector<std::uint32_t> src(size_t(t.w) * size_t(t.h));
    // Read the raster back from the texture's source: rasterize again at the same scale.
    auto r = art_.rasterize(art, t.scaleX, t.scaleY);
    for (int y = 0; y < r->height && y < t.h; ++y)
      for (int x = 0; x < r->width && x < t.w; ++x)
        a[size_t(y + pad) * size_t(w) + size_t(x + pad)] = float(r->pixels[size_t(y) * size_t(r->width) + size_t(x)] >> 24) / 255.f;
    int passes = std::max(1, g.quality);
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < h; ++y) {
        float acc = 0;
        for (int x = -rx; x <= rx; ++x) acc += (x >= 0 && x < w) ? a[size_t(y) * size_t(w) + size_t(x)] : 0.f;
        for (int x = 0; x < w; ++x) {
          tmp[size_t(y) * size_t(w) + size_t(x)] = acc / float(2 * rx + 1);
          int out = x - rx, in = x + rx + 1;
          if (out >= 0) acc -= a[size_t(y) * size_t(w) + size_t(out)];
          if (in < w) acc += a[size_t(y) * size_t(w) + size_t(in)];
        }
      }
      for (int x = 0; x < w; ++x) {
        float acc = 0;
        for (int y = -ry; y <= ry; ++y) acc += (y >= 0 && y < h) ? tmp[size_t(y) * size_t(w) + size_t(x)] : 0.f;
        for (int y = 0; y < h; ++y) {
          a[size_t(y) * size_t(w) + size_t(x)] = acc / float(2 * ry + 1);
          int out = y - ry, in = y + ry + 1;
          if (out >= 0) acc -= tmp[size_t(out) * size_t(w) + size_t(x)];
          if (in < h) acc += tmp[size_t(in) * size_t(w) + size_t(x)];
        }
      }
    }
    std::vector<std::uint32_t> px(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
      float v = std::min(1.f, a[i] * float(g.strength)) * float(g.alpha);
      px[i] = (std::uint32_t(v * 255.f + 0.5f) << 24) | (g.color & 0xFFFFFF);
    }
    GlowTex gt;
    gt.w = w;
    gt.h = h;
    gt.pad = pad;
    gt.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (gt.tex) {
      SDL_UpdateTexture(gt.tex, nullptr, px.data(), w * 4);
      SDL_SetTextureBlendMode(gt.tex, SDL_BLENDMODE_BLEND);
    }
    if (glows_.size() > 64) {
      for (auto& [k2, v] : glows_) SDL_DestroyTexture(v.tex);
      glows_.clear();
    }
    it = glows_.emplace(key, gt).first;
  }
  const GlowTex& gt = it->second;
  if (!gt.tex) return;
  blit(gt.tex, m, {t.originX - gt.pad / t.scaleX, t.originY - gt.pad / t.scaleY}, gt.w / t.scaleX, gt.h / t.scaleY, alpha);
}

void Renderer::blit(SDL_Texture* tex, const Matrix& m, Point corner, double w, double h, double alpha, bool opaque) {
  // The matrix as a rotation of a scaling: M = R(angle) * diag(sx, det / sx). A negative second
  // factor (a mirrored drawing) is a vertical flip inside the box, which then grows upwards
  // from the corner; SDL turns the box around the corner it is given as centre.
  double sx = m.scaleX();
  if (sx < 1e-9) return;
  double sy = m.det() / sx;
  double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
  Point p = m.apply(corner);
  float W = float(w * sx), H = float(w > 0 ? h * std::abs(sy) : 0);
  SDL_FRect dst{float(p.x), float(p.y), W, H};
  SDL_FPoint centre{0, 0};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  if (sy < 0) {
    dst.y -= H;
    centre.y = H;
    flip = SDL_FLIP_VERTICAL;
  }
  SDL_SetTextureAlphaMod(tex, Uint8(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5));
  // An opaque drawing shown whole and upright is a plain copy: far cheaper than blending.
  bool plain = opaque && alpha >= 0.999 && std::abs(angle) < 1e-6 && sy > 0;
  SDL_SetTextureBlendMode(tex, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, &centre, flip);
}

void Renderer::drawBitmap(const DisplayObject& o, const Matrix& m, double alpha) {
  auto& b = static_cast<const Bitmap&>(o);
  if (b.width() <= 0 || !m.map(Rect{0, 0, double(b.width()), double(b.height())}).intersects(clip_)) return;
  auto it = bitmaps_.find(b.serial());
  if (it == bitmaps_.end()) {
    BitmapTex bt;
    bt.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, b.width(), b.height());
    if (bt.tex) {
      SDL_UpdateTexture(bt.tex, nullptr, b.pixels().data(), b.width() * 4);
      SDL_SetTextureScaleMode(bt.tex, SDL_ScaleModeLinear);
    }
    it = bitmaps_.emplace(b.serial(), bt).first;
  }
  it->second.used = tick_;
  if (it->second.tex) blit(it->second.tex, m, {0, 0}, b.width(), b.height(), alpha);
}

void Renderer::drawObject(const DisplayObject& o, const Matrix& parent, double alpha, bool wait, bool& complete) {
  if (!o.visible) return;
  double a = alpha * o.alpha;
  if (a <= 0.001) return;
  Matrix m = parent * o.localMatrix();
  switch (o.kind()) {
    case DisplayObject::Kind::Shape: {
      auto& s = static_cast<const Shape&>(o);
      double sx = m.scaleX(), sy = m.scaleY();
      if (sx <= 1e-6 || sy <= 1e-6) return;
      // Nothing of it in the region being drawn: no texture, no draw. A drawing never measured
      // yet goes to a worker, which measures it as it rasterizes: the frame never parses SVG.
      Rect ink;
      if (!art_.knownBounds(s.art(), ink)) {
        if (!wait) {
          Key k{s.art(), bucketExp(sx), bucketExp(sy)};
          if (!pending_.count(k)) {
            pending_.insert(k);
            art_.request(s.art(), bucketScale(k.bx), bucketScale(k.by), true);
          }
          complete = false;
          return;
        }
        ink = art_.bounds(s.art());
      }
      // A glow set on the shape or on any clip above it surrounds the shape.
      const Glow* glow = nullptr;
      for (const DisplayObject* g = &o; g && !glow; g = g->parent())
        if (g->glow) glow = &*g->glow;
      Rect reach = m.map(ink);
      if (glow) reach = withGlow(reach);
      if (!reach.intersects(clip_)) return;
      const Tex* t = texture(s.art(), sx, sy, wait, complete);
      if (!t || !t->tex) return;
      if (glow) drawGlow(s.art(), *t, *glow, m, a);
      blit(t->tex, m, {t->originX, t->originY}, t->w / t->scaleX, t->h / t->scaleY, a, t->opaque);
      break;
    }
    case DisplayObject::Kind::Text:
      drawText(o, m, a);
      break;
    case DisplayObject::Kind::Bitmap:
      drawBitmap(o, m, a);
      break;
    case DisplayObject::Kind::Clip: {
      auto& c = static_cast<const Clip&>(o);
      for (auto& k : c.children()) drawObject(*k, m, a, wait, complete);
      break;
    }
  }
}

std::vector<Renderer::Leaf> Renderer::leaves(const Stage& stage) {
  std::vector<Leaf> out;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  const Rect window{0, 0, double(ow), double(oh)};
  std::uint64_t prev = 0;
  auto mixer = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; };
  auto bits = [](double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return v;
  };
  std::function<void(const DisplayObject&, const Matrix&, double, bool)> walk = [&](const DisplayObject& o, const Matrix& parent,
                                                                                   double alpha, bool glowing) {
    if (!o.visible) return;
    double a = alpha * o.alpha;
    if (a <= 0.001) return;
    Matrix m = parent * o.localMatrix();
    glowing = glowing || o.glow.has_value();
    Rect r;
    std::uint64_t h = 1469598103934665603ull;
    if (o.kind() == DisplayObject::Kind::Clip) {
      for (auto& k : static_cast<const Clip&>(o).children()) walk(*k, m, a, glowing);
      return;
    }
    if (o.kind() == DisplayObject::Kind::Shape) {
      auto& sh = static_cast<const Shape&>(o);
      Rect ink;
      r = art_.knownBounds(sh.art(), ink) ? m.map(ink) : window;
      h = mixer(h, std::uint64_t(sh.art()));
      // Keep the textures of what stays on screen: they are needed whenever a change nearby
      // makes this region be drawn again.
      Key k{sh.art(), bucketExp(m.scaleX()), bucketExp(m.scaleY())};
      if (auto it = cache_.find(k); it != cache_.end()) it->second.used = tick_;
    } else if (o.kind() == DisplayObject::Kind::Bitmap) {
      auto& b = static_cast<const Bitmap&>(o);
      r = m.map(Rect{0, 0, double(b.width()), double(b.height())});
      h = mixer(h, b.serial());
      if (auto it = bitmaps_.find(b.serial()); it != bitmaps_.end()) it->second.used = tick_;
    } else {
      auto& t = static_cast<const TextField&>(o);
      Rect box = t.box();
      r = m.map(Rect{box.x - box.h, box.y - box.h * 0.25, box.w + 2 * box.h, box.h * 1.5});
      h = mixer(h, std::hash<std::string>()(t.text));
      h = mixer(h, t.style.color);
    }
    if (glowing) r = withGlow(r);
    if (!r.intersects(window)) return;
    h = mixer(h, reinterpret_cast<std::uintptr_t>(&o));
    h = mixer(h, prev);  // a change of stacking order changes what lies on top
    for (double d : {m.a, m.b, m.c, m.d, m.tx, m.ty, a}) h = mixer(h, bits(d));
    h = mixer(h, glowing);
    out.push_back({&o, r, h});
    prev = reinterpret_cast<std::uintptr_t>(&o);
  };
  if (stage.root()) walk(*stage.root(), Matrix{}, 1.0, false);
  return out;
}

Rect Renderer::dirtyRegion(const std::vector<Leaf>& now) const {
  std::unordered_map<const DisplayObject*, const Leaf*> before;
  for (auto& l : shown_) before[l.obj] = &l;
  Rect dirty;
  for (auto& l : now) {
    auto it = before.find(l.obj);
    if (it == before.end()) {
      dirty = dirty.united(l.rect);
      continue;
    }
    if (it->second->hash != l.hash) dirty = dirty.united(l.rect).united(it->second->rect);
    before.erase(it);
  }
  for (auto& [obj, l] : before) dirty = dirty.united(l->rect);
  return dirty;
}

bool Renderer::changed(const Stage& stage) {
  if (full_) return true;
  return !dirtyRegion(leaves(stage)).empty();
}

bool Renderer::draw(const Stage& stage, bool wait) {
  ++tick_;
  collect(wait);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  if (!canvas_ || canvasW_ != ow || canvasH_ != oh) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    canvasW_ = ow;
    canvasH_ = oh;
    full_ = true;
  }
  const Rect window{0, 0, double(ow), double(oh)};
  std::vector<Leaf> now = leaves(stage);
  Rect dirty = full_ || !canvas_ ? window : dirtyRegion(now);
  bool complete = true;
  if (!dirty.empty()) {
    double l = std::max(0.0, std::floor(dirty.x)), t = std::max(0.0, std::floor(dirty.y));
    double r = std::min(double(ow), std::ceil(dirty.right())), b = std::min(double(oh), std::ceil(dirty.bottom()));
    clip_ = Rect{l, t, r - l, b - t};
    SDL_Rect clip{int(l), int(t), int(r - l), int(b - t)};
    if (canvas_) SDL_SetRenderTarget(r_, canvas_);
    if (clip.w > 0 && clip.h > 0) {
      SDL_RenderSetClipRect(r_, &clip);
      SDL_SetRenderDrawColor(r_, 0x1f, 0x2a, 0x2b, 255);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r_, &clip);
      if (stage.root()) drawObject(*stage.root(), Matrix{}, 1.0, wait, complete);
      SDL_RenderSetClipRect(r_, nullptr);
    }
    if (canvas_) SDL_SetRenderTarget(r_, nullptr);
  }
  if (canvas_) {
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r_, canvas_, nullptr, nullptr);
  }
  for (auto it = bitmaps_.begin(); it != bitmaps_.end();) {
    if (it->second.used == tick_) {
      ++it;
      continue;
    }
    SDL_DestroyTexture(it->second.tex);
    it = bitmaps_.erase(it);
  }
  // An incomplete picture is drawn again, whole region and all, once its art is there.
  if (complete) {
    shown_ = std::move(now);
    full_ = !canvas_;
  }
  evict();
  return complete;
}

void Renderer::prefetch(const Stage& stage, const Symbol& symbol, int frame, const Matrix& m) {
  for (auto& p : symbol.placements) {
    if (!p.on(frame) || !p.visible) continue;
    Transform t = p.at(frame);
    Matrix lm = Matrix::translate(t.x, t.y) * Matrix::rotate(t.rotation) * Matrix::scale(t.scaleX, t.scaleY) *
                Matrix::translate(-p.originX, -p.originY);
    Matrix g = m * lm;
    if (p.kind == Placement::Kind::Art && p.artIndex >= 0) {
      Key k{p.artIndex, bucketExp(g.scaleX()), bucketExp(g.scaleY())};
      if (g.scaleX() > 1e-6 && g.scaleY() > 1e-6 && !cache_.count(k) && !pending_.count(k)) {
        pending_.insert(k);
        art_.request(p.artIndex, bucketScale(k.bx), bucketScale(k.by), false);
      }
    } else if (p.kind == Placement::Kind::Symbol) {
      if (const Symbol* s = stage.symbols().find(p.symbol)) prefetch(stage, *s, 1, g);
    }
  }
}

}  // namespace kh
