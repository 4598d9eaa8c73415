// Reading the records of an animation file: the image list, the frames and the animations.
#include <string>

#include "animation/AnimationData.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "common/BinaryReadUtil.h"
#include "common/Common.h"
#include "engine/base/ObjectArray.h"

namespace {

// Bytes of the smallest possible record of each kind, so that a count can be checked against
// what is left before anything is allocated for it.
constexpr int kRectBytes = 8;
// Five 2-byte values, two flags of one byte and three 4-byte floats: 10 + 2 + 12 = 24. Must change
// together with FrameRect::read().
constexpr int kPartBytes = 24;
// Two 2-byte values, three flags of one byte and four 4-byte floats: 4 + 3 + 16 = 23. Must change
// together with AnimationFrame::read().
constexpr int kStepBytes = 23;

// A count is usable when it is not negative and that many records of `recordBytes` still fit.
bool countFits(BinaryReadUtil& reader, int count, int recordBytes, const char* what, std::string& error) {
    if (count < 0) {
        error = std::string("negative ") + what + " count " + std::to_string(count);
        return false;
    }
    // For example, 100 rectangles need 800 bytes. On success the error is left untouched, which
    // the callers below depend on.
    if (!reader.checkSize(count * recordBytes)) {
        error = std::to_string(count) + " " + what + "s announced but the file ends first";
        return false;
    }
    return true;
}

}  // namespace

// --- images ---------------------------------------------------------------------------------------

ImageRect* ImageRect::create(int imageIndex, int index, int x, int y, int width, int height) {
    auto* rect = new ImageRect();
    rect->imageIndex = imageIndex;
    rect->index = index;
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    rect->autorelease();
    return rect;
}

ImageRectFile::ImageRectFile() : rects(kite::ObjectArray::create()) {
    rects->retain();
}

ImageRectFile::~ImageRectFile() {
    kite::releaseAndClear(rects);
}

// Reads the name, a flag, the rectangle count and the rectangles, in that order. The image's own
// number is passed to its rectangles as their imageIndex.
ImageRectFile* ImageRectFile::read(BinaryReadUtil& reader, int index, std::string& error) {
    auto* image = new ImageRectFile();
    image->autorelease();
    image->index = index;
    if (!reader.readUtf(image->imageName)) {
        error = "image " + std::to_string(index) + ": name cut short";
        return nullptr;
    }
    image->bEnabled = reader.readBool();
    int count = reader.readShort();
    // Covers both the flag and the count read above; a short name was already reported by
    // readUtf().
    if (reader.ranOut()) {
        error = "image " + std::to_string(index) + ": cut short before its rectangle count";
        return nullptr;
    }
    if (!countFits(reader, count, kRectBytes, "rectangle", error)) {
        // Puts the record in front of the reason, as in "image 3: negative rectangle count -1".
        error = "image " + std::to_string(index) + ": " + error;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // Read into variables one by one because C++ does not fix the order in which function
        // arguments are evaluated; reads placed directly in the create() call could swap the
        // values.
        int x = reader.readShort();
        int y = reader.readShort();
        int w = reader.readShort();
        int h = reader.readShort();
        image->rects->add(ImageRect::create(index, i, x, y, w, h));
    }
    return image;
}

// Frame parts carry rectangle numbers straight from the file, unchecked when read, so an
// out-of-range one must be expected here.
ImageRect* ImageRectFile::getImageRect(int rectIndex) const {
    if (rectIndex < 0 || static_cast<std::size_t>(rectIndex) >= rects->count()) return nullptr;
    return static_cast<ImageRect*>(rects->at(static_cast<std::size_t>(rectIndex)));
}

// --- frames ---------------------------------------------------------------------------------------

FrameRect* FrameRect::read(BinaryReadUtil& reader, int index) {
    // The order of the reads below is the file layout. Neither imageIndex nor rectIndex is
    // compared with the image list, so whoever uses a part has to allow for numbers that match
    // nothing.
    auto* part = new FrameRect();
    part->autorelease();
    part->index = index;
    part->imageIndex = reader.readShort();
    part->rectIndex = reader.readShort();
    part->x = reader.readShort();
    part->y = reader.readShort();
    part->rotation = reader.readShort();
    part->bFlipX = reader.readBool();
    part->scaleX = reader.readFloat();
    part->scaleY = reader.readFloat();
    part->flag = reader.readBool();
    part->alpha = reader.readFloat();
    return part;
}

FrameData::FrameData() : parts(kite::ObjectArray::create()) {
    parts->retain();
}

FrameData::~FrameData() {
    kite::releaseAndClear(parts);
}

// The file's y runs downwards and gives the top edge; the element's y runs upwards and the
// rectangle starts at its bottom edge, which is -(y + h). File values (-20, -80, 40, 80) become
// (-20, 0, 40, 80).
kite::Rect FrameData::fileRectToLocal(int x, int y, int w, int h) {
    return kite::Rect(static_cast<float>(x), static_cast<float>(-y - h), static_cast<float>(w), static_cast<float>(h));
}

// The error must be empty on entry, because an empty one is how the count check below recognises a
// file that ran out.
FrameData* FrameData::read(BinaryReadUtil& reader, int index, std::string& error) {
    auto* frame = new FrameData();
    frame->autorelease();
    frame->index = index;
    int count = reader.readShort();
    // When the reader has run out, countFits() is not called and the error stays empty, so the
    // general message is filled in. Otherwise countFits() has written its own reason.
    if (reader.ranOut() || !countFits(reader, count, kPartBytes, "part", error)) {
        if (error.empty()) error = "cut short before its part count";
        error = "frame " + std::to_string(index) + ": " + error;
        return nullptr;
    }
    // No check inside the loop: countFits() has shown that 24 bytes for each part are there.
    for (int i = 0; i < count; ++i) frame->parts->add(FrameRect::read(reader, i));
    int r[8];
    for (int& v : r) v = reader.readShort();
    // Needed although the count was checked, since that check covered the parts but not the 16
    // bytes of rectangles behind them.
    if (reader.ranOut()) {
        error = "frame " + std::to_string(index) + ": cut short in its attack and body rectangles";
        return nullptr;
    }
    // The attack rectangle comes first in the file, then the body rectangle, four values each.
    frame->attackRect = fileRectToLocal(r[0], r[1], r[2], r[3]);
    frame->bodyRect = fileRectToLocal(r[4], r[5], r[6], r[7]);
    return frame;
}

// --- animations -----------------------------------------------------------------------------------

AnimationFrame* AnimationFrame::read(BinaryReadUtil& reader, int index) {
    auto* step = new AnimationFrame();
    step->autorelease();
    step->index = index;
    // Stored without comparing it with the frame list; AnimationElement checks the number when it
    // shows the frame or sets blending.
    step->frameID = reader.readShort();
    step->duration = reader.readShort();
    // These flags and the values below must be read even though playback ignores them, or
    // bAttackOff and all later records would be taken from the wrong bytes.
    step->flags[0] = reader.readBool();
    step->flags[1] = reader.readBool();
    for (float& v : step->values) v = reader.readFloat();
    step->bAttackOff = reader.readBool();
    return step;
}

AnimationData::AnimationData() : steps(kite::ObjectArray::create()) {
    steps->retain();
}

AnimationData::~AnimationData() {
    kite::releaseAndClear(steps);
}

// Same scheme as FrameData::read(): the error must come in empty, and a failure is prefixed with
// the animation's number.
AnimationData* AnimationData::read(BinaryReadUtil& reader, int index, std::string& error) {
    auto* animation = new AnimationData();
    animation->autorelease();
    animation->index = index;
    animation->value = reader.readShort();
    int count = reader.readShort();
    if (reader.ranOut() || !countFits(reader, count, kStepBytes, "step", error)) {
        if (error.empty()) error = "cut short before its step count";
        error = "animation " + std::to_string(index) + ": " + error;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        AnimationFrame* step = AnimationFrame::read(reader, i);
        // The totals are gathered while reading, so they need no later pass: steps of 2, 3 and 5
        // ticks give a totalTime of 10.
        animation->totalTime += step->getduration();
        if (step->getbAttackOff()) ++animation->attackOffCount;
        animation->steps->add(step);
    }
    return animation;
}

int AnimationData::getStepCount() const {
    return static_cast<int>(steps->count());
}

AnimationFrame* AnimationData::getStep(int stepIndex) const {
    if (stepIndex < 0 || stepIndex >= getStepCount()) return nullptr;
    return static_cast<AnimationFrame*>(steps->at(static_cast<std::size_t>(stepIndex)));
}

// Adds up the step ends until one lies beyond t. With durations 2 and 3 at rate 1 the ends are 2
// and 5: t = 1 gives step 0, t = 2 gives step 1, t = 5 gives -1. An animation without steps also
// gives -1.
int AnimationData::getAnimationFrameIndexAtTime(int t) const {
    float rate = Common::getFpsRate();
    float end = 0;
    for (int i = 0; i < getStepCount(); ++i) {
        end += static_cast<float>(getStep(i)->getduration()) * rate;
        // Strictly greater, so the moment a step ends already belongs to the next one.
        if (end > static_cast<float>(t)) return i;
    }
    return -1;
}
