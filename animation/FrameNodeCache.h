// The frame nodes of an (animation file, image list) pair, built once and shared by every element
// that plays that file with those images.
#pragma once

#include <cstddef>
#include <string>

namespace kite {
class Node;
class ObjectArray;
}  // namespace kite
class AnimationFile;

// A frame node is a plain node holding one sprite batch per texture the frame uses, in order of
// first use, each holding that texture's part sprites in part order. The cache is process-wide,
// created on first use, main thread only.
class FrameNodeCache {
public:
    // The cache key: the file's path, then "," and the name for every string in `images`.
    static std::string keyFor(const AnimationFile* file, const kite::ObjectArray* images);
    // One node per frame of `file` for these images, from the cache or built and cached on a miss.
    // Null when the file or the list is missing.
    static kite::ObjectArray* frameNodesFor(AnimationFile* file, kite::ObjectArray* images);
    // Builds the frame nodes without touching the cache (autoreleased). Images that cannot be
    // loaded, disabled images and parts naming a missing image or rectangle are left out.
    static kite::ObjectArray* buildFrameNodes(AnimationFile* file, kite::ObjectArray* images);

    static std::size_t count();
    static bool contains(const std::string& key);
    static void purge();
    // Drops every entry whose node array nothing but the cache holds.
    static void removeUnused();
};
