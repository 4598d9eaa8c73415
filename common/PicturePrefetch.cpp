#include "common/PicturePrefetch.h"

#include "common/PackedImage.h"
#include "common/XSprite.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

PicturePrefetch& PicturePrefetch::shared() {
    static PicturePrefetch* prefetch = new PicturePrefetch();  // lives until the process ends
    return *prefetch;
}

void PicturePrefetch::want(const std::vector<std::string>& names) {
    kite::TextureCache& cache = kite::TextureCache::shared();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const kite::AtlasIndex& atlas = cache.atlasIndex();
        for (const std::string& name : names) {
            if (known_.count(name) || cache.get(name)) continue;
            // A picture on an atlas page is drawn from its page, which the cache loads itself.
            const std::string key = XSprite::packedKeyFor(name);
            if (atlas.find(name) || (!key.empty() && atlas.find(key))) continue;
            known_.insert(name);
            todo_.push_back(name);
        }
        if (todo_.empty()) return;
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { work(); });
            worker_.detach();  // waits for work for the life of the process
        }
    }
    wake_.notify_one();
}

void PicturePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !todo_.empty(); });
        const std::string name = todo_.front();
        todo_.pop_front();
        ++busy_;
        lock.unlock();
        // The same reading and decoding as XSprite::addTexture, without the GL upload.
        Decoded out;
        out.name = name;
        std::string key = XSprite::packedKeyFor(name);
        bool ok = false;
        kite::FileReadResult file = kite::AssetFiles::shared().read(key.empty() ? name : key);
        if (file.ok()) {
            std::vector<uint8_t> bytes;
            if (key.empty()) {
                ok = kite::decodeImage(file.bytes.data(), file.bytes.size(), out.image);
            } else if (PackedImage::decodePicData(file.bytes.data(), file.bytes.size(),
                                                  PackedImage::kindForPath(file.path), bytes)) {
                ok = kite::decodeImage(bytes.data(), bytes.size(), out.image);
            }
        }
        out.key = key;
        out.path = file.path;
        lock.lock();
        --busy_;
        if (ok && known_.count(name)) done_.push_back(std::move(out));
    }
}

void PicturePrefetch::pump() {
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
        texture = kite::Texture::createWithImage(next.image);
        if (!texture) return;
        // Under every name the pictures' loaders look up: the name, its packed file and the full path.
        cache.addTexture(next.name, texture);
        if (!next.key.empty()) cache.addTexture(next.key, texture);
        if (!next.path.empty()) cache.addTexture(next.path, texture);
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

std::size_t PicturePrefetch::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return todo_.size() + done_.size() + std::size_t(busy_);
}
