/*
 * Keeps textures by name and loads them on demand. addImage() looks in the entries, then in the
 * atlas, then reads the single file, so a failing atlas page falls back to separate pictures. Each
 * entry holds one reference of its own, and one texture may sit under several keys, which removal
 * and the search for unused textures both allow for. Names that failed are remembered in reported_
 * to keep the log from repeating them.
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
        if (it->second == texture) return;
        // The new texture is retained first because releasing the old one may drop the last other
        // reference to it, as when the old one is a region of the new one.
        texture->retain();
        it->second->release();
        it->second = texture;
        return;
    }
    texture->retain();
    entries_.emplace(key, texture);
}

void TextureCache::setFiles(const AssetFiles* files) {
    // Just the pointer is kept, so the files must outlive their use here; null goes back to the
    // shared ones. Textures already cached stay, while the atlas index is read again at its next
    // use.
    files_ = files;
    atlasRead_ = false;
}

const AssetFiles& TextureCache::files() const {
    return files_ ? *files_ : AssetFiles::shared();
}

const AtlasIndex& TextureCache::atlasIndex() {
    const AssetFiles& files = this->files();
    if (atlasRead_ && atlasRoot_ == files.root()) return atlas_;
    // Set before reading, so a missing or broken index is not tried again on every lookup; a
    // different root, setFiles() or clear() brings a new read.
    atlasRead_ = true;
    atlasRoot_ = files.root();
    atlas_ = AtlasIndex{};
    FileReadResult file = files.read(kAtlasIndex);
    if (file.status == FileReadResult::Status::NotFound) return atlas_;
    if (!file.ok()) {
        logAt(LogLevel::Error, "render", "atlas index %s: %s; pictures load one by one", kAtlasIndex, file.error.c_str());
        return atlas_;
    }
    atlas_ = AtlasIndex::parse(std::string(file.bytes.begin(), file.bytes.end()), file.path);
    for (const std::string& error : atlas_.errors) logAt(LogLevel::Error, "render", "atlas index %s", error.c_str());
    return atlas_;
}

Texture* TextureCache::atlasPicture(const std::string& name) {
    // A texture under this name that is not a region does not count: the search goes on, and a
    // region found in the atlas replaces it.
    if (Texture* cached = get(name); cached && cached->isRegion()) return cached;
    const AtlasIndex& index = atlasIndex();
    const AtlasIndex::Picture* picture = index.find(name);
    if (!picture) return nullptr;
    const AtlasIndex::Page& page = index.pages[static_cast<size_t>(picture->page)];
    Texture* pageTexture = get(page.image);
    if (!pageTexture) {
        // A page that failed once is not read again until clear(); null sends addImage() on to the
        // single file.
        if (reported_.count(page.image)) return nullptr;
        FileReadResult file = files().read(page.image);
        Image image;
        // From here on an empty error means success, and the texture is made on that condition
        // alone.
        std::string error = file.ok() ? "" : (file.error.empty() ? "not found" : file.error);
        if (file.ok()) ++decodes_;
        if (file.ok() && !decodeImage(file.bytes.data(), file.bytes.size(), image, &error)) {
            if (error.empty()) error = "cannot be decoded";
        } else if (file.ok() && (image.width != page.width || image.height != page.height)) {
            // Picture rectangles are given in pixels of the page size in the index, so on an image
            // of another size they would show the wrong parts.
            error = "is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", the index says " +
                    std::to_string(page.width) + "x" + std::to_string(page.height);
        }
        // The packed bytes and then the decoded pixels go as soon as they are used: a page is large.
        file.bytes = {};
        if (error.empty()) pageTexture = Texture::createWithImage(std::move(image));
        if (!pageTexture) {
            reported_.insert(page.image);
            logAt(LogLevel::Error, "render", "atlas page %s: %s; its pictures load one by one", page.image.c_str(),
                  error.empty() ? "no texture could be made" : error.c_str());
            return nullptr;
        }
        // The next picture on this page finds it here and needs no second decode.
        put(page.image, pageTexture);
    }
    Texture* region = Texture::createRegion(pageTexture, picture->x, picture->y, picture->width, picture->height);
    if (region) put(name, region);
    return region;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = get(name)) return cached;
    if (Texture* onPage = atlasPicture(name)) return onPage;
    const AssetFiles& files = this->files();
    FileReadResult file = files.read(name);
    if (!file.ok()) {
        // insert() reports true just the first time, so later failures stay silent. The file
        // itself is tried again on each call.
        if (reported_.insert(name).second) {
            logAt(LogLevel::Error, "render", "image %s: %s", name.c_str(),
                  file.error.empty() ? "not found" : file.error.c_str());
        }
        return nullptr;
    }
    // Another name may already have loaded the same file. The path it resolved to is a key as
    // well, so the texture is shared and not decoded twice.
    if (Texture* cached = get(file.path)) {
        put(name, cached);
        return cached;
    }
    Image image;
    std::string error;
    ++decodes_;
    if (!decodeImage(file.bytes.data(), file.bytes.size(), image, &error)) {
        if (reported_.insert(name).second) {
            logAt(LogLevel::Error, "render", "image %s (%s): %s", name.c_str(), file.path.c_str(), error.c_str());
        }
        return nullptr;
    }
    // Frees the packed bytes before the upload, when the decoded pixels are in memory too.
    file.bytes = {};
    Texture* texture = Texture::createWithImage(std::move(image));
    if (!texture) return nullptr;
    put(name, texture);
    // With two different keys the cache holds two references; when name and path are equal, this
    // put() does nothing.
    put(file.path, texture);
    return texture;
}

Texture* TextureCache::addImageFromMemory(const std::string& key, const uint8_t* bytes, size_t size) {
    // A known key wins and the bytes are not looked at; remove the key first to load a changed
    // picture.
    if (Texture* cached = get(key)) return cached;
    Image image;
    std::string error;
    ++decodes_;
    if (!decodeImage(bytes, size, image, &error)) {
        if (reported_.insert(key).second) logAt(LogLevel::Error, "render", "image %s: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithImage(std::move(image));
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

std::string TextureCache::keyOf(const Texture* texture) const {
    // A linear search that gives the first matching key when the texture has several, and an empty
    // string when it has none.
    for (const auto& [key, t] : entries_)
        if (t == texture) return key;
    return {};
}

void TextureCache::remove(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Texture* texture = it->second;
    // Erased before the release, so that the map holds no pointer to a texture that is being
    // destroyed.
    entries_.erase(it);
    texture->release();
}

void TextureCache::remove(const Texture* texture) {
    // Goes through all entries because the texture can be under more than one key, each with its
    // own reference to give back.
    for (auto it = entries_.begin(); it != entries_.end();) {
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
    // Dropping a picture of an atlas page may leave its page unused: again until nothing goes.
    for (bool dropped = true; dropped;) {
        std::map<const Texture*, int> held;
        // Counts the references that are the cache's own. A texture under its name and its path
        // has 2: a refCount() of 2 means nobody else holds it, and 3 means it is in use.
        for (const auto& [key, texture] : entries_) ++held[texture];
        std::vector<const Texture*> unused;
        for (const auto& [texture, count] : held) {
            if (texture->refCount() <= count) unused.push_back(texture);
        }
        // Removed after the search, as remove() changes the entries being walked. A page with one
        // unused region has a count of 1 but two references, so it survives the first pass and
        // goes in the second.
        for (const Texture* t : unused) remove(t);
        dropped = !unused.empty();
    }
}

void TextureCache::clear() {
    // The entries are moved out first, so the cache is already empty while textures are destroyed;
    // clear() is needed as a moved-from map may still hold something.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [key, texture] : entries) texture->release();
    // Forgetting the failures lets broken atlas pages be tried, and errors logged, once more.
    reported_.clear();
    atlasRead_ = false;
}

}  // namespace kite
