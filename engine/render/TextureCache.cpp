/*
 * Maps keys to textures, each entry holding one reference, so a texture cached under a name and a
 * path is held twice. addImage() tries the name, reads the file, tries its full path, and decodes
 * only when both lookups miss. put() is the one place where entries gain their reference. Returned
 * pointers carry no extra reference, so a caller that keeps one must retain it.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace kite {

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache();  // lives until the process ends
    return *cache;
}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::put(const std::string& key, Texture* texture) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Storing the same texture again must not add a reference, as the entry releases just one
        // when it goes. `texture` must not be null here; the callers check.
        if (it->second == texture) return;
        texture->retain();
        it->second->release();
        it->second = texture;
        return;
    }
    texture->retain();
    entries_.emplace(key, texture);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = get(name)) return cached;
    const AssetFiles& files = files_ ? *files_ : AssetFiles::shared();
    FileReadResult file = files.read(name);
    if (!file.ok()) {
        // insert() reports true the first time only, which limits the logging but not the
        // attempts: a later call reads the file again.
        if (reported_.insert(name).second) {
            logAt(LogLevel::Error, "render", "image %s: %s", name.c_str(),
                  file.error.empty() ? "not found" : file.error.c_str());
        }
        return nullptr;
    }
    // Two names can lead to the same file. The second one finds the texture under the path and
    // becomes another key for it, with no second decode. The read comes first because the path is
    // part of its result.
    if (Texture* cached = get(file.path)) {
        put(name, cached);
        return cached;
    }
    Image image;
    std::string error;
    if (!decodeImage(file.bytes.data(), file.bytes.size(), image, &error)) {
        if (reported_.insert(name).second) {
            logAt(LogLevel::Error, "render", "image %s (%s): %s", name.c_str(), file.path.c_str(), error.c_str());
        }
        return nullptr;
    }
    Texture* texture = Texture::createWithImage(image);
    if (!texture) return nullptr;
    put(name, texture);
    // When the name already is the full path, this put() finds the same texture and changes
    // nothing.
    put(file.path, texture);
    return texture;
}

Texture* TextureCache::addImageFromMemory(const std::string& key, const uint8_t* bytes, size_t size) {
    if (Texture* cached = get(key)) return cached;
    Image image;
    std::string error;
    if (!decodeImage(bytes, size, image, &error)) {
        if (reported_.insert(key).second) logAt(LogLevel::Error, "render", "image %s: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithImage(image);
    if (texture) put(key, texture);
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    KITE_ASSERT(texture, "TextureCache::addTexture: pass a texture (use remove() to drop a key)");
    if (texture) put(key, texture);
}

Texture* TextureCache::get(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Texture* texture = it->second;
    entries_.erase(it);
    texture->release();
}

void TextureCache::remove(const Texture* texture) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Once the last entry is released the texture may be gone; from then on `texture` is just
        // compared, not dereferenced.
        if (it->second == texture) {
            Texture* t = it->second;
            it = entries_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnused() {
    std::map<const Texture*, int> held;
    for (const auto& [key, texture] : entries_) ++held[texture];
    std::vector<const Texture*> unused;
    for (const auto& [texture, count] : held) {
        // Compares against the cache's own share: with two entries, a count of 2 means nobody else
        // holds the texture, while 3 means someone does.
        if (texture->refCount() <= count) unused.push_back(texture);
    }
    for (const Texture* t : unused) remove(t);
}

void TextureCache::clear() {
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [key, texture] : entries) texture->release();
    // Failures are forgotten too, so a name that is still broken is logged once more.
    reported_.clear();
}

}  // namespace kite
