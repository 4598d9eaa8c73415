// Textures shared by name: each image is decoded once and then served from here, under the name
// it was asked for and under its full path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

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
    void setFiles(const AssetFiles* files) { files_ = files; }

    // The texture for resource `name` (PNG or JPEG, the format taken from the content), cached
    // under `name` and under its full path. A missing or broken image logs its name once and
    // returns null: callers show nothing.
    Texture* addImage(const std::string& name);
    // Decodes `bytes` and caches the texture under `key`; an existing entry under `key` is returned
    // without decoding. Null (logged) when the bytes are not a readable image.
    Texture* addImageFromMemory(const std::string& key, const uint8_t* bytes, size_t size);
    // Caches a texture made elsewhere (text, render targets) under `key`, replacing any other.
    void addTexture(const std::string& key, Texture* texture);

    // The texture cached under `key` (a name or a full path), or null.
    Texture* get(const std::string& key) const;
    // Drops the entry under `key`; drops every entry of `texture`.
    void remove(const std::string& key);
    void remove(const Texture* texture);
    // Drops the textures that nothing but the cache holds.
    void removeUnused();
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    void put(const std::string& key, Texture* texture);

    const AssetFiles* files_ = nullptr;
    std::map<std::string, Texture*> entries_;  // each entry holds one reference
    std::set<std::string> reported_;           // names whose failure was already logged
};

}  // namespace kite
