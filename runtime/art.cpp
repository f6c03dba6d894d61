// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/art.h"

#include "runtime/design_size.h"
#include "runtime/raster_effects.h"

#include <librsvg/rsvg.h>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace kh {

struct ArtLibrary::Document {
  std::mutex use;
  bool parsed = false;
  RsvgHandle* handle = nullptr;
  std::string error;  // what librsvg said when the parse failed
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    if (handle) g_object_unref(handle);
  }
};

namespace {

RsvgRectangle viewportOf(RsvgHandle* h) {
  gboolean hasW, hasH, hasVb;
  RsvgLength w, hgt;
  RsvgRectangle vb;
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &w, &hasH, &hgt, &hasVb, &vb);
  if (hasVb) return {0, 0, vb.width, vb.height};
  double pw = 0, ph = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(h, &pw, &ph)) return {0, 0, pw, ph};
  return {0, 0, double(kDesignWidth), double(kDesignHeight)};
}

std::vector<std::string> scanIds(const std::string& text) {
  std::vector<std::string> ids;
  size_t pos = 0;
  while ((pos = text.find("id=", pos)) != std::string::npos) {
    // Only a whole attribute name counts (not "xml:id" halves or "grid=").
    bool start = pos == 0 || std::isspace(static_cast<unsigned char>(text[pos - 1]));
    pos += 3;
    if (!start || pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) continue;
    char q = text[pos++];
    size_t end = text.find(q, pos);
    if (end == std::string::npos) break;
    ids.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

bool Mask::at(double docX, double docY) const {
  long px = std::lround(std::floor((docX - originX) * scale));
  long py = std::lround(std::floor((docY - originY) * scale));
  if (px < 0 || py < 0 || px >= width || py >= height) return false;
  size_t i = size_t(py) * size_t(width) + size_t(px);
  return (bits[i >> 6] >> (i & 63)) & 1u;
}

ArtLibrary::ArtLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

ArtLibrary::~ArtLibrary() { setWorkers(0); }

int ArtLibrary::resolve(const std::string& ref, std::string& error) {
  std::lock_guard g(lock_);
  if (auto it = byRef_.find(ref); it != byRef_.end()) return it->second;
  auto hash = ref.find('#');
  std::string file = ref.substr(0, hash), id = hash == std::string::npos ? "" : ref.substr(hash + 1);
  if (file.empty() || file.find("..") != std::string::npos || file[0] == '/') {
    error = "art \"" + ref + "\" must name a file of assets/art";
    return -1;
  }
  if (!fileOk_.count(file)) {
    std::ifstream in(dir_ / file, std::ios::binary);
    if (!in) {
      fileOk_[file] = false;
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      fileOk_[file] = true;
      idsByFile_[file] = scanIds(ss.str());
    }
  }
  if (!fileOk_[file]) {
    error = "no art file assets/art/" + file;
    return -1;
  }
  if (!id.empty()) {
    auto& ids = idsByFile_[file];
    if (!std::binary_search(ids.begin(), ids.end(), id)) {
      error = "no element #" + id + " in assets/art/" + file;
      return -1;
    }
  }
  auto e = std::make_unique<Entry>();
  e->file = file;
  e->id = id;
  e->ref = ref;
  entries_.push_back(std::move(e));
  int index = int(entries_.size()) - 1;
  byRef_[ref] = index;
  return index;
}

const std::string& ArtLibrary::name(int art) const {
  std::lock_guard g(lock_);
  return entries_.at(size_t(art))->ref;
}

int ArtLibrary::count() const {
  std::lock_guard g(lock_);
  return int(entries_.size());
}

ArtLibrary::Entry& ArtLibrary::entry(int art) const {
  std::lock_guard g(lock_);
  return *entries_.at(size_t(art));
}

std::shared_ptr<ArtLibrary::Document> ArtLibrary::document(const std::string& file) {
  // A parsed view weighs megabytes: only the few used last are kept (rasterizing goes view by
  // view, and a view's art mostly lives in one file). One that some thread still holds is not
  // dropped: the next thread to need it would parse the file a second time.
  constexpr std::size_t kKeep = 6;
  std::shared_ptr<Document> d;
  {
    std::lock_guard g(docsLock_);
    for (auto it = docs_.begin(); it != docs_.end(); ++it)
      if (it->first == file) {
        d = it->second;
        docs_.splice(docs_.end(), docs_, it);
        break;
      }
    if (!d) {
      d = std::make_shared<Document>();
      docs_.emplace_back(file, d);
      // Only the cache holds a count of one, and only under this lock can anyone take another.
      for (auto it = docs_.begin(); docs_.size() > kKeep && it != docs_.end();)
        it = it->second.use_count() == 1 ? docs_.erase(it) : std::next(it);
    }
  }
  return d;
}

// A document held for drawing, on any thread. Its file counts as busy meanwhile, as a worker's
// job's file does, so the workers take other files' jobs rather than wait for this one.
struct ArtLibrary::Use {
  ArtLibrary& lib;
  std::multiset<std::string>::iterator busy;
  std::shared_ptr<Document> doc;
  std::unique_lock<std::mutex> held;
  Use(ArtLibrary& l, const std::string& file) : lib(l) {
    {
      std::lock_guard g(lib.lock_);
      busy = lib.busyFiles_.insert(file);
    }
    doc = lib.document(file);
    held = std::unique_lock(doc->use);
  }
  ~Use() {
    held.unlock();
    bool freed;
    {
      std::lock_guard g(lib.lock_);
      const std::string file = *busy;
      lib.busyFiles_.erase(busy);
      freed = !lib.queue_.empty() && !lib.busyFiles_.count(file);
    }
    // Its jobs may have been passed over meanwhile.
    if (freed) lib.wake_.notify_all();
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
};

namespace {
// The handle of a document whose lock the caller holds, parsed now if nobody has.
// Whatever librsvg says while parsing is left in err for the caller to report.
RsvgHandle* parsedHandle(bool& parsed, RsvgHandle*& handle, std::string& error, const std::filesystem::path& path,
                         std::atomic<long>& count, GError*& err) {
  if (!parsed) {
    parsed = true;
    ++count;
    handle = rsvg_handle_new_from_file(path.string().c_str(), &err);
    if (!handle) error = err && err->message ? err->message : "librsvg refuses it";
  }
  return handle;
}
}  // namespace

void ArtLibrary::setLog(std::function<void(const std::string&)> log) {
  std::lock_guard g(logLock_);
  log_ = std::move(log);
}

void ArtLibrary::complain(const std::string& what, GError* err) {
  if (!err) return;
  std::string line = "art: " + what + ": " + (err->message ? err->message : "librsvg gave no reason");
  g_error_free(err);
  std::lock_guard g(logLock_);
  if (log_ && said_.insert(line).second) log_(line);
}

bool ArtLibrary::checkDocument(const std::string& file, const std::vector<std::string>& ids, std::string& why) {
  Use u(*this, file);
  GError* parseErr = nullptr;
  RsvgHandle* h = parsedHandle(u.doc->parsed, u.doc->handle, u.doc->error, dir_ / file, parses_, parseErr);
  complain("cannot read " + file, parseErr);
  if (!h) {
    why = "is not valid SVG: " + u.doc->error;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return false;
  }
  for (const auto& id : ids)
    if (!rsvg_handle_has_sub(h, ("#" + id).c_str())) {
      why = "has no element #" + id + " once parsed";
      return false;
    }
  return true;
}

Rect ArtLibrary::geometry(Document& d, Entry& e) {
  GError* parseErr = nullptr;
  RsvgHandle* h = parsedHandle(d.parsed, d.handle, d.error, dir_ / e.file, parses_, parseErr);
  complain("cannot read " + e.file, parseErr);
  if (!h) return {};
  RsvgRectangle vp = viewportOf(h);
  RsvgRectangle ink{}, logical{};
  GError* err = nullptr;
  std::string id = e.id.empty() ? "" : "#" + e.id;
  gboolean ok = rsvg_handle_get_geometry_for_layer(h, id.empty() ? nullptr : id.c_str(), &vp, &ink, &logical, &err);
  complain("cannot measure " + e.ref, err);
  if (!ok) return {};
  // Drawings are made for the document's page. One drawn around a point off the page (an item
  // centred on the origin) is kept whole; one larger than the page and its margin is a wall drawn
  // zoomed in or wider than the view, most of it never shown, and is cut to the page and the
  // margin: its rasters would be many times the window's size otherwise.
  const double margin = 160;
  bool large = ink.width > vp.width + 2 * margin || ink.height > vp.height + 2 * margin;
  const double mx = large ? margin : vp.width, my = large ? margin : vp.height;
  double l = std::max(ink.x, vp.x - mx), t = std::max(ink.y, vp.y - my);
  double r = std::min(ink.x + ink.width, vp.x + vp.width + mx), b = std::min(ink.y + ink.height, vp.y + vp.height + my);
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

namespace {
// The scale bounds and hit masks are measured at: the design size, or less for a drawing so
// large that its mask would take megabytes.
double referenceScale(const Rect& geometry) {
  double big = std::max(geometry.w, geometry.h);
  return big > 2048 ? 2048 / big : 1.0;
}

// The part of a raster inside a pixel box (x0, y0 inclusive, x1, y1 exclusive).
std::shared_ptr<Raster> crop(const Raster& r, int x0, int y0, int x1, int y1) {
  auto out = std::make_shared<Raster>();
  out->art = r.art;
  out->scaleX = r.scaleX;
  out->scaleY = r.scaleY;
  out->width = x1 - x0;
  out->height = y1 - y0;
  out->originX = r.originX + x0 / r.scaleX;
  out->originY = r.originY + y0 / r.scaleY;
  out->pixels.resize(size_t(out->width) * size_t(out->height));
  bool opaque = true;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = r.pixels[size_t(y) * size_t(r.width) + size_t(x)];
      opaque = opaque && (p >> 24) == 255;
      out->pixels[size_t(y - y0) * size_t(out->width) + size_t(x - x0)] = p;
    }
  out->opaque = opaque && !out->pixels.empty();
  return out;
}
}  // namespace

Rect ArtLibrary::measure(Entry& e, double sx, double sy, std::shared_ptr<Raster>* reuse) {
  // librsvg's geometry is the ink of the shapes, before clip paths and masks cut them: a clipped
  // picture would claim the whole of what it clips. The drawn pixels are the truth, so the
  // geometry only says where to look.
  std::shared_ptr<Raster> r;
  double s = 1;
  {
    Use use(*this, e.file);
    Rect geom = geometry(*use.doc, e);
    if (geom.empty()) return {};
    s = referenceScale(geom);
    r = render(*use.doc, e, geom, s, s);
  }
  int x0 = r->width, y0 = r->height, x1 = 0, y1 = 0;
  std::uint32_t top = 0;
  for (int y = 0; y < r->height; ++y) {
    const std::uint32_t* row = r->pixels.data() + size_t(y) * size_t(r->width);
    for (int x = 0; x < r->width; ++x)
      if (row[x] >> 24) {
        top = std::max(top, row[x] >> 24);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
      }
  }
  auto m = std::make_shared<Mask>();
  m->scale = s;
  if (x1 <= x0 || y1 <= y0) {
    std::lock_guard g(e.maskLock);
    e.mask = m;
    return {};
  }
  auto drawn = crop(*r, x0, y0, x1, y1);
  // Under 3 % at its most opaque no pixel of it stands out from what lies beneath.
  e.faint = top < 8;
  if (drawn->opaque && s == 1) {
    // One colour over the whole box: a plain rectangle.
    std::uint32_t c = drawn->pixels.front();
    e.solid = std::all_of(drawn->pixels.begin(), drawn->pixels.end(), [c](std::uint32_t p) { return p == c; });
    e.solidColor = c;
  }
  m->width = drawn->width;
  m->height = drawn->height;
  m->originX = drawn->originX;
  m->originY = drawn->originY;
  m->bits.assign((size_t(m->width) * size_t(m->height) + 63) / 64, 0);
  for (size_t i = 0; i < drawn->pixels.size(); ++i)
    if (drawn->pixels[i] >> 24) m->bits[i >> 6] |= std::uint64_t(1) << (i & 63);
  {
    std::lock_guard g(e.maskLock);
    e.mask = m;
  }
  // At the reference scale of 1 the measuring raster sits on the same pixel grid as any raster
  // of these bounds, so it is that raster.
  if (reuse && s == 1 && sx == 1 && sy == 1) *reuse = drawn;
  return {drawn->originX, drawn->originY, drawn->width / s, drawn->height / s};
}

Rect ArtLibrary::boundsOf(Entry& e, double sx, double sy, std::shared_ptr<Raster>* reuse) {
  std::call_once(e.boundsOnce, [&] {
    e.ink = measure(e, sx, sy, reuse);
    e.measured.store(true, std::memory_order_release);
  });
  return e.ink;
}

Rect ArtLibrary::bounds(int art) { return boundsOf(entry(art), 0, 0, nullptr); }

bool ArtLibrary::knownBounds(int art, Rect& out) const {
  const Entry& e = entry(art);
  if (!e.measured.load(std::memory_order_acquire)) return false;
  out = e.ink;
  return true;
}

bool ArtLibrary::faint(int art) const {
  const Entry& e = entry(art);
  return e.measured.load(std::memory_order_acquire) && e.faint;
}

bool ArtLibrary::solidColor(int art, std::uint32_t& argb) const {
  const Entry& e = entry(art);
  if (!e.measured.load(std::memory_order_acquire) || !e.solid) return false;
  argb = e.solidColor;
  return true;
}

std::shared_ptr<Raster> ArtLibrary::render(Entry& e, const Rect& ink, double sx, double sy) {
  Use use(*this, e.file);
  return render(*use.doc, e, ink, sx, sy);
}

std::shared_ptr<Raster> ArtLibrary::render(Document& d, Entry& e, const Rect& ink, double sx, double sy) {
  auto r = std::make_shared<Raster>();
  r->scaleX = sx;
  r->scaleY = sy;
  if (ink.empty() || sx <= 0 || sy <= 0) return r;
  double x0 = std::floor(ink.x * sx), y0 = std::floor(ink.y * sy);
  double x1 = std::ceil(ink.right() * sx), y1 = std::ceil(ink.bottom() * sy);
  int w = int(x1 - x0), h = int(y1 - y0);
  // A runaway scale must not allocate gigabytes.
  if (w <= 0 || h <= 0 || double(w) * double(h) > 64e6) return r;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surf);
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, sx, sy);
  GError* parseErr = nullptr;
  RsvgHandle* handle = parsedHandle(d.parsed, d.handle, d.error, dir_ / e.file, parses_, parseErr);
  complain("cannot read " + e.file, parseErr);
  ++renders_;
  if (handle) {
    RsvgRectangle vp = viewportOf(handle);
    GError* err = nullptr;
    std::string id = e.id.empty() ? "" : "#" + e.id;
    rsvg_handle_render_layer(handle, cr, id.empty() ? nullptr : id.c_str(), &vp, &err);
    complain("cannot draw " + e.ref, err);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  r->width = w;
  r->height = h;
  r->originX = x0 / sx;
  r->originY = y0 / sy;
  r->pixels.resize(size_t(w) * size_t(h));
  bool opaque = true;
  const unsigned char* data = cairo_image_surface_get_data(surf);
  int stride = cairo_image_surface_get_stride(surf);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride));
    std::uint32_t* out = r->pixels.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      opaque = opaque && a == 255;
      if (a == 0) {
        out[x] = 0;
      } else if (a == 255) {
        out[x] = p;
      } else {
        // cairo stores premultiplied colour; SDL blends straight alpha on every renderer.
        std::uint32_t rr = ((p >> 16) & 255) * 255 / a, gg = ((p >> 8) & 255) * 255 / a, bb = (p & 255) * 255 / a;
        out[x] = (a << 24) | (std::min(rr, 255u) << 16) | (std::min(gg, 255u) << 8) | std::min(bb, 255u);
      }
    }
  }
  cairo_surface_destroy(surf);
  r->opaque = opaque;
  return r;
}

std::shared_ptr<Raster> ArtLibrary::rasterize(int art, double sx, double sy, const RasterLook& look) {
  if (look.glow) {
    // A glow is made from the drawing as it is coloured, at the same scale.
    auto drawing = rasterize(art, sx, sy, RasterLook{look.color, std::nullopt});
    return makeGlow(*drawing, *look.glow);
  }
  Entry& e = entry(art);
  std::shared_ptr<Raster> r;
  Rect ink = boundsOf(e, sx, sy, &r);
  if (!r) r = render(e, ink, sx, sy);
  r->art = art;
  r->scaleX = sx;
  r->scaleY = sy;
  applyColorTransform(*r, look.color);
  r->look = look;
  return r;
}

std::shared_ptr<const Mask> ArtLibrary::mask(int art) {
  Entry& e = entry(art);
  boundsOf(e, 0, 0, nullptr);
  std::lock_guard g(e.maskLock);
  return e.mask;
}

void ArtLibrary::request(int art, double sx, double sy, bool urgent, const RasterLook& look) {
  {
    std::lock_guard g(lock_);
    Job j{art, entries_.at(size_t(art))->file, sx, sy, false, look};
    if (urgent) {
      // The same raster asked for ahead of need and not begun moves to the front.
      const auto end = queue_.end() - std::ptrdiff_t(storedQueued_ + idleQueued_);
      auto same = std::find_if(queue_.begin(), end, [&](const Job& q) {
        return !q.warmOnly && q.art == art && q.sx == sx && q.sy == sy && q.look == look;
      });
      if (same != end) queue_.erase(same);
      queue_.push_front(j);
    } else queue_.insert(queue_.end() - std::ptrdiff_t(storedQueued_ + idleQueued_), j);
  }
  // All: the idle-time thread waits on the same condition, and may be the one woken.
  wake_.notify_all();
}

void ArtLibrary::requestIdle(int art, double sx, double sy) {
  {
    std::lock_guard g(lock_);
    Job j{art, entries_.at(size_t(art))->file, sx, sy, false, {}, true};
    queue_.push_back(j);
    ++idleQueued_;
  }
  wake_.notify_all();
}

void ArtLibrary::requestStored(int art, double sx, double sy) {
  {
    std::lock_guard g(lock_);
    Job j{art, entries_.at(size_t(art))->file, sx, sy, false, {}, false, true};
    queue_.insert(queue_.end() - std::ptrdiff_t(idleQueued_), j);
    ++storedQueued_;
  }
  wake_.notify_all();
}

void ArtLibrary::dropIdle() {
  std::lock_guard g(lock_);
  queue_.erase(queue_.end() - std::ptrdiff_t(idleQueued_), queue_.end());
  idleQueued_ = 0;
}

int ArtLibrary::idlePending() const {
  std::lock_guard g(lock_);
  return int(idleQueued_) + (idleBusy_ ? 1 : 0);
}

void ArtLibrary::warm(const std::vector<int>& arts) {
  {
    std::lock_guard g(lock_);
    for (int a : arts) queue_.insert(queue_.end() - std::ptrdiff_t(storedQueued_ + idleQueued_), Job{a, entries_.at(size_t(a))->file, 1, 1, true, {}});
  }
  wake_.notify_all();
}

std::vector<std::shared_ptr<Raster>> ArtLibrary::takeDone() {
  std::lock_guard g(lock_);
  std::vector<std::shared_ptr<Raster>> out;
  out.swap(done_);
  return out;
}

bool ArtLibrary::runJob(std::unique_lock<std::mutex>& g, std::deque<Job>::iterator it) {
  // Taken off the queue under the lock, rasterized without it; the file stays marked busy so no
  // other thread uses its parsed document meanwhile.
  Job j = std::move(*it);
  queue_.erase(it);
  if (j.idleTime) {
    --idleQueued_;
    idleBusy_ = true;
  } else {
    storedQueued_ -= j.storeOnly ? 1 : 0;
    ++busy_;
  }
  auto file = busyFiles_.insert(j.file);
  g.unlock();
  std::shared_ptr<Raster> r;
  if (j.warmOnly) {
    mask(j.art);
  } else if (j.idleTime || j.storeOnly) {
    if (!store_.has(j.art, j.sx, j.sy, j.look)) store_.put(*rasterize(j.art, j.sx, j.sy, j.look));
  } else if (!(r = store_.take(j.art, j.sx, j.sy, j.look))) {
    r = rasterize(j.art, j.sx, j.sy, j.look);
    store_.put(*r);
  }
  // After the store has its copy: it keeps rasters as rasterize makes them.
  if (r && premultiplied_.load()) {
    premultiply(r->pixels.data(), r->pixels.size());
    r->premultiplied = true;
  }
  g.lock();
  if (j.idleTime) idleBusy_ = false;
  else --busy_;
  busyFiles_.erase(file);
  if (r) done_.push_back(r);
  return r != nullptr;
}

void ArtLibrary::drain() {
  // The caller works through the queue too: whoever waits for the art (the first frame, a
  // screenshot) has nothing better to do, and runs at full priority where the workers yield.
  std::unique_lock g(lock_);
  for (;;) {
    auto it = nextJob();
    if (it == queue_.end()) break;
    runJob(g, it);
    if (!queue_.empty()) wake_.notify_all();
  }
  idleCv_.wait(g, [&] { return queue_.size() == idleQueued_ && busy_ == 0; });
}

bool ArtLibrary::idle() const {
  std::lock_guard g(lock_);
  return queue_.size() == idleQueued_ && busy_ == 0;
}

void ArtLibrary::setNotify(std::function<void()> fn) {
  std::lock_guard g(lock_);
  notify_ = std::move(fn);
}

void ArtLibrary::setWorkers(int n) {
  {
    std::lock_guard g(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
  if (idleWorker_.joinable()) idleWorker_.join();
  {
    std::lock_guard g(lock_);
    stopping_ = false;
  }
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { workerLoop(); });
  if (n > 0) idleWorker_ = std::thread([this] { idleLoop(); });
}

int ArtLibrary::usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, int(std::thread::hardware_concurrency()));
}

std::deque<ArtLibrary::Job>::iterator ArtLibrary::nextJob(bool idleTime) {
  const auto idleFrom = queue_.end() - std::ptrdiff_t(idleQueued_);
  for (auto it = idleTime ? idleFrom : queue_.begin(); it != (idleTime ? queue_.end() : idleFrom); ++it)
    // A raster the store keeps needs no document.
    if (!busyFiles_.count(it->file) ||
        (!idleTime && !it->warmOnly && !it->storeOnly && store_.has(it->art, it->sx, it->sy, it->look)))
      return it;
  return queue_.end();
}

void ArtLibrary::workerLoop() {
  bool yielding = false;
  std::unique_lock g(lock_);
  for (;;) {
    // Rasterizing ahead must never take the CPU from the frame being made.
    if (!yielding && yield_.load()) {
      setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
      yielding = true;
    }
    auto it = queue_.end();
    wake_.wait(g, [&] { return stopping_ || (it = nextJob()) != queue_.end(); });
    if (stopping_) return;
    const bool r = runJob(g, it);
    auto notify = notify_;
    bool burstOver = queue_.size() == idleQueued_ && busy_ == 0;
    if (burstOver) idleCv_.notify_all();
    // Jobs of this file may have waited for it.
    if (!queue_.empty()) wake_.notify_all();
    if ((notify && r) || burstOver) {
      g.unlock();
      if (notify && r) notify();
      // A burst of rasterizing leaves tens of megabytes of freed rasters in the threads' malloc
      // arenas; handing them back keeps the resident size to what is in use.
      if (burstOver) malloc_trim(0);
      g.lock();
    }
  }
}

void ArtLibrary::idleLoop() {
  // Idle time is what nothing else wants: it only takes a job while no other request waits, so
  // a request for a frame is taken by a worker at once, and runs behind the frames as the
  // workers do. Not lower: a worker's job of a file it is drawing from waits for it.
  setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
  std::unique_lock g(lock_);
  for (;;) {
    auto it = queue_.end();
    wake_.wait(g, [&] { return stopping_ || (queue_.size() == idleQueued_ && (it = nextJob(true)) != queue_.end()); });
    if (stopping_) return;
    runJob(g, it);
    if (!queue_.empty()) wake_.notify_all();
    if (!idleQueued_) {
      g.unlock();
      malloc_trim(0);
      g.lock();
    }
  }
}

}  // namespace kh
