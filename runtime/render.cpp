// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "runtime/art.h"
#include "runtime/display.h"
#include "runtime/raster_effects.h"
#include "runtime/video_surface.h"

namespace kh {

namespace {
// Scales are rounded up to steps of a quarter octave: a tween from 1 to 1.5 needs three rasters,
// and at the exact layout scale of 1 the art is pixel for pixel.
constexpr double kSteps = 4.0;
int bucketExp(double s) { return int(std::ceil(std::log2(std::max(s, 1e-3)) * kSteps - 1e-6)); }
double bucketScale(int e) { return std::exp2(double(e) / kSteps); }
}  // namespace

double Renderer::bucket(double scale) { return bucketScale(bucketExp(scale)); }

std::size_t Renderer::budgetFor(int width, int height) {
  // Three window-sized screens: about a view and its bar at any size (a view that needs more
  // keeps its own art over the budget). The views around it wait in the art's store, whence
  // they come in a frame or two; more screens of textures cost resident memory (each screen
  // 14 MiB at 2560 x 1440) and, evicted before use, more uploads. The floor keeps a view and
  // its bar at the smaller sizes; at 1280 x 720 a floor of 48 MiB held 30 MiB more resident
  // for no shorter wait and no fewer uploads (the store gives evicted art back in a frame).
  std::size_t screens = std::size_t(std::max(1, width)) * std::size_t(std::max(1, height)) * 4 * 3;
  return std::max<std::size_t>(24u << 20, screens);
}

std::size_t Renderer::storeBudgetFor(int width, int height) {
  // Two window-sized screens of compressed bytes: the whole room, which compresses 20 to 50
  // times over, and more so the larger the window.
  std::size_t screens = std::size_t(std::max(1, width)) * std::size_t(std::max(1, height)) * 4 * 2;
  return std::max<std::size_t>(32u << 20, screens);
}

void Renderer::setFitScale(double sx, double sy) {
  if (sx == fitX_ && sy == fitY_) return;
  fitX_ = sx;
  fitY_ = sy;
  // Rasters of the old window's own scale are now just rasters of some scale; drop them, so
  // their keys are free for the new one.
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->first.bx == kFit || it->first.by == kFit) {
      bytes_ -= it->second.bytes;
      SDL_DestroyTexture(it->second.tex);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  // Those on their way are dropped on arrival (their scale fits no key), so they are asked
  // for again at the new scale.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->first.bx == kFit || it->first.by == kFit) {
      pendingBytes_ -= it->second.bytes;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

int Renderer::expOf(double s, bool vertical) const {
  double fit = vertical ? fitY_ : fitX_;
  int e = bucketExp(s);
  if (std::abs(s - fit) <= 1e-9 * fit && bucketScale(e) != fit) return kFit;
  return e;
}

double Renderer::scaleOf(int e, bool vertical) const { return e == kFit ? (vertical ? fitY_ : fitX_) : bucketScale(e); }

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
  for (const std::string& f : files())
    if (!std::filesystem::exists(dir_ / f)) {
      error = "missing font assets/fonts/" + f;
      return false;
    }
  return true;
}

TTF_Font* Fonts::get(int px, bool bold, bool serif, bool italic) {
  px = std::clamp(px, 4, 400);
  auto key = std::make_tuple(px, bold, serif, italic);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  auto path = dir_ / (serif ? (bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf") : bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.string().c_str(), px);
  // The fonts have no italic face: slanted as the art's renderer slants them.
  if (f && italic) TTF_SetFontStyle(f, TTF_STYLE_ITALIC);
  fonts_[key] = f;
  return f;
}

const std::vector<std::string>& Fonts::files() {
  static const std::vector<std::string> names{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                                              "DejaVuSerif-Bold.ttf"};
  return names;
}

Renderer::Renderer(SDL_Renderer* r, ArtLibrary& art, Fonts& fonts, SDL_Surface* target) : r_(r), art_(art), fonts_(fonts) {
  SDL_RendererInfo info{};
  software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  cpu_ = software_ && comp_.attach(target);
  if (cpu_) art_.setPremultiplied(true);
}

Renderer::~Renderer() {
  if (flattening_.joinable()) flattening_.join();
  if (canvas_) SDL_DestroyTexture(canvas_);
  for (auto& [k, t] : cache_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : text_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : images_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : surfaces_) SDL_DestroyTexture(t.tex);
}

void Renderer::upload(const std::shared_ptr<Raster>& r) {
  if (!r || r->art < 0) return;
  Key k{r->art, expOf(r->scaleX, false), expOf(r->scaleY, true), r->look};
  bool ahead = false;
  if (auto p = pending_.find(k); p != pending_.end()) {
    pendingBytes_ -= p->second.bytes;
    ahead = p->second.ahead;
    pending_.erase(p);
  }
  // A raster made for the window's scale before a resize fits no key now.
  if (scaleOf(k.bx, false) != r->scaleX || scaleOf(k.by, true) != r->scaleY) return;
  if (cache_.count(k)) return;
  ++stats_.uploads;
  if (auto ev = evictedAt_.find(k); ev != evictedAt_.end()) {
    ++stats_.reuploads;
    if (log_ && tick_ - ev->second <= 60)
      log_("render: " + art_.name(k.art) + " uploaded again " + std::to_string(tick_ - ev->second) +
           " frames after it was evicted (texture budget " + std::to_string(budget_ >> 20) + " MiB)");
    evictedAt_.erase(ev);
  }
  Tex t;
  t.originX = r->originX;
  t.originY = r->originY;
  t.scaleX = r->scaleX;
  t.scaleY = r->scaleY;
  t.w = r->width;
  t.h = r->height;
  t.used = tick_;
  t.opaque = r->opaque;
  t.ahead = ahead;
  if (cpu_ && r->width > 0 && r->height > 0) {
    // Kept as the worker made it: no copy, and nothing held twice.
    if (!r->premultiplied) {
      premultiply(r->pixels.data(), r->pixels.size());
      r->premultiplied = true;
    }
    t.pic = std::make_shared<const Picture>(r->opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, r->pixels.data(), r->width, r->height,
                                      r->width * 4, r);
    t.bytes = std::size_t(r->width) * std::size_t(r->height) * 4;
  } else if (r->width > 0 && r->height > 0) {
    if (r->premultiplied) {
      unpremultiply(r->pixels.data(), r->pixels.size());
      r->premultiplied = false;
    }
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
}

void Renderer::evict() {
  // Only after a draw, never while art arrives: the frame in progress marks everything it needs
  // as used now, and what is used now is never evicted, even over the budget. Evicting on
  // arrival made a frame that needs more than the budget evict its own art and wait for ever.
  // Art rasterized ahead for the views around the one shown stays a while even if older than
  // the art of views already left: those go first.
  constexpr std::uint64_t kAheadFor = 120;
  auto fresh = [&](const Tex& t) { return t.ahead && tick_ - t.used <= kAheadFor; };
  inUse_ = 0;
  aheadBytes_ = 0;
  for (auto& [k, t] : cache_) {
    if (fresh(t)) aheadBytes_ += t.bytes;
    else if (t.used == tick_) inUse_ += t.bytes;
  }
  while (bytes_ > budget_) {
    auto victim = cache_.end();
    auto before = [&](const Tex& a, const Tex& b) {
      return fresh(a) != fresh(b) ? !fresh(a) : a.used < b.used;
    };
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->second.used < tick_ && (victim == cache_.end() || before(it->second, victim->second))) victim = it;
    if (victim == cache_.end()) break;
    if (fresh(victim->second)) aheadBytes_ -= victim->second.bytes;
    bytes_ -= victim->second.bytes;
    SDL_DestroyTexture(victim->second.tex);
    evictedAt_[victim->first] = tick_;
    ++stats_.evictions;
    cache_.erase(victim);
  }
  for (auto it = evictedAt_.begin(); it != evictedAt_.end();)
    it = tick_ - it->second > 60 ? evictedAt_.erase(it) : std::next(it);
}

namespace {
constexpr std::size_t kUploadPerFrame = 4u << 20;
constexpr std::uint32_t kBackground = 0xff1f2a2b;
// Linear filtering of a scaled or turned blit bleeds into the pixel next to the box.
Rect grown(const Rect& r, double by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
}  // namespace

void Renderer::collect(bool all) {
  // Uploading is a copy of every pixel: a few megabytes a frame keeps frames short when a
  // whole view's art arrives at once; the rest waits for the next frames.
  for (auto& r : art_.takeDone()) arrived_.push_back(std::move(r));
  std::size_t budget = all ? SIZE_MAX : kUploadPerFrame;
  while (!arrived_.empty()) {
    // On the CPU a raster the worker premultiplied is taken as it is, with no pixel touched: it
    // costs a frame nothing, and holding it back kept a view's large layers waiting a frame
    // each (at 3840 x 2160 nearly every layer is over the budget by itself).
    const Raster& next = *arrived_.front();
    std::size_t bytes = cpu_ && next.premultiplied ? 0 : std::size_t(next.width) * std::size_t(next.height) * 4;
    if (bytes > budget && budget != kUploadPerFrame) break;
    upload(arrived_.front());
    arrived_.pop_front();
    if (bytes >= budget) break;
    budget -= bytes;
  }
}

Renderer::Key Renderer::keyOf(const DrawRecord& r, bool glow) const {
  Key k{r.art, expOf(r.matrix.scaleX(), false), expOf(r.matrix.scaleY(), true), RasterLook{r.color, std::nullopt}};
  if (glow) k.look.glow = r.glow;
  return k;
}

const Renderer::Tex* Renderer::texture(const Key& k, bool wait, bool& complete, bool& exact, bool standIn) {
  if (auto it = cache_.find(k); it != cache_.end()) {
    it->second.used = tick_;
    it->second.ahead = false;
    return &it->second;
  }
  if (wait) {
    upload(art_.rasterize(k.art, scaleOf(k.bx, false), scaleOf(k.by, true), k.look));
    auto it = cache_.find(k);
    if (it == cache_.end()) return nullptr;
    it->second.used = tick_;
    return &it->second;
  }
  want(k);
  exact = false;
  // Meanwhile another raster of the same art and look will do, scaled: better than a hole. It
  // stands in until the right one arrives, which then repaints its place.
  const Tex* best = nullptr;
  double bestDist = 0;
  if (standIn)
    for (auto it = cache_.lower_bound(Key{k.art, -1000, -1000, {}}); it != cache_.end() && it->first.art == k.art; ++it) {
      if (!(it->first.look == k.look)) continue;
      double dist = std::abs(std::log2(scaleOf(it->first.bx, false) / scaleOf(k.bx, false)));
      if (!best || dist < bestDist) {
        best = &it->second;
        bestDist = dist;
      }
    }
  if (!best && standIn) complete = false;
  return best;
}

bool Renderer::ready(const DrawRecord& r) const {
  if (r.kind != DrawRecord::Kind::Shape) return true;
  if (const Known* k = knownIfCached(r.art); k && fills(r, *k)) return !r.glow || cache_.count(keyOf(r, true));
  if (!cache_.count(keyOf(r, false))) return false;
  return !r.glow || cache_.count(keyOf(r, true));
}

std::pair<int, int> Renderer::textSize(const std::string& text, int px, const TextStyle& style) {
  std::string key = std::to_string(px) + (style.bold ? "b" : "r") + (style.serif ? "s" : "") + (style.italic ? "i|" : "|") + text;
  auto it = textSizes_.find(key);
  if (it == textSizes_.end()) {
    int w = 0, h = 0;
    TTF_Font* f = fonts_.get(px, style.bold, style.serif, style.italic);
    if (!f) return {0, 0};
    if (text.empty()) h = TTF_FontHeight(f);
    else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {0, 0};
    if (textSizes_.size() > 1024) textSizes_.clear();
    it = textSizes_.emplace(std::move(key), std::make_pair(w, h)).first;
  }
  return it->second;
}

const TextLayout& Renderer::layout(const DrawRecord& r) {
  // The repaint diff lays every text out each frame; a fitted one tries many sizes and lines.
  char head[160];
  const TextStyle& st = r.style;
  std::snprintf(head, sizeof head, "%.9g|%g|%g|%g|%g|%d|%d|%d%d%d|", r.matrix.scaleY(), st.size, st.width, st.height,
                st.minSize, st.lines, st.align, int(st.bold), int(st.serif), int(st.italic));
  std::string key = head + r.text;
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  TextMetrics m{[&](const std::string& s, int px) { return textSize(s, px, r.style).first; },
                [&](int px) { return textSize(std::string(), px, r.style).second; }};
  if (layouts_.size() > 512) layouts_.clear();
  return layouts_.emplace(std::move(key), layoutText(r.text, r.style, r.matrix.scaleY(), m)).first->second;
}

bool Renderer::textQuad(const DrawRecord& r, const TextLine& line, int px, int texW, int texH, TextQuad& q) {
  const Matrix& m = r.matrix;
  double sy = m.scaleY(), sx = m.scaleX();
  if (sy < 1e-9) return false;
  q.px = px;
  Point p = m.apply({line.x, line.y});
  q.x = float(p.x);
  q.y = float(p.y);
  q.w = float(texW * sx / sy);
  q.h = float(texH);
  q.angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
  return true;
}

Rect Renderer::caretRect(const DrawRecord& r, const TextQuad& q) const {
  // A bar just after the text (in the middle of an empty box), as tall as a capital.
  const Matrix& m = r.matrix;
  double textW = r.text.empty() ? 0 : q.w / std::max(1e-9, m.scaleX());
  double boxW = r.style.width > 0 ? r.style.width : textW;
  double lx = r.style.align < 0 ? textW : r.style.align > 0 ? boxW : (boxW + textW) / 2;
  double barW = std::max(2.0, r.style.size * 0.085);
  return m.map(Rect{lx + barW * 0.6, r.style.size * 0.18, barW, r.style.size * 0.94});
}

void Renderer::drawCaret(const DrawRecord& r, const TextQuad& q) {
  Rect c = caretRect(r, q);
  if (cpu_) {
    putFill(Rect{c.x, c.y, std::max(1.0, c.w), c.h}, 0xff000000u | (r.style.color & 0xffffff), r.alpha);
    return;
  }
  SDL_FRect f{float(c.x), float(c.y), float(std::max(1.0, c.w)), float(c.h)};
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, Uint8(r.style.color >> 16), Uint8(r.style.color >> 8), Uint8(r.style.color),
                         Uint8(std::clamp(r.alpha, 0.0, 1.0) * 255 + 0.5));
  SDL_RenderFillRectF(r_, &f);
}

void Renderer::drawText(const DrawRecord& r) {
  const TextLayout& lay = layout(r);
  if (lay.lines.empty()) return;
  TextQuad q;
  if (r.text.empty()) {
    auto size = textSize(std::string(), lay.px, r.style);
    if (r.caret && textQuad(r, lay.lines[0], lay.px, 0, size.second, q)) drawCaret(r, q);
    return;
  }
  char look[200] = "";
  if (!r.color.identity())
    std::snprintf(look, sizeof look, "|%g,%g,%g,%g,%g,%g,%g,%g", r.color.redMultiplier, r.color.greenMultiplier,
                  r.color.blueMultiplier, r.color.alphaMultiplier, r.color.redOffset, r.color.greenOffset, r.color.blueOffset,
                  r.color.alphaOffset);
  for (const TextLine& line : lay.lines) {
    if (line.text.empty()) continue;
    std::string key = std::to_string(lay.px) + (r.style.bold ? "b" : "r") + (r.style.serif ? "s" : "") +
                      (r.style.italic ? "i" : "") + std::to_string(r.style.color) + look + "|" + line.text;
    auto it = text_.find(key);
    if (it == text_.end()) {
      TTF_Font* f = fonts_.get(lay.px, r.style.bold, r.style.serif, r.style.italic);
      if (!f) return;
      SDL_Color c{Uint8(r.style.color >> 16), Uint8(r.style.color >> 8), Uint8(r.style.color), 255};
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.text.c_str(), c);
      if (!s) return;
      if (!r.color.identity() && s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
        for (int y = 0; y < s->h; ++y)
          applyColorTransform(reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch),
                              std::size_t(s->w), r.color);
        SDL_UnlockSurface(s);
      }
      TextTex tt;
      tt.w = s->w;
      tt.h = s->h;
      if (cpu_ && s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
        std::vector<std::uint32_t> px(std::size_t(s->w) * std::size_t(s->h));
        for (int y = 0; y < s->h; ++y)
          std::memcpy(px.data() + std::size_t(y) * std::size_t(s->w), static_cast<char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                      std::size_t(s->w) * 4);
        SDL_UnlockSurface(s);
        premultiply(px.data(), px.size());
        tt.pic = std::make_shared<Picture>(std::move(px), s->w, s->h, false);
      } else if (!cpu_) {
        tt.tex = SDL_CreateTextureFromSurface(r_, s);
      }
      SDL_FreeSurface(s);
      if (!tt.tex && !tt.pic) return;
      if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
      if (text_.size() > 256) {
        for (auto& [k2, v] : text_) SDL_DestroyTexture(v.tex);
        text_.clear();
      }
      it = text_.emplace(key, tt).first;
    }
    auto& tt = it->second;
    tt.used = tick_;
    if (!textQuad(r, line, lay.px, tt.w, tt.h, q)) return;
    if (tt.pic) {
      Matrix at = Matrix::translate(q.x, q.y) * Matrix::rotate(q.angle);
      blit(tt.pic, at, {0, 0}, q.w, q.h, r.alpha);
      continue;
    }
    SDL_FRect dst{q.x, q.y, q.w, q.h};
    SDL_SetTextureAlphaMod(tt.tex, Uint8(std::clamp(r.alpha, 0.0, 1.0) * 255 + 0.5));
    SDL_FPoint centre{0, 0};
    SDL_RenderCopyExF(r_, tt.tex, nullptr, &dst, q.angle, &centre, SDL_FLIP_NONE);
  }
  if (r.caret) drawCaret(r, q);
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

void Renderer::blit(const std::shared_ptr<const Picture>& p, const Matrix& m, Point corner, double w, double h, double alpha) {
  if (p->width() <= 0 || p->height() <= 0) return;
  put(p, m * Matrix::translate(corner.x, corner.y) * Matrix::scale(w / p->width(), h / p->height()), alpha);
}

void Renderer::put(const std::shared_ptr<const Picture>& p, const Matrix& m, double alpha) {
  if (recording_) {
    recording_->push_back(Layer{p, m, alpha, {}, 0});
    return;
  }
  if (std::abs(m.b) < 1e-6 && std::abs(m.c) < 1e-6) {
    comp_.draw(*p, m, alpha);
    return;
  }
  const double ix = std::floor(m.tx), iy = std::floor(m.ty);
  Turned& t = turned_[TurnKey{p.get(), m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy}];
  t.streak = t.used + 1 == tick_ ? t.streak + 1 : t.used == tick_ ? t.streak : 1;
  t.used = tick_;
  t.source = p;
  if (!t.pic && t.streak >= 2 && turnedAt_ != tick_ && turnedBytes_ < budget_ / 8) {
    Rect box = m.map(Rect{0, 0, double(p->width()), double(p->height())});
    int x0 = int(std::floor(box.x)), y0 = int(std::floor(box.y));
    int w = int(std::ceil(box.right())) - x0, h = int(std::ceil(box.bottom())) - y0;
    if (w > 0 && h > 0) {
      std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
      Compositor::turn(*p, m, x0, y0, w, h, px.data());
      t.pic = std::make_shared<const Picture>(std::move(px), w, h, false);
      t.x = x0 - int(ix);
      t.y = y0 - int(iy);
      turnedBytes_ += std::size_t(w) * std::size_t(h) * 4;
      turnedAt_ = tick_;
    }
  }
  if (t.pic) comp_.draw(*t.pic, Matrix::translate(ix + t.x, iy + t.y), alpha);
  else comp_.draw(*p, m, alpha);
}

void Renderer::dropTurned() {
  // What was not drawn for a second goes: a turn held still is drawn every draw that paints it.
  for (auto it = turned_.begin(); it != turned_.end();)
    if (it->second.used + 30 < tick_) {
      if (it->second.pic) turnedBytes_ -= std::size_t(it->second.pic->width()) * std::size_t(it->second.pic->height()) * 4;
      it = turned_.erase(it);
    } else {
      ++it;
    }
}

void Renderer::putFill(const Rect& box, std::uint32_t argb, double alpha) {
  if (recording_) recording_->push_back(Layer{nullptr, {}, alpha, box, argb});
  else comp_.fill(box, argb, alpha);
}

void Renderer::blit(const Tex& t, const Matrix& m, double alpha) {
  Point corner{t.originX, t.originY};
  double w = t.w / t.scaleX, h = t.h / t.scaleY;
  if (t.pic) blit(t.pic, m, corner, w, h, alpha);
  else if (t.tex) blit(t.tex, m, corner, w, h, alpha, t.opaque);
}

void Renderer::drawShape(const DrawRecord& r, bool wait, bool& complete, bool& exact) {
  const Matrix& m = r.matrix;
  if (m.scaleX() <= 1e-6 || m.scaleY() <= 1e-6) return;
  // A drawing never measured yet goes to a worker, which measures it as it rasterizes: the
  // frame never parses SVG.
  Rect ink;
  if (!wait && !knownBounds(r.art, ink)) {
    Key k = keyOf(r, false);
    want(k);
    complete = false;
    exact = false;
    return;
  }
  if (wait) art_.bounds(r.art);
  // Measured only now (a waiting draw): not drawn, as it is not once measured (leaves()).
  if (unseen(r)) return;
  if (const Known* kn = known(r.art); kn && fills(r, *kn)) {
    // A plain rectangle is a fill: a window-sized texture of one colour would cost megabytes.
    if (r.glow)
      if (const Tex* g = texture(keyOf(r, true), wait, complete, exact, false)) blit(*g, m, r.alpha);
    std::uint32_t c = r.color.apply(kn->color);
    double a = double(c >> 24) / 255.0 * std::clamp(r.alpha, 0.0, 1.0);
    Rect box = m.map(kn->ink);
    if (cpu_) {
      putFill(box, c, r.alpha);
      return;
    }
    SDL_SetRenderDrawBlendMode(r_, a >= 0.999 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(a * 255 + 0.5));
    SDL_FRect f{float(box.x), float(box.y), float(box.w), float(box.h)};
    SDL_RenderFillRectF(r_, &f);
    return;
  }
  const Tex* t = texture(keyOf(r, false), wait, complete, exact, true);
  if (!t || (!t->tex && !t->pic)) return;
  // The glow has no stand-in: none until its own raster is there, then its place is repainted.
  if (r.glow)
    if (const Tex* g = texture(keyOf(r, true), wait, complete, exact, false)) blit(*g, m, r.alpha);
  blit(*t, m, r.alpha);
}

const Renderer::Known* Renderer::known(int art) {
  // Bounds never change once measured; asking the library would take its lock for every
  // drawing of every frame.
  if (art < 0) return nullptr;
  if (size_t(art) >= bounds_.size()) bounds_.resize(size_t(art) + 1);
  auto& b = bounds_[size_t(art)];
  if (Rect ink; !b && art_.knownBounds(art, ink)) {
    Known k;
    k.ink = ink;
    k.solid = art_.solidColor(art, k.color);
    k.faint = art_.faint(art);
    b = k;
  }
  return b ? &*b : nullptr;
}

const Renderer::Known* Renderer::knownIfCached(int art) const {
  if (art < 0 || size_t(art) >= bounds_.size() || !bounds_[size_t(art)]) return nullptr;
  return &*bounds_[size_t(art)];
}

bool Renderer::unseen(const DrawRecord& r) {
  // Blending a window-sized tap area that cannot be seen costs as much as a wall; with a glow or
  // a colour of its own it may show, and is drawn. Decided from the drawing alone, once it is
  // measured, so that no frame's picture depends on the frames before it.
  if (r.kind != DrawRecord::Kind::Shape || r.glow || !r.color.identity()) return false;
  const Known* k = known(r.art);
  return k && k->faint;
}

bool Renderer::fills(const DrawRecord& r, const Known& k) const {
  return k.solid && r.matrix.b == 0 && r.matrix.c == 0;
}

bool Renderer::knownBounds(int art, Rect& out) {
  const Known* k = known(art);
  if (k) out = k->ink;
  return k != nullptr;
}

void Renderer::drawImage(const DrawRecord& r) {
  auto& b = static_cast<const Image&>(*r.object);
  auto it = images_.find(r.image);
  if (it == images_.end() && cpu_) {
    ImageTex bt;
    std::vector<std::uint32_t> px = b.pixels();
    bool opaque = !px.empty() && std::all_of(px.begin(), px.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
    premultiply(px.data(), px.size());
    bt.pic = std::make_shared<const Picture>(std::move(px), b.width(), b.height(), opaque);
    it = images_.emplace(r.image, bt).first;
  } else if (it == images_.end()) {
    ImageTex bt;
    bt.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, b.width(), b.height());
    if (bt.tex) {
      SDL_UpdateTexture(bt.tex, nullptr, b.pixels().data(), b.width() * 4);
      SDL_SetTextureBlendMode(bt.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(bt.tex, SDL_ScaleModeLinear);
    }
    it = images_.emplace(r.image, bt).first;
  }
  it->second.used = tick_;
  if (it->second.pic) blit(it->second.pic, r.matrix, {0, 0}, r.width, r.height, r.alpha);
  else if (it->second.tex) blit(it->second.tex, r.matrix, {0, 0}, r.width, r.height, r.alpha);
}

Rect Renderer::reach(const DrawRecord& r, const Rect& window) {
  if (r.kind == DrawRecord::Kind::Image) return grown(r.matrix.map(Rect{0, 0, double(r.width), double(r.height)}), 2);
  if (r.kind == DrawRecord::Kind::Surface) return grown(r.matrix.map(Rect{0, 0, r.surfaceWidth, r.surfaceHeight}), 2);
  if (r.kind == DrawRecord::Kind::Text) {
    const TextLayout& lay = layout(r);
    Rect box;
    TextQuad q;
    for (const TextLine& line : lay.lines) {
      auto size = textSize(line.text, lay.px, r.style);
      if (!textQuad(r, line, lay.px, size.first, size.second, q)) return {};
      double co = std::cos(q.angle * M_PI / 180.0), si = std::sin(q.angle * M_PI / 180.0);
      Matrix turn{co, si, -si, co, q.x, q.y};
      if (!line.text.empty()) box = box.empty() ? turn.map(Rect{0, 0, q.w, q.h}) : box.united(turn.map(Rect{0, 0, q.w, q.h}));
    }
    if (r.caret && !lay.lines.empty()) box = box.empty() ? caretRect(r, q) : box.united(caretRect(r, q));
    return grown(box, 2);
  }
  Rect ink;
  // Not measured yet: it could be anywhere.
  if (!knownBounds(r.art, ink)) return window;
  if (ink.empty()) return {};
  if (const Known* k = knownIfCached(r.art); k && fills(r, *k) && !r.glow) return grown(r.matrix.map(ink), 1);
  // The raster covers the bounds rounded out to whole pixels at its bucket's scale, and a glow
  // adds its reach on every side.
  double bx = scaleOf(expOf(r.matrix.scaleX(), false), false), by = scaleOf(expOf(r.matrix.scaleY(), true), true);
  Rect box{std::floor(ink.x * bx) / bx, std::floor(ink.y * by) / by, 0, 0};
  box.w = std::ceil(ink.right() * bx) / bx - box.x;
  box.h = std::ceil(ink.bottom() * by) / by - box.y;
  if (r.glow) box = grown(box, glowReach(*r.glow, bx, by));
  return grown(r.matrix.map(box), 2);
}

std::vector<Renderer::Leaf>& Renderer::leaves(const Stage& stage, bool mark) {
  records_.clear();
  if (stage.root()) collectDrawRecords(*stage.root(), Matrix{}, records_);
  auto& records = records_;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  const Rect window{0, 0, double(ow), double(oh)};
  // Both lists are kept between frames, so a frame allocates nothing for them.
  std::vector<Leaf>& out = next_;
  out.clear();
  for (auto& rec : records) {
    if (unseen(rec)) continue;
    // A leaf as it was last shown keeps its place; most leaves of most frames are.
    std::size_t at = out.size();
    bool same = at < shown_.size() && shown_[at].measured && shown_[at].rec == rec;
    Rect ink;
    bool measured = same || rec.kind != DrawRecord::Kind::Shape || knownBounds(rec.art, ink);
    Rect rect = same ? shown_[at].rect : reach(rec, window);
    if (!rect.intersects(window)) continue;
    if (mark && rec.kind == DrawRecord::Kind::Image)
      if (auto it = images_.find(rec.image); it != images_.end()) it->second.used = tick_;
    if (mark && rec.kind == DrawRecord::Kind::Surface)
      if (auto it = surfaces_.find(rec.object); it != surfaces_.end()) it->second.used = tick_;
    if (mark && rec.kind == DrawRecord::Kind::Shape) {
      // Keep the textures of what stays on screen: they are needed whenever a change nearby
      // makes this region be drawn again. Only a draw moves the clock of use on, so marking
      // them when drawing is enough.
      // A fill needs no texture of its drawing (one made before it was measured goes in time).
      const Known* kn = knownIfCached(rec.art);
      const bool filled = kn && fills(rec, *kn);
      for (bool glow : {false, true}) {
        if (glow && !rec.glow) break;
        if (!glow && filled) continue;
        if (auto it = cache_.find(keyOf(rec, glow)); it != cache_.end()) {
          it->second.used = tick_;
          it->second.ahead = false;
        }
      }
    }
    Leaf& l = out.emplace_back();
    l.rec = std::move(rec);
    l.rect = rect;
    l.measured = measured;
    l.same = same;
  }
  return out;
}

Rect Renderer::dirtyRegion(const std::vector<Leaf>& now) const {
  // A leaf that is new, gone, or whose record differs in anything is repainted where it was and
  // where it is. So is one drawn with a stand-in whose own art has arrived since.
  auto unchanged = [&](const Leaf& l, const Leaf& old) { return (old.exact || !ready(l.rec)) && l.rec == old.rec; };
  // Most frames change little: the leaves before the first change and after the last one are
  // the same objects in the same order, and stay.
  std::size_t pre = 0;
  while (pre < now.size() && pre < shown_.size() && now[pre].same && (shown_[pre].exact || !ready(now[pre].rec))) ++pre;
  std::size_t suf = 0;
  while (suf < now.size() - pre && suf < shown_.size() - pre &&
         unchanged(now[now.size() - 1 - suf], shown_[shown_.size() - 1 - suf]))
    ++suf;
  const std::size_t nowEnd = now.size() - suf, shownEnd = shown_.size() - suf;
  if (pre == nowEnd && pre == shownEnd) return {};
  auto& before = index_;
  before.clear();
  for (std::size_t i = pre; i < shownEnd; ++i) before[shown_[i].rec.object] = i;
  std::vector<char> seen(shownEnd - pre, 0);
  std::vector<std::pair<std::size_t, std::size_t>> kept;  // (index now, index before)
  Rect dirty;
  for (std::size_t i = pre; i < nowEnd; ++i) {
    const Leaf& l = now[i];
    auto it = before.find(l.rec.object);
    if (it == before.end()) {
      dirty = dirty.united(l.rect);
      continue;
    }
    const Leaf& old = shown_[it->second];
    seen[it->second - pre] = 1;
    if (!unchanged(l, old)) {
      dirty = dirty.united(l.rect).united(old.rect);
      continue;
    }
    kept.push_back({i, it->second});
  }
  for (std::size_t i = pre; i < shownEnd; ++i)
    if (!seen[i - pre]) dirty = dirty.united(shown_[i].rect);
  // Stacking: of the unchanged leaves, the longest run that keeps its old order stays (the
  // leaves before and after the changes belong to it); every other one has moved above or
  // below something, and is repainted whole, so whatever it overlaps is drawn again in the new
  // order.
  std::vector<std::size_t> tails, tailAt, prev(kept.size(), SIZE_MAX);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    std::size_t v = kept[k].second;
    std::size_t pos = std::size_t(std::lower_bound(tails.begin(), tails.end(), v) - tails.begin());
    if (pos == tails.size()) {
      tails.push_back(v);
      tailAt.push_back(k);
    } else {
      tails[pos] = v;
      tailAt[pos] = k;
    }
    if (pos > 0) prev[k] = tailAt[pos - 1];
  }
  std::vector<char> stays(kept.size(), 0);
  for (std::size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = prev[k]) stays[k] = 1;
  for (std::size_t k = 0; k < kept.size(); ++k)
    if (!stays[k]) dirty = dirty.united(now[kept[k].first].rect).united(shown_[kept[k].second].rect);
  return dirty;
}

bool Renderer::clipSafe(const Leaf& l) const {
  // A copy at the raster's own scale, upright, is cut by the clip pixel for pixel.
  if (l.rec.kind != DrawRecord::Kind::Shape) return false;
  const Matrix& m = l.rec.matrix;
  if (const Known* k = knownIfCached(l.rec.art); k && fills(l.rec, *k) && !l.rec.glow) return true;
  return m.b == 0 && m.c == 0 && m.a == scaleOf(expOf(m.a, false), false) && m.d == scaleOf(expOf(m.d, true), true);
}

Rect Renderer::closeOverCuts(Rect dirty, const std::vector<Leaf>& now, const Rect& window) const {
  // The software renderer scales a blit that the clip cuts from a rounded part of its source, so
  // its pixels in the region would differ from those of a whole-window repaint by a shade. The
  // region grows until it holds every scaled or turned drawing it touches whole.
  auto pixels = [&](const Rect& r) {
    double l = std::max(0.0, std::floor(r.x)), t = std::max(0.0, std::floor(r.y));
    double rr = std::min(window.w, std::ceil(r.right())), b = std::min(window.h, std::ceil(r.bottom()));
    return Rect{l, t, rr - l, b - t};
  };
  for (bool grew = true; grew && !dirty.empty();) {
    grew = false;
    Rect clip = pixels(dirty);
    for (auto& l : now) {
      if (!l.rect.intersects(clip) || clipSafe(l)) continue;
      Rect need = pixels(l.rect);
      if (need.x < clip.x || need.y < clip.y || need.right() > clip.right() || need.bottom() > clip.bottom()) {
        dirty = dirty.united(need);
        clip = pixels(dirty);
        grew = true;
      }
    }
  }
  return dirty;
}

bool Renderer::changed(const Stage& stage) {
  if (full_) return true;
  return !dirtyRegion(leaves(stage, false)).empty();
}

void Renderer::drawLeaf(Leaf& leaf, bool wait, bool& complete) {
  if (leaf.rec.kind == DrawRecord::Kind::Shape) drawShape(leaf.rec, wait, complete, leaf.exact);
  else if (leaf.rec.kind == DrawRecord::Kind::Image) drawImage(leaf.rec);
  else if (leaf.rec.kind == DrawRecord::Kind::Surface) drawSurface(leaf.rec);
  else drawText(leaf.rec);
}

bool Renderer::holds(const Flat& f, const std::vector<Leaf>& now, std::size_t count) const {
  if (!f.pic || f.w != canvasW_ || f.h != canvasH_ || f.records.size() != count || count > now.size()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!(f.records[i] == now[i].rec)) return false;
  return true;
}

void Renderer::setFlattenAfter(int draws) {
  flattenAfter_ = draws;
  if (draws > 0) return;
  takeFlat(true);
  base_.pic.reset();
  base_.records.clear();
}

void Renderer::takeFlat(bool wait) {
  if (!flattening_.joinable() || (!wait && !flatReady_.load())) return;
  flattening_.join();
  flatReady_.store(false);
  // The old picture's pixels are the next one's: a window-sized buffer is not allocated (and
  // faulted in) again for every flattening.
  std::swap(base_, building_);
  base_.pic = std::make_unique<Picture>(PIXMAN_x8r8g8b8, base_.pixels.data(), base_.w, base_.h, base_.w * 4, nullptr);
  building_.pic.reset();
}

void Renderer::settle(const std::vector<Leaf>& now, int w, int h) {
  // The run: the bottom leaves as they were shown the draw before, each with its own art; a
  // video's picture changes under the same record, so a run ends there.
  std::size_t run = 0;
  while (run < now.size() && now[run].same && now[run].exact && now[run].rec.kind != DrawRecord::Kind::Surface) ++run;
  // What has stayed is the shortest run of the draws counted; once it has stayed long enough it
  // is flattened, and the count starts again from the run now, which may be longer.
  if (run < settledRun_) {
    settledRun_ = run;
    settledFor_ = 0;
    return;
  }
  if (flattenAfter_ <= 0 || ++settledFor_ < flattenAfter_ || flattening_.joinable()) return;
  std::size_t settled = settledRun_;
  settledRun_ = run;
  settledFor_ = 0;
  run = settled;
  if (run < 2 || (base_.records.size() >= run && holds(base_, now, base_.records.size()))) return;
  // Recorded through the same drawing code as a frame, so the picture is the frame's own.
  std::vector<Layer> layers;
  recording_ = &layers;
  bool complete = true;
  std::vector<Leaf> leaves(now.begin(), now.begin() + std::ptrdiff_t(run));
  for (Leaf& l : leaves) drawLeaf(l, false, complete);
  recording_ = nullptr;
  for (const Leaf& l : leaves) complete = complete && l.exact;
  if (!complete) return;
  building_.records.clear();
  for (const Leaf& l : leaves) building_.records.push_back(l.rec);
  building_.w = w;
  building_.h = h;
  building_.pixels.resize(std::size_t(w) * std::size_t(h));
  flattening_ = std::thread([this, layers = std::move(layers)] {
    Compositor c;
    if (c.attach(building_.pixels.data(), building_.w, building_.h)) {
      c.fill(Rect{0, 0, double(building_.w), double(building_.h)}, kBackground, 1);
      for (const Layer& l : layers) {
        if (l.pic) c.draw(*l.pic, l.m, l.alpha, true);
        else c.fill(l.box, l.argb, l.alpha);
      }
    }
    flatReady_.store(true);
  });
}

bool Renderer::draw(const Stage& stage, bool wait) {
  ++tick_;
  collect(wait);
  if (cpu_) takeFlat(wait);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  if (budgetAuto_) budget_ = budgetFor(ow, oh);
  // A software target keeps its pixels, so it is its own canvas; a GPU's back buffer is
  // undefined after a present, so the picture is kept in a texture and copied whole.
  if (!software_ && (!canvas_ || canvasW_ != ow || canvasH_ != oh)) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    full_ = true;
  }
  if (canvasW_ != ow || canvasH_ != oh) {
    canvasW_ = ow;
    canvasH_ = oh;
    full_ = true;
  }
  const bool keeps = software_ || canvas_;
  const Rect window{0, 0, double(ow), double(oh)};
  std::vector<Leaf>& now = leaves(stage, true);
  Rect dirty = full_ || !keeps ? window : dirtyRegion(now).united(stale_);
  // pixman's pixels do not depend on the clip; SDL's scaled blits do.
  if (software_ && !cpu_ && !full_) dirty = closeOverCuts(dirty, now, window);
  bool complete = true;
  // The bottom leaves the flattened picture holds are one plain copy of it.
  const std::size_t from = cpu_ && holds(base_, now, base_.records.size()) ? base_.records.size() : 0;
  flatUsed_ = dirty.empty() ? 0 : from;
  // Leaves outside the region keep what was drawn for them before, stand-ins included.
  std::unordered_set<const DisplayObject*> standIns;
  for (auto& l : shown_)
    if (!l.exact) standIns.insert(l.rec.object);
  lastDirty_ = SDL_Rect{0, 0, 0, 0};
  if (!dirty.empty()) {
    double l = std::max(0.0, std::floor(dirty.x)), t = std::max(0.0, std::floor(dirty.y));
    double r = std::min(double(ow), std::ceil(dirty.right())), b = std::min(double(oh), std::ceil(dirty.bottom()));
    clip_ = Rect{l, t, r - l, b - t};
    SDL_Rect clip{int(l), int(t), int(r - l), int(b - t)};
    if (canvas_) SDL_SetRenderTarget(r_, canvas_);
    if (clip.w > 0 && clip.h > 0) {
      lastDirty_ = clip;
      if (cpu_) {
        comp_.clip(clip.x, clip.y, clip.w, clip.h);
        if (from) comp_.draw(*base_.pic, Matrix{}, 1);
        else comp_.fill(clip_, kBackground, 1);
      } else {
        SDL_RenderSetClipRect(r_, &clip);
        SDL_SetRenderDrawColor(r_, 0x1f, 0x2a, 0x2b, 255);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r_, &clip);
      }
      for (std::size_t i = from; i < now.size(); ++i) {
        Leaf& leaf = now[i];
        if (!leaf.rect.intersects(clip_)) {
          if (standIns.count(leaf.rec.object)) leaf.exact = false;
          continue;
        }
        drawLeaf(leaf, wait, complete);
      }
      if (!cpu_) SDL_RenderSetClipRect(r_, nullptr);
    }
    if (canvas_) SDL_SetRenderTarget(r_, nullptr);
  } else {
    for (auto& leaf : now)
      if (standIns.count(leaf.rec.object)) leaf.exact = false;
  }
  if (canvas_) {
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r_, canvas_, nullptr, nullptr);
  } else if (software_ && !cpu_) {
    // The software renderer queues its work; the target's pixels must be there when the caller
    // hands them on (a window surface update, a screenshot).
    SDL_RenderFlush(r_);
  }
  // An incomplete picture is drawn again, whole region and all, once its art is there. What it
  // painted into the kept pixels meanwhile is part of the next region, whatever changes by then.
  if (complete) {
    if (cpu_) settle(now, ow, oh);
    std::swap(shown_, now);
    full_ = !keeps;
    stale_ = {};
  } else {
    stale_ = stale_.united(clip_);
  }
  // An image's texture lives as long as some leaf on the tree shows it.
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second.used == tick_) {
      ++it;
      continue;
    }
    SDL_DestroyTexture(it->second.tex);
    it = images_.erase(it);
  }
  evict();
  if (cpu_) dropTurned();
  // A surface no longer on screen gives its texture back; its object may be gone already.
  for (auto it = surfaces_.begin(); it != surfaces_.end();)
    if (it->second.used < tick_) {
      SDL_DestroyTexture(it->second.tex);
      it = surfaces_.erase(it);
    } else {
      ++it;
    }
  return complete;
}

void Renderer::drawSurface(const DrawRecord& r) {
  // The record comes from this frame's walk, so its object is alive while it is drawn.
  auto& v = static_cast<const VideoSurface&>(*r.object);
  if (!v.hasPicture()) return;
  SurfaceTex& t = surfaces_[r.object];
  t.used = tick_;
  // Serials count each surface's own pictures: one born where a gone one lived starts afresh.
  if (t.surface.lock().get() != r.object) {
    t.surface = r.object->weak_from_this();
    t.picture = 0;
  }
  if (cpu_) {
    // The decoder's RGBA bytes as they are, read in place.
    auto p = std::make_shared<const Picture>(PIXMAN_x8b8g8r8,
                                             reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(v.pixels().data())),
                                             v.pixelWidth(), v.pixelHeight(), v.pixelWidth() * 4, nullptr);
    blit(p, r.matrix, {0, 0}, r.surfaceWidth, r.surfaceHeight, r.alpha);
    return;
  }
  if (!t.tex || t.w != v.pixelWidth() || t.h != v.pixelHeight()) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    t.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, v.pixelWidth(), v.pixelHeight());
    t.w = v.pixelWidth();
    t.h = v.pixelHeight();
    t.picture = 0;
    if (!t.tex) return;
    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  }
  if (t.picture != v.serial()) {
    SDL_UpdateTexture(t.tex, nullptr, v.pixels().data(), v.pixelWidth() * 4);
    t.picture = v.serial();
  }
  blit(t.tex, r.matrix, {0, 0}, r.surfaceWidth, r.surfaceHeight, r.alpha, true);
}

void Renderer::placedArt(const SymbolLibrary& symbols, const Symbol& symbol, int frame, const Matrix& m,
                         const std::function<void(int, const Matrix&)>& fn) {
  for (auto& p : symbol.placements) {
    if (!p.on(frame) || !p.visible) continue;
    Matrix g = m * p.matrix(frame);
    if (p.kind == Placement::Kind::Art && p.artIndex >= 0) {
      if (g.scaleX() > 1e-6 && g.scaleY() > 1e-6) fn(p.artIndex, g);
    } else if (p.kind == Placement::Kind::Symbol) {
      if (const Symbol* s = symbols.find(p.symbol)) placedArt(symbols, *s, 1, g, fn);
    }
  }
}

double Renderer::rasterScale(double scale, double fit) {
  return std::abs(scale - fit) <= 1e-9 * fit ? fit : bucket(scale);
}

void Renderer::want(const Key& k) {
  // Wanted for the frame now: asked for at once, and one asked for ahead of need that has not
  // arrived goes before the rest (behind the views around, it could wait for seconds).
  auto [it, fresh] = pending_.try_emplace(k);
  if (!fresh && !it->second.ahead) return;
  pendingBytes_ -= it->second.bytes;
  it->second = Pending{};
  art_.request(k.art, scaleOf(k.bx, false), scaleOf(k.by, true), true, k.look);
}

void Renderer::prefetch(const Stage& stage, const Symbol& symbol, int frame, const Matrix& m, bool soon) {
  placedArt(stage.symbols(), symbol, frame, m, [&](int art, const Matrix& g) {
    Key k{art, expOf(g.scaleX(), false), expOf(g.scaleY(), true), {}};
    if (auto it = cache_.find(k); it != cache_.end()) {
      // Already here: kept as art one move away, ahead of the views already left.
      if (it->second.used != tick_) {
        it->second.ahead = true;
        it->second.used = tick_;
      }
      return;
    }
    if (pending_.count(k)) return;
    // Ahead of need only within the budget, next to what the frame on screen uses: art
    // rasterized ahead that pushed out the picture's own would be made twice.
    // Art not measured yet is counted as an eighth of the window, about what a part of a view
    // takes: counted as nothing, a first visit would ask for far more than the budget.
    std::size_t bytes = std::size_t(canvasW_) * std::size_t(canvasH_) / 2;
    if (const Known* kn = known(art)) {
      if (kn->solid) return;
      bytes = std::size_t(std::ceil(kn->ink.w * g.scaleX() + 2) * std::ceil(kn->ink.h * g.scaleY() + 2)) * 4;
    }
    // What an animation on screen needs within frames may push out art for the views around.
    // Art with no room in the textures is rasterized into the store instead, from which it
    // comes in a frame or two when it is shown.
    if (inUse_ + (soon ? 0 : aheadBytes_) + pendingBytes_ + bytes > budget_) {
      const double sx = scaleOf(k.bx, false), sy = scaleOf(k.by, true);
      if (!art_.store().has(art, sx, sy, {})) art_.requestStored(art, sx, sy);
      return;
    }
    pending_.emplace(k, Pending{bytes, true});
    pendingBytes_ += bytes;
    art_.request(art, scaleOf(k.bx, false), scaleOf(k.by, true), soon);
  });
}

}  // namespace kh
