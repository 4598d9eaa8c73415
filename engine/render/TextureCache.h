// Textures shared by name: each image is decoded once and then served from here, under the name
// it was asked for and under its full path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/render/AtlasIndex.h"

namespace kite {

class AssetFiles;
class Texture;

class TextureCache {
public:
    static TextureCache& shared();

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Where addImage() looks names up; the shared asset files unless set.
    void setFiles(const AssetFiles* files);

    // The texture for resource `name` (PNG or JPEG, the format taken from the content), cached
    // under `name` and under its full path. A picture kept on an atlas page is served from its
    // page (see atlasPicture()). A missing or broken image logs its name once and returns null:
    // callers show nothing.
    Texture* addImage(const std::string& name);

    // The index of atlas pages, read from the asset files' kAtlasIndex the first time a name is
    // looked up (again when the asset root changes); a folder without one has no atlases.
    static constexpr const char* kAtlasIndex = "atlas/index.txt";
    // The picture `name` as a region of its atlas page (the page is loaded with its first picture and
    // cached under its image name), cached under `name`. Null when `name` is on no page, or when its
    // page cannot be loaded (logged once, naming the page): the caller then loads the picture's own
    // file.
    Texture* atlasPicture(const std::string& name);
    const AtlasIndex& atlasIndex();
    // Decodes `bytes` and caches the texture under `key`; an existing entry under `key` is returned
    // without decoding. Null (logged) when the bytes are not a readable image.
    Texture* addImageFromMemory(const std::string& key, const uint8_t* bytes, size_t size);
    // Caches a texture made elsewhere (text, render targets) under `key`, replacing any other.
    void addTexture(const std::string& key, Texture* texture);

    // The texture cached under `key` (a name or a full path), or null.
    Texture* get(const std::string& key) const;
    // A key `texture` is cached under (the first in order), or empty; for diagnostics.
    std::string keyOf(const Texture* texture) const;
    // Drops the entry under `key`; drops every entry of `texture`.
    void remove(const std::string& key);
    void remove(const Texture* texture);
    // Drops the textures that nothing but the cache holds.
    void removeUnused();
    void clear();
    std::size_t size() const { return entries_.size(); }
    // Pictures this cache has decoded itself (not those handed in ready by addTexture()): what a
    // screen built from prefetched pictures should leave unchanged.
    long decodes() const { return decodes_; }

private:
    void put(const std::string& key, Texture* texture);
    const AssetFiles& files() const;

    const AssetFiles* files_ = nullptr;
    AtlasIndex atlas_;
    bool atlasRead_ = false;
    std::string atlasRoot_;  // the asset root atlas_ was read from
    std::map<std::string, Texture*> entries_;  // each entry holds one reference
    std::set<std::string> reported_;           // names whose failure was already logged
    long decodes_ = 0;
};

}  // namespace kite
