// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The artwork: SVG elements found by id, their bounds, rasters at any scale and 1-bit hit masks.
// Rasterizing is slow (tens of milliseconds for a whole view), so it runs on worker threads
// ahead of need; the main thread only asks for bounds, which are cheap once measured.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/geometry.h"
#include "runtime/raster_store.h"

typedef struct _GError GError;

namespace kh {

// Pixels of one element at one scale, 0xAARRGGBB, straight alpha unless premultiplied says so.
struct Raster {
  int art = -1;
  int width = 0, height = 0;
  double scaleX = 1, scaleY = 1;
  double originX = 0, originY = 0;  // document coordinates of the top-left corner of pixel (0, 0)
  bool opaque = false;  // every pixel fully covered: it can be copied without blending
  RasterLook look;      // colours applied, or the glow around the drawing
  bool premultiplied = false;  // the colour is multiplied by the alpha already (a CPU compositor's form)
  std::vector<std::uint32_t> pixels;
};

// One bit a pixel: drawn (alpha above zero) or not, in document coordinates through a scale.
struct Mask {
  int width = 0, height = 0;
  double scale = 1, originX = 0, originY = 0;
  std::vector<std::uint64_t> bits;
  bool at(double docX, double docY) const;
};

class ArtLibrary {
 public:
  explicit ArtLibrary(std::filesystem::path dir);
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  // "file.svg#id" (or "file.svg" for the whole document) to an index; -1 with a message naming
  // what is missing. Only reads the file's text, so checking every reference at start-up is cheap.
  int resolve(const std::string& ref, std::string& error);
  const std::string& name(int art) const;
  int count() const;

  // The box of the drawn pixels in document coordinates, clip paths and masks included (the
  // geometry librsvg reports ignores clips): measured once, on first use, from a raster at the
  // reference scale, on the calling thread; within one document unit.
  Rect bounds(int art);
  // The bounds if some thread has measured them already (a worker does so before rasterizing):
  // the frame path uses this, so it never parses a document itself.
  bool knownBounds(int art, Rect& out) const;
  // Rasterizes now, on the calling thread. Any thread may call it.
  std::shared_ptr<Raster> rasterize(int art, double scaleX, double scaleY, const RasterLook& look = {});
  // The hit mask, built on first use from a raster at a moderate scale.
  std::shared_ptr<const Mask> mask(int art);
  // Once the bounds are known: whether the drawing is one opaque colour filling its bounds (a
  // plain rectangle), which the renderer fills instead of keeping a texture of it.
  bool solidColor(int art, std::uint32_t& argb) const;
  // Once the bounds are known: whether the drawing can hardly be seen at all (a tap area drawn
  // nearly transparent, so that it takes taps): it shows nobody a shape.
  bool faint(int art) const;

  // The start-up check of a drawing (runtime/asset_check.h): its document parsed now if nobody
  // has (and kept for drawing, so it is parsed once), holding each of ids. False with why.
  bool checkDocument(const std::string& file, const std::vector<std::string>& ids, std::string& why);

  // How much work was done: documents parsed and layers rendered (benchmarks).
  struct Stats {
    long parses = 0, renders = 0;
  };
  Stats stats() const { return {parses_.load(), renders_.load()}; }
  // The CPUs this process may run on (its affinity mask, not the machine's count).
  static int usableCores();

  // Background work: rasterize art at a scale on a worker; results come back through takeDone().
  // Urgent requests go before all others (one made before without hurry moves up); the rest go
  // before the idle-time requests. A raster the store keeps is taken from it, not rasterized
  // again.
  void request(int art, double scaleX, double scaleY, bool urgent, const RasterLook& look = {});
  // Idle time: rasterize art into the store only, on a thread of its own (started with the
  // workers), after every other request. The workers never take these, so
  // art a frame needs never waits for them to finish.
  void requestIdle(int art, double scaleX, double scaleY);
  // Art wanted soon that the renderer has no room for yet: rasterized into the store only, by
  // the workers, after all other requests but the idle-time ones.
  void requestStored(int art, double scaleX, double scaleY);
  // Forgets the idle-time requests not begun (the window's scale changed).
  void dropIdle();
  // Idle-time requests queued or being rasterized.
  int idlePending() const;
  // Rasters made, kept compressed (the workers put every raster they make).
  RasterStore& store() { return store_; }
  std::vector<std::shared_ptr<Raster>> takeDone();
  // Rasters that takeDone hands back are premultiplied, on the worker that made them: a renderer
  // that composites on the CPU wants them so, and the frame thread never converts a pixel.
  void setPremultiplied(bool on) { premultiplied_.store(on); }
  // Measure bounds and masks of these arts on the workers, so the main thread finds them ready.
  void warm(const std::vector<int>& arts);
  // Blocks until the queue holds no request but idle-time ones and no worker is busy.
  void drain();
  bool idle() const;
  void setWorkers(int n);
  // Workers run at full priority until told to yield to the frame (once something is on screen):
  // before that, everything waits for them, and a niced worker on a busy machine is starved.
  void setYield(bool on) { yield_.store(on); }
  // Called on the main loop's thread when a worker finishes something (to wake the loop).
  void setNotify(std::function<void()> fn);
  // Where librsvg's complaints go (a document it cannot read, a layer it cannot measure or
  // draw), on whichever thread met them: once per document, layer and message.
  void setLog(std::function<void(const std::string&)> log);

 private:
  struct Document;
  struct Use;
  struct Entry {
    std::string file, id, ref;
    std::once_flag boundsOnce;
    std::atomic<bool> measured{false};
    Rect ink;
    bool solid = false;  // set with ink, before measured
    bool faint = false;  // likewise
    std::uint32_t solidColor = 0;
    std::mutex maskLock;
    std::shared_ptr<const Mask> mask;
  };
  struct Job {
    int art;
    std::string file;
    double sx, sy;
    bool warmOnly;
    RasterLook look;
    bool idleTime = false;  // into the store only, on the idle-time thread
    bool storeOnly = false;  // into the store only, on a worker
  };
  Entry& entry(int art) const;
  // The bounds, measured now if nobody has; a measuring raster at exactly sx, sy is handed
  // back through reuse, so the first raster at the reference scale costs one render, not two.
  Rect boundsOf(Entry& e, double sx, double sy, std::shared_ptr<Raster>* reuse);
  Rect measure(Entry& e, double sx, double sy, std::shared_ptr<Raster>* reuse);
  // The parsed document of a file, shared by all threads; parsed on first use. Its handle is
  // used under the document's own lock, one thread at a time, through a Use.
  std::shared_ptr<Document> document(const std::string& file);
  Rect geometry(Document& d, Entry& e);
  std::shared_ptr<Raster> render(Document& d, Entry& e, const Rect& region, double sx, double sy);
  std::shared_ptr<Raster> render(Entry& e, const Rect& region, double sx, double sy);
  void workerLoop();
  void idleLoop();
  // The first queued job (of idle time, or else of the rest) whose document no other worker is
  // using, or that the store has; queue_.end() if none.
  std::deque<Job>::iterator nextJob(bool idleTime = false);
  // Runs one queued job with the lock held on entry and on return; true when it made a raster.
  bool runJob(std::unique_lock<std::mutex>& g, std::deque<Job>::iterator it);

  std::filesystem::path dir_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::string, int> byRef_;
  std::map<std::string, std::vector<std::string>> idsByFile_;  // sorted ids per file
  std::map<std::string, bool> fileOk_;
  std::deque<Job> queue_;
  std::vector<std::shared_ptr<Raster>> done_;
  std::condition_variable wake_, idleCv_;
  std::vector<std::thread> workers_;
  std::thread idleWorker_;
  int busy_ = 0;  // workers (and drain) on a job; the idle-time thread is not counted
  // The queue: urgent jobs, the rest, then those into the store only, then idle time's. Each
  // kind goes in before the kinds after it.
  std::size_t storedQueued_ = 0, idleQueued_ = 0;
  bool idleBusy_ = false;
  RasterStore store_;
  bool stopping_ = false;
  std::function<void()> notify_;
  // Files a worker is rasterizing from, or another thread is drawing from: their other jobs wait,
  // so a document is parsed once and no worker waits for a document another thread holds.
  std::multiset<std::string> busyFiles_;
  std::mutex docsLock_;
  std::list<std::pair<std::string, std::shared_ptr<Document>>> docs_;  // most recent last
  std::atomic<long> parses_{0}, renders_{0};
  std::atomic<bool> yield_{false};
  std::atomic<bool> premultiplied_{false};
  // Says what librsvg said, if anything, and frees it.
  void complain(const std::string& what, GError* err);
  std::mutex logLock_;
  std::function<void(const std::string&)> log_;
  std::set<std::string> said_;
};

}  // namespace kh
