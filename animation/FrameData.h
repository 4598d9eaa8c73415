// The frame list of an animation file: the parts of each frame and its collision rectangles.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {
class ObjectArray;
}
class BinaryReadUtil;

// One part of a frame: a rectangle of one image placed relative to the element's origin.
class FrameRect : public kite::RefObject {
public:
    static FrameRect* read(BinaryReadUtil& reader, int index);

    int getindex() const { return index; }
    // May be negative or past the end in a damaged file; the player then leaves the part out.
    int getimageIndex() const { return imageIndex; }
    int getrectIndex() const { return rectIndex; }
    // Top-left corner in pixels, y growing downwards.
    int getx() const { return x; }
    int gety() const { return y; }
    // Degrees, clockwise.
    int getrotation() const { return rotation; }
    bool getbFlipX() const { return bFlipX; }
    float getscaleX() const { return scaleX; }
    float getscaleY() const { return scaleY; }
    float getalpha() const { return alpha; }

private:
    FrameRect() = default;

    int index = 0;
    int imageIndex = 0;
    int rectIndex = 0;
    int x = 0, y = 0;
    int rotation = 0;
    bool bFlipX = false;
    float scaleX = 1, scaleY = 1;
    bool flag = false;  // stored by the designers' tool, not used
    float alpha = 1;
};

// One frame. Its rectangles are held y up, in pixels relative to the element's origin.
class FrameData : public kite::RefObject {
public:
    // Reads one frame record; null (with `error` set) when the data is cut short or inconsistent.
    static FrameData* read(BinaryReadUtil& reader, int index, std::string& error);
    ~FrameData() override;

    // A rectangle of the file (x, y, w, h with y down) in the y-up convention: origin (x, -y-h).
    static kite::Rect fileRectToLocal(int x, int y, int w, int h);

    int getindex() const { return index; }
    kite::ObjectArray* getFrameRectSet() const { return parts; }
    const kite::Rect& getattackRect() const { return attackRect; }
    const kite::Rect& getbodyRect() const { return bodyRect; }

private:
    FrameData();

    int index = 0;
    kite::ObjectArray* parts = nullptr;  // of FrameRect, in drawing order, retained
    kite::Rect attackRect;
    kite::Rect bodyRect;
};
