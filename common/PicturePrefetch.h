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

// A worker thread reads and decodes the wanted pictures to pixels; the game thread, between
// frames, makes one decoded picture a texture at a time (the upload GL needs on its own thread),
// puts it in the shared texture cache under the names XSprite looks up, and holds it there until
// release(). A picture that cannot be read or decoded is skipped here: loading it later reports it.
class PicturePrefetch {
public:
    static PicturePrefetch& shared();

    // Queues `names` (resource names as XSprite takes them, e.g. "ui/go.p"); names already queued,
    // held or in the cache are skipped.
    void want(const std::vector<std::string>& names);
    // Game thread: makes at most one decoded picture a texture. Cheap when none is ready.
    void pump();
    // Drops the holds (a texture stays while anything else uses it) and what is not decoded yet.
    void release();
    // Pictures held as textures, and pictures queued or decoded but not yet made textures.
    std::size_t held() const { return holds_.size(); }
    std::size_t waiting() const;
    // Counts the calls of release(), so that a caller knows its pictures were let go.
    int round() const { return round_; }

private:
    PicturePrefetch() = default;
    struct Decoded {
        std::string name, key, path;
        kite::Image image;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> todo_;
    std::vector<Decoded> done_;
    std::set<std::string> known_;  // queued, decoded or held since the last release()
    std::thread worker_;
    int busy_ = 0;  // decodes running (0 or 1)
    std::vector<kite::Texture*> holds_;  // game thread only
    int round_ = 0;
};
