#include "common/PicturePrefetch.h"

#include <limits>

#include "common/PackedImage.h"
#include "common/XSprite.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/GlState.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

PicturePrefetch& PicturePrefetch::shared() {
    static PicturePrefetch* prefetch = new PicturePrefetch();  // lives until the process ends
    return *prefetch;
}

void PicturePrefetch::want(const std::vector<std::string>& names) {
    // Without GL nothing becomes a texture: decoding ahead would be work thrown away.
    if (!kite::glAvailable()) return;
    kite::TextureCache& cache = kite::TextureCache::shared();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const kite::AtlasIndex& atlas = cache.atlasIndex();
        for (const std::string& name : names) {
            if (known_.count(name) || cache.get(name)) continue;
            // A picture on an atlas page is drawn from its page: the page is what to decode.
            const std::string key = XSprite::packedKeyFor(name);
            const kite::AtlasIndex::Picture* onPage = atlas.find(name);
            if (!onPage && !key.empty()) onPage = atlas.find(key);
            if (onPage) {
                const kite::AtlasIndex::Page& page = atlas.pages[static_cast<std::size_t>(onPage->page)];
                if (known_.count(page.image) || cache.get(page.image)) continue;
                known_.insert(page.image);
                todo_.push_front({page.image, page.width, page.height});
                continue;
            }
            known_.insert(name);
            todo_.push_back({name});
        }
        if (todo_.empty()) return;
        // Started once: a detached thread is not joinable, so that cannot tell whether one runs.
        for (; workers_ < kWorkers; ++workers_) std::thread([this] { work(); }).detach();
    }
    wake_.notify_all();
}

bool PicturePrefetch::decode(const Wanted& wanted, Decoded& out) {
    // The same reading and decoding as XSprite::addTexture (an atlas page: as the texture cache's),
    // without the GL upload.
    const std::string& name = wanted.name;
    out.name = name;
    out.page = wanted.pageWidth > 0;
    std::string key = out.page ? std::string() : XSprite::packedKeyFor(name);
    bool ok = false;
    kite::FileReadResult file = kite::AssetFiles::shared().read(key.empty() ? name : key);
    if (!key.empty() && key != name && file.status == kite::FileReadResult::Status::NotFound) {
        // No packed file: the picture's own, as XSprite then reads it.
        key.clear();
        file = kite::AssetFiles::shared().read(name);
    }
    if (file.ok()) {
        std::vector<uint8_t> bytes;
        if (out.page) {
            // A page of another size than its index says is left to the cache, which reports it.
            ok = kite::decodeImage(file.bytes.data(), file.bytes.size(), out.image) &&
                 out.image.width == wanted.pageWidth && out.image.height == wanted.pageHeight;
        } else if (key.empty()) {
            ok = kite::decodeImage(file.bytes.data(), file.bytes.size(), out.image);
        } else if (PackedImage::decodePicData(file.bytes.data(), file.bytes.size(),
                                              PackedImage::kindForPath(file.path), bytes)) {
            ok = kite::decodeImage(bytes.data(), bytes.size(), out.image);
        }
    }
    out.key = key;
    out.path = file.path;
    return ok;
}

void PicturePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !todo_.empty(); });
        const Wanted wanted = todo_.front();
        todo_.pop_front();
        ++busy_;
        lock.unlock();
        Decoded out;
        const bool ok = decode(wanted, out);
        lock.lock();
        --busy_;
        if (ok && known_.count(wanted.name)) done_.push_back(std::move(out));
        idle_.notify_all();
    }
}

void PicturePrefetch::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!todo_.empty()) {
        const Wanted wanted = todo_.front();
        todo_.pop_front();
        lock.unlock();
        Decoded out;
        const bool ok = decode(wanted, out);
        lock.lock();
        if (ok && known_.count(wanted.name)) done_.push_back(std::move(out));
    }
    idle_.wait(lock, [this] { return busy_ == 0; });
    lock.unlock();
    pump(std::numeric_limits<int>::max());
}

void PicturePrefetch::pump(int most) {
    for (int i = 0; i < most; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (done_.empty()) return;
        }
        pumpOne();
    }
}

void PicturePrefetch::pumpOne() {
    Decoded next;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_.empty()) return;
        next = std::move(done_.front());
        done_.erase(done_.begin());
    }
    kite::TextureCache& cache = kite::TextureCache::shared();
    kite::Texture* texture = cache.get(next.name);
    if (!texture) {
        texture = kite::Texture::createWithImage(std::move(next.image));
        if (!texture) return;
        // Under every name the pictures' loaders look up: the name, its packed file and the full
        // path (a page: its image name, where the cache looks for its pictures' page).
        cache.addTexture(next.name, texture);
        if (!next.page && !next.key.empty()) cache.addTexture(next.key, texture);
        if (!next.page && !next.path.empty()) cache.addTexture(next.path, texture);
    }
    texture->retain();
    holds_.push_back(texture);
}

void PicturePrefetch::release() {
    for (kite::Texture* texture : holds_) texture->release();
    holds_.clear();
    ++round_;
    std::lock_guard<std::mutex> lock(mutex_);
    todo_.clear();
    done_.clear();
    known_.clear();
}

void PicturePrefetch::stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    todo_.clear();
    idle_.wait(lock, [this] { return busy_ == 0; });
}

std::size_t PicturePrefetch::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return todo_.size() + done_.size() + std::size_t(busy_);
}
