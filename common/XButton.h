// A tappable picture: one image per button state, a touch rectangle, and a click that its group
// reports one frame after the finger lifts.
#pragma once

#include <array>
#include <vector>

#include "common/XSprite.h"

namespace kite {
class ObjectArray;
}
class XActionListener;
class XTouchEvent;

enum kButtonStatus : int {
    kButtonStatusNormal = 0,
    kButtonStatusPressed = 1,
    kButtonStatusDisabled = 2,
    // Released inside; the click waits for the group's next per-frame update.
    kButtonStatusClicked = 3,
};

// The button node itself has no texture and a zero content size: its position is the point the
// images and the touch rectangle are laid out around. The images are not children; draw() visits
// the background, then the foreground, with the button's transform.
//
// States: normal -> pressed (touch down inside) -> clicked (touch up inside) -> normal (the group
// delivers the click). A pressed button drops back to normal when an event lands outside its touch
// rectangle or when the button moves on screen. Disabled only through setStatus().
class XButton : public XSprite {
public:
    // Three images by name; null when any is missing.
    static XButton* create(const char* normal, const char* pressed, const char* disabled);
    // One image for every state.
    static XButton* create(const char* name);
    // The sprite for every state; a null sprite is reported and gives null.
    static XButton* create(XSprite* sprite);
    // The array's sprites in order (normal, pressed, disabled, ...); null with fewer than 3.
    static XButton* create(kite::ObjectArray* sprites);
    // An invisible touch area (0, 0, w, h) with anchor (0, 0), placed at (x, y).
    static XButton* create(float x, float y, float w, float h);
    // The tile's upper half is the normal image and its lower half the pressed one; the disabled
    // image is `disabled` by name, or the pressed half when null. Null when an image is missing.
    static XButton* createTileButton(const char* tile, const char* disabled);
    static XButton* createTileButton(const char* tile);
    ~XButton() override;

    bool initWithNames(const char* normal, const char* pressed, const char* disabled);
    bool initWithSprite(XSprite* sprite);
    bool initWithSprites(kite::ObjectArray* sprites);
    bool initWithArea(float x, float y, float w, float h);
    bool initWithTile(const char* tile, const char* disabled);

    // Resets the hold timer; on a change of state refreshes the images shown.
    virtual void setStatus(kButtonStatus status);
    kButtonStatus getStatus() const { return status; }
    virtual void updateDisplay();
    // Which image index a state shows (defaults 0, 1, 2, 0). A state >= 4 is ignored.
    void setImageIndex(int status, int index);

    void setFrontImage(XSprite* sprite);
    void setFrontImage(const char* name);
    void setFrontImages(const char* normal, const char* pressed, const char* disabled);
    // Taken only with more than 2 sprites.
    void setFrontImages(kite::ObjectArray* sprites);
    // The halves of a tile, as for createTileButton().
    void setFrontImages(const char* tile, const char* disabled);
    void setFrontImageOffPosition(kite::Vec2 offset);
    // Applied only when there is a point for every foreground image.
    void setFrontImageOffPosition(const std::vector<kite::Vec2>& offsets);

    using XSprite::setAnchorPoint;
    // The node and every image.
    void setAnchorPoint(kite::Vec2 anchor) override;
    // The node and the backgrounds / the foregrounds only.
    void setBackAnchorPoint(kite::Vec2 anchor);
    void setFrontAnchorPoint(kite::Vec2 anchor);

    void setBgColor(kite::Color3 color);
    void setFrontColor(kite::Color3 color);
    void setBtnColor(kite::Color3 color);
    void setBgFlipX(bool flip);
    void setFrontFlipX(bool flip);
    void setOpacity(uint8_t opacity) override;

    // The touch area in the button's node space before the anchor shift.
    void setTouchRect(const kite::Rect& rect) { touchRect = rect; }
    // The touch area shifted by the anchor: (x - w * ax, y - h * ay, w, h).
    kite::Rect getTouchRect() const;
    void setTouchOffSet(kite::Vec2 origin);
    void setTouchSize(kite::Size size);
    // Touches whose design location lies outside are ignored (default: the whole view).
    void setValidArea(const kite::Rect& area) { validArea = area; }
    const kite::Rect& getValidArea() const { return validArea; }

    // Size of the background shown, else the foreground, else the touch rectangle.
    float getWidth() const override;
    float getHeight() const override;

    // Enabled flag set, the button and all its ancestors visible, and not disabled or clicked.
    bool isEnabled() const;
    // Owners switch this directly; a button with it off takes no touches.
    bool bEnabled = true;
    // Answers whether the button consumed the event.
    bool handleEvent(XTouchEvent* event);
    // Once per frame while enabled: a button that moved on screen loses its press; a held button
    // with hold listening reports repeats.
    void cycle() override;

    // Auto-repeat while held: the first repeat after `startInterval` seconds, the interval shrinking
    // to `minInterval` over `steps` repeats.
    void setupHoldListening(float minInterval, float startInterval, int steps, XActionListener* listener);

    using XSprite::setPosition;
    // Moves the node, remembers the new world position and, unless disabled, makes the button normal.
    void setPosition(kite::Vec2 p) override;

    XSprite* getDisplayBgSprite() const { return displayBg; }
    XSprite* getDisplayFrontSprite() const { return displayFront; }
    kite::ObjectArray* getBgImages() const { return bgImages; }
    kite::ObjectArray* getFrontImages() const { return frontImages; }

    void draw(kite::Renderer& renderer, const kite::AffineTransform& world) override;

    // Free for the owner to tell buttons apart.
    int buttonID = -1;

protected:
    XButton() = default;
    bool initBase();
    // Replaces the backgrounds (the touch rectangle becomes the first one's size).
    bool takeBgImages(kite::ObjectArray* sprites);
    void takeFrontImages(kite::ObjectArray* sprites);
    void setupImage(XSprite* image) const;
    kite::Vec2 worldOrigin() const;

    kite::ObjectArray* bgImages = nullptr;     // retained XSprites
    kite::ObjectArray* frontImages = nullptr;  // retained XSprites
    std::array<int, 4> statusImageIndex{0, 1, 2, 0};
    kButtonStatus status = static_cast<kButtonStatus>(-1);
    kite::Rect touchRect;
    kite::Rect validArea;
    kite::Vec2 lastWorldPos;
    XSprite* displayBg = nullptr;     // one of bgImages
    XSprite* displayFront = nullptr;  // one of frontImages
    bool bHoldListening = false;
    float holdTime = 0;
    float holdInterval = 1.0f;
    float holdMinInterval = 1.0f;
    float holdStartInterval = 1.0f;
    int holdSteps = 10;
    XActionListener* holdListener = nullptr;  // not owned
};
