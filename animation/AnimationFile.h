// An animation file (".am"): the image list, the frames and the animations, shared read-only by
// every element that plays it, and the process-wide cache of loaded files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/RefObject.h"

namespace kite {
class ObjectArray;
}
class AnimationData;
class BinaryReadUtil;
class FrameData;
class ImageRectFile;

class AnimationFile : public kite::RefObject {
public:
    // The only layout there is; a file with another number loads with no images, frames or animations.
    static constexpr int kFormat = 100;

    // Loads the resource `path`. Null, with a logged message naming the file, when it cannot be
    // found or read, does not inflate, or is cut short or inconsistent: nothing is cached then.
    static AnimationFile* create(const char* path);
    // The same from the raw (still compressed) bytes of a file; `path` names it.
    static AnimationFile* createWithFileBytes(const uint8_t* bytes, std::size_t length, const std::string& path);
    // Why the last create() returned null, naming the file; empty after a success.
    static const std::string& lastError();

    // The cached file for `path`, loaded and cached on first use. Null when it cannot be loaded,
    // and the next call tries again.
    static AnimationFile* addAnimationFile(const char* path);
    // The cached file for `path` without loading, or null.
    static AnimationFile* getCachedAnimationFile(const std::string& path);
    static std::size_t cachedAnimationFileCount();
    // Drops every cached file; elements still playing one keep it alive.
    static void purgeAnimationFileCache();

    ~AnimationFile() override;

    const std::string& getPath() const { return path; }
    int getformat() const { return format; }
    int getheaderValue1() const { return headerValue1; }
    int getheaderValue2() const { return headerValue2; }
    kite::ObjectArray* getImageRectFileSet() const { return images; }
    kite::ObjectArray* getFrameSet() const { return frames; }
    kite::ObjectArray* getAnimationSet() const { return animations; }

    int getImageCount() const;
    int getFrameCount() const;
    int getAnimationCount() const;
    // Null when the index is negative or past the end.
    ImageRectFile* getImageRectFile(int index) const;
    FrameData* getFrameData(int index) const;
    AnimationData* getAnimationData(int index) const;

    // Total duration of animation `index` in 1/30 s ticks; -1 when there is no such animation.
    int getAnimationTime(int index) const;
    // Number of steps of animation `index`; -1 when there is no such animation.
    int getAnimationFrameNum(int index) const;

private:
    AnimationFile();
    static AnimationFile* createFromReader(BinaryReadUtil& reader, const std::string& path);
    // Reads the whole file; false with `error` naming the record that is wrong.
    bool load(BinaryReadUtil& reader, std::string& error);

    std::string path;
    int format = 0;
    int headerValue1 = 0;  // stored by the designers' tool, not used
    int headerValue2 = 0;
    kite::ObjectArray* images = nullptr;      // of ImageRectFile, retained
    kite::ObjectArray* frames = nullptr;      // of FrameData, retained
    kite::ObjectArray* animations = nullptr;  // of AnimationData, retained
};
