// Loading animation files and the cache that holds each one once.
#include "animation/AnimationFile.h"

#include "animation/AnimationData.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "common/BinaryReadUtil.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ObjectMap.h"

namespace {

// Bytes of the smallest image, frame and animation records (see AnimationRecords.cpp).
constexpr int kImageBytes = 5;
// A frame without parts: a 2-byte part count and eight 2-byte rectangle values, 2 + 16 = 18.
constexpr int kFrameBytes = 18;
// An animation without steps: two 2-byte values, the second being the step count.
constexpr int kAnimationBytes = 4;

// Shared by all loads and rewritten by finishCreate() each time one ends, so read it before
// loading another file.
std::string g_lastError;

// Created on first use and kept for the process; keyed by the path as the caller wrote it.
kite::ObjectMap* fileCache() {
    static kite::ObjectMap* cache = [] {
        kite::ObjectMap* map = kite::ObjectMap::create();
        // This reference is never given back, which keeps the map alive between calls.
        map->retain();
        return map;
    }();
    return cache;
}

// Reads a list count and checks it against what is left of the file.
bool readCount(BinaryReadUtil& reader, int recordBytes, const char* what, int& count, std::string& error) {
    count = reader.readShort();
    // Asked before the value is judged, since a count read past the end means nothing.
    if (reader.ranOut()) {
        error = std::string("cut short before the ") + what + " count";
        return false;
    }
    if (count < 0) {
        error = std::string("negative ") + what + " count " + std::to_string(count);
        return false;
    }
    // Rejects an absurd count before any record is created: 10 frames need at least 10 * 18 = 180
    // bytes. The count comes from a short, so the product stays far inside int. A count of 0
    // passes and gives an empty list.
    if (!reader.checkSize(count * recordBytes)) {
        error = std::to_string(count) + " " + what + "s announced but the file ends first";
        return false;
    }
    return true;
}

// The common exit of the loading paths: it sets or clears lastError() and logs failures. A cache
// hit in addAnimationFile() does not come through here, so it leaves an older message standing.
AnimationFile* finishCreate(AnimationFile* file, const std::string& path, const std::string& error) {
    if (file) {
        g_lastError.clear();
        return file;
    }
    g_lastError = "[AnimationFile] " + path + ": " + error;
    kite::logAt(kite::LogLevel::Error, "animation", "%s", g_lastError.c_str());
    return nullptr;
}

// The cast is unchecked, so T must be the type that load() put into that list.
template <class T>
T* itemAt(kite::ObjectArray* list, int index) {
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->count()) return nullptr;
    return static_cast<T*>(list->at(static_cast<std::size_t>(index)));
}

}  // namespace

AnimationFile::AnimationFile()
    : images(kite::ObjectArray::create()),
      frames(kite::ObjectArray::create()),
      animations(kite::ObjectArray::create()) {
    images->retain();
    frames->retain();
    animations->retain();
}

AnimationFile::~AnimationFile() {
    kite::releaseAndClear(images);
    kite::releaseAndClear(frames);
    kite::releaseAndClear(animations);
}

AnimationFile* AnimationFile::create(const char* path) {
    std::string name = path ? path : "";
    // A null path was turned into an empty one above, so both end here without opening anything.
    if (name.empty()) return finishCreate(nullptr, "(no name)", "no animation file named");
    BinaryReadUtil* reader = BinaryReadUtil::create(name.c_str());
    if (!reader) return finishCreate(nullptr, name, BinaryReadUtil::lastOpenError());
    return createFromReader(*reader, name);
}

// Like create(), this leaves the cache alone; only addAnimationFile() stores files in it.
AnimationFile* AnimationFile::createWithFileBytes(const uint8_t* bytes, std::size_t length, const std::string& path) {
    BinaryReadUtil* reader = BinaryReadUtil::createWithFileBytes(bytes, length, path);
    if (!reader) return finishCreate(nullptr, path, "cannot be read");
    return createFromReader(*reader, path);
}

AnimationFile* AnimationFile::createFromReader(BinaryReadUtil& reader, const std::string& path) {
    if (reader.status() != BinaryReadUtil::Status::Ok) return finishCreate(nullptr, path, reader.error());
    auto* file = new AnimationFile();
    // Done before loading, so the failure return below needs no cleanup: the half-filled file goes
    // away with its lists.
    file->autorelease();
    file->path = path;
    std::string error;
    if (!file->load(reader, error)) return finishCreate(nullptr, path, error);
    return finishCreate(file, path, "");
}

const std::string& AnimationFile::lastError() {
    return g_lastError;
}

// The lists follow one another without offsets: images, frames, animations. Each record reader
// must therefore consume exactly its own bytes, or everything after it is misread.
bool AnimationFile::load(BinaryReadUtil& reader, std::string& error) {
    format = reader.readInt();
    headerValue1 = reader.readInt();
    headerValue2 = reader.readInt();
    // One question covers the three reads above.
    if (reader.ranOut()) {
        error = "cut short in the header";
        return false;
    }
    if (format != kFormat) {
        // Another layout: nothing after the header can be read, and starting an animation reports it.
        kite::logAt(kite::LogLevel::Warn, "animation", "[AnimationFile] %s: format %d is not %d, no animations read",
                    path.c_str(), format, kFormat);
        // Counts as success, so addAnimationFile() caches the empty file and does not repeat the
        // warning while it stays cached.
        return true;
    }

    int count = 0;
    if (!readCount(reader, kImageBytes, "image", count, error)) return false;
    for (int i = 0; i < count; ++i) {
        ImageRectFile* image = ImageRectFile::read(reader, i, error);
        // The record reader has already filled in the error with the number of the record.
        if (!image) return false;
        images->add(image);
    }
    if (!readCount(reader, kFrameBytes, "frame", count, error)) return false;
    for (int i = 0; i < count; ++i) {
        FrameData* frame = FrameData::read(reader, i, error);
        if (!frame) return false;
        frames->add(frame);
    }
    if (!readCount(reader, kAnimationBytes, "animation", count, error)) return false;
    for (int i = 0; i < count; ++i) {
        AnimationData* animation = AnimationData::read(reader, i, error);
        if (!animation) return false;
        animations->add(animation);
    }
    // AnimationData::read() asks about running out only before its steps, so a shortage while
    // reading the last steps is caught here.
    if (reader.ranOut()) {
        error = "cut short in the animation list";
        return false;
    }
    if (reader.getPosition() != reader.getSize()) {
        // Harmless for playing, but a sign that the writer and this reader disagree.
        kite::logAt(kite::LogLevel::Warn, "animation", "[AnimationFile] %s: %d bytes after the animation list ignored",
                    path.c_str(), reader.getSize() - reader.getPosition());
    }
    return true;
}

// The key is the path exactly as written: two spellings of one path load two separate files.
// Failures are not stored, so a missing file is tried and logged again on each call.
AnimationFile* AnimationFile::addAnimationFile(const char* path) {
    std::string key = path ? path : "";
    if (AnimationFile* cached = getCachedAnimationFile(key)) return cached;
    AnimationFile* file = create(path);
    if (file) fileCache()->set(key, file);
    return file;
}

AnimationFile* AnimationFile::getCachedAnimationFile(const std::string& path) {
    return static_cast<AnimationFile*>(fileCache()->get(path));
}

std::size_t AnimationFile::cachedAnimationFileCount() {
    return fileCache()->count();
}

void AnimationFile::purgeAnimationFileCache() {
    fileCache()->removeAll();
}

int AnimationFile::getImageCount() const {
    return static_cast<int>(images->count());
}

int AnimationFile::getFrameCount() const {
    return static_cast<int>(frames->count());
}

int AnimationFile::getAnimationCount() const {
    return static_cast<int>(animations->count());
}

ImageRectFile* AnimationFile::getImageRectFile(int index) const {
    return itemAt<ImageRectFile>(images, index);
}

FrameData* AnimationFile::getFrameData(int index) const {
    return itemAt<FrameData>(frames, index);
}

AnimationData* AnimationFile::getAnimationData(int index) const {
    return itemAt<AnimationData>(animations, index);
}

int AnimationFile::getAnimationTime(int index) const {
    AnimationData* animation = getAnimationData(index);
    // An animation without steps gives 0, which keeps it distinct from the -1 for a bad index.
    return animation ? animation->gettotalTime() : -1;
}

// Tells an existing animation without steps (0) from an index that names none (-1).
int AnimationFile::getAnimationFrameNum(int index) const {
    AnimationData* animation = getAnimationData(index);
    return animation ? animation->getStepCount() : -1;
}
