// Pictures decoded ahead of the screen that needs them, so that building it later finds their
// textures ready instead of decoding inside one frame.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace kite {
class Texture;
}

// Worker threads read and decode the wanted pictures to pixels; the game thread, between
// frames, makes one decoded picture a texture at a time (the upload GL needs on its own thread),
// puts it in the shared texture cache under the names XSprite looks up, and holds it there until
// release(). A picture kept on an atlas page brings its page instead, cached under the page's image
// name where the cache looks for it. A picture that cannot be read or decoded is skipped here:
// loading it later reports it.
class PicturePrefetch {
public:
    static PicturePrefetch& shared();

    // Worker threads that decode, started with the first picture wanted.
    static constexpr int kWorkers = 2;
    // Queues `names` (resource names as XSprite takes them, e.g. "ui/go.p"); names already queued,
    // held or in the cache are skipped. Atlas pages, the largest, go first. Without GL, nothing.
    void want(const std::vector<std::string>& names);
    // Game thread: makes at most `most` decoded pictures textures. Cheap when none is ready.
    void pump(int most = 1);
    // Game thread, when the pictures are needed now: decodes what is still queued itself, beside
    // the workers, waits for their last ones, and makes every decoded picture a texture.
    void finish();
    // Drops the holds (a texture stays while anything else uses it) and what is not decoded yet.
    void release();
    // Drops what is queued and waits for the decodes running: before the process ends, so that no
    // worker still reads the asset files as they are torn down.
    void stop();
    // Pictures held as textures, and pictures queued or decoded but not yet made textures.
    std::size_t held() const { return holds_.size(); }
    std::size_t waiting() const;
    // Counts the calls of release(), so that a caller knows its pictures were let go.
    int round() const { return round_; }

private:
    PicturePrefetch() = default;
    struct Wanted {
        std::string name;
        int pageWidth = 0, pageHeight = 0;  // an atlas page's size as its index gives it (0: a picture)
    };
    struct Decoded {
        std::string name, key, path;
        bool page = false;
        kite::Image image;
    };
    void pumpOne();
    void work();
    // Reads and decodes one wanted picture (either thread, without the lock).
    static bool decode(const Wanted& wanted, Decoded& out);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;  // a worker finished a decode
    std::deque<Wanted> todo_;
    std::vector<Decoded> done_;
    std::set<std::string> known_;  // queued, decoded or held since the last release()
    int workers_ = 0;  // started, each waiting for work for the life of the process
    int busy_ = 0;     // decodes running
    std::vector<kite::Texture*> holds_;  // game thread only
    int round_ = 0;
};
