// The image list of an animation file: each image's name and the rectangles cut from it.
#pragma once

#include <string>

#include "engine/base/RefObject.h"

namespace kite {
class ObjectArray;
}
class BinaryReadUtil;

// One rectangle of an image, in texture pixels with the origin at the image's top left.
class ImageRect : public kite::RefObject {
public:
    static ImageRect* create(int imageIndex, int index, int x, int y, int width, int height);

    int getimageIndex() const { return imageIndex; }
    int getindex() const { return index; }
    int getx() const { return x; }
    int gety() const { return y; }
    int getwidth() const { return width; }
    int getheight() const { return height; }

private:
    ImageRect() = default;

    int imageIndex = 0;
    int index = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// One entry of the image list. The element that plays the file supplies the texture for it; the
// name is the designers' and is never opened.
class ImageRectFile : public kite::RefObject {
public:
    // Reads one image record; null (with `error` set) when the data is cut short or inconsistent.
    static ImageRectFile* read(BinaryReadUtil& reader, int index, std::string& error);
    ~ImageRectFile() override;

    int getindex() const { return index; }
    const std::string& getimageName() const { return imageName; }
    bool getbEnabled() const { return bEnabled; }
    kite::ObjectArray* getImageRectSet() const { return rects; }
    // The rectangle at `rectIndex`, or null when there is none (negative indexes included).
    ImageRect* getImageRect(int rectIndex) const;

private:
    ImageRectFile();

    int index = 0;
    std::string imageName;
    bool bEnabled = true;
    kite::ObjectArray* rects = nullptr;  // of ImageRect, retained
};
