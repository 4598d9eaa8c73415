/*
 * Moves a button through its states on touches and frames, and picks the images drawn for each
 * state. The init methods call initBase() first to create the image arrays, then set the images or
 * the touch area, and end with the normal status, whose change makes updateDisplay() choose what
 * to show. After that handleEvent() and cycle() change the state through setStatus(), and draw()
 * visits the chosen pair. A click is only recorded here as a status; the button takes no further
 * touches until someone sets it back to normal.
 */
#include "common/XButton.h"

#include <algorithm>

#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/render/Texture.h"
#include "zarnex/XTouchEvent.h"

using kite::ObjectArray;
using kite::Rect;
using kite::Vec2;

namespace {

// Shared ending of the create methods: the reference from `new` goes to the autorelease pool, or
// is dropped at once when initialisation failed.
XButton* finish(XButton* button, bool ok) {
    if (!ok) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

// The upper (normal) and lower (pressed) halves of a tile image; false when it cannot be loaded.
bool tileHalves(const char* tile, XSprite*& upper, XSprite*& lower) {
    kite::Texture* texture = tile ? XSprite::addTexture(tile) : nullptr;
    if (!texture) return false;
    kite::Size size = texture->contentSize();
    // A tile of 100 x 80 gives the rectangles (0, 0, 100, 40) and (0, 40, 100, 40).
    float half = size.height / 2;
    upper = XSprite::createWithTexture(texture, Rect(0, 0, size.width, half));
    lower = XSprite::createWithTexture(texture, Rect(0, half, size.width, half));
    return upper && lower;
}

// Three sprites from a tile and an optional disabled image; null when something is missing.
ObjectArray* tileSprites(const char* tile, const char* disabled) {
    XSprite* upper = nullptr;
    XSprite* lower = nullptr;
    if (!tileHalves(tile, upper, lower)) return nullptr;
    // Without a disabled image the same sprite object fills slots 1 and 2, so a change made to one
    // shows in both states.
    XSprite* third = lower;
    if (disabled) {
        third = XSprite::create(disabled);
        if (!third) return nullptr;
    }
    return ObjectArray::createWith({upper, lower, third});
}

// All or nothing: one null name or failed image gives null, so callers get no array with gaps.
ObjectArray* namedSprites(const char* a, const char* b, const char* c) {
    XSprite* sa = a ? XSprite::create(a) : nullptr;
    XSprite* sb = b ? XSprite::create(b) : nullptr;
    XSprite* sc = c ? XSprite::create(c) : nullptr;
    if (!sa || !sb || !sc) return nullptr;
    return ObjectArray::createWith({sa, sb, sc});
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------------

XButton* XButton::create(const char* normal, const char* pressed, const char* disabled) {
    auto* button = new XButton();
    return finish(button, button->initWithNames(normal, pressed, disabled));
}

XButton* XButton::create(const char* name) {
    // Loads the name once per state and so makes three separate sprites, unlike create(XSprite*),
    // which shares one.
    return create(name, name, name);
}

XButton* XButton::create(XSprite* sprite) {
    auto* button = new XButton();
    return finish(button, button->initWithSprite(sprite));
}

XButton* XButton::create(ObjectArray* sprites) {
    auto* button = new XButton();
    return finish(button, button->initWithSprites(sprites));
}

XButton* XButton::create(float x, float y, float w, float h) {
    auto* button = new XButton();
    return finish(button, button->initWithArea(x, y, w, h));
}

XButton* XButton::createTileButton(const char* tile, const char* disabled) {
    auto* button = new XButton();
    return finish(button, button->initWithTile(tile, disabled));
}

XButton* XButton::createTileButton(const char* tile) {
    return createTileButton(tile, nullptr);
}

XButton::~XButton() {
    // These only point into the arrays and own nothing, so they are cleared before the images go.
    displayBg = displayFront = nullptr;
    kite::releaseAndClear(bgImages);
    kite::releaseAndClear(frontImages);
}

// Has to run before images are taken, since takeBgImages() uses the array without a check. A
// second call keeps the existing arrays but resets the valid area to the whole view.
bool XButton::initBase() {
    if (!XSprite::init()) return false;
    if (!bgImages) {
        bgImages = ObjectArray::create(3);
        bgImages->retain();
    }
    if (!frontImages) {
        frontImages = ObjectArray::create(3);
        frontImages->retain();
    }
    validArea = Rect(0, 0, static_cast<float>(Common::viewWidth()), static_cast<float>(Common::viewHeight()));
    return true;
}

bool XButton::initWithNames(const char* normal, const char* pressed, const char* disabled) {
    if (!initBase()) return false;
    ObjectArray* sprites = namedSprites(normal, pressed, disabled);
    if (!sprites || !takeBgImages(sprites)) return false;
    // Comes after the images: the change from the initial -1 runs updateDisplay(), which would
    // find no background if the array were still empty.
    setStatus(kButtonStatusNormal);
    return true;
}

bool XButton::initWithSprite(XSprite* sprite) {
    if (!sprite) {
        KITE_ASSERT(false, "XButton::init(XSprite* sprite) sprite should not be NULL!");
        return false;
    }
    if (!initBase()) return false;
    // One sprite object sits in all three slots, so its colour, flip or opacity is the same in
    // each state.
    if (!takeBgImages(ObjectArray::createWith({sprite, sprite, sprite}))) return false;
    setStatus(kButtonStatusNormal);
    return true;
}

bool XButton::initWithSprites(ObjectArray* sprites) {
    if (!initBase()) return false;
    if (!sprites || sprites->count() < 3 || !takeBgImages(sprites)) return false;
    setStatus(kButtonStatusNormal);
    return true;
}

bool XButton::initWithArea(float x, float y, float w, float h) {
    if (!initBase()) return false;
    // With no images loaded, getWidth() and getHeight() fall back to this size.
    touchRect = Rect(0, 0, w, h);
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(x, y));
    setStatus(kButtonStatusNormal);
    return true;
}

bool XButton::initWithTile(const char* tile, const char* disabled) {
    if (!initBase()) return false;
    ObjectArray* sprites = tileSprites(tile, disabled);
    if (!sprites || !takeBgImages(sprites)) return false;
    setStatus(kButtonStatusNormal);
    return true;
}

// Gives an image the node's anchor, so that picture and touch rectangle stay aligned around the
// same point.
void XButton::setupImage(XSprite* image) const {
    image->setAnchorPoint(getAnchorPoint());
}

// Needs at least one sprite, because the first one sets the touch rectangle. A single object of
// another type empties the backgrounds and fails the whole call. The image shown is not refreshed
// here; that happens when the init method's setStatus() changes the status.
bool XButton::takeBgImages(ObjectArray* sprites) {
    bgImages->removeAll();
    for (kite::RefObject* object : *sprites) {
        auto* sprite = dynamic_cast<XSprite*>(object);
        if (!sprite) {
            bgImages->removeAll();
            return false;
        }
        setupImage(sprite);
        bgImages->add(sprite);
    }
    auto* first = bgImages->atAs<XSprite>(0);
    touchRect = Rect(0, 0, first->getWidth(), first->getHeight());
    return true;
}

// Objects of another type are skipped, not refused as for the backgrounds, and later sprites then
// move down to lower indexes. The updateDisplay() at the end is needed because displayFront may
// still point to an image just removed.
void XButton::takeFrontImages(ObjectArray* sprites) {
    frontImages->removeAll();
    for (kite::RefObject* object : *sprites) {
        if (auto* sprite = dynamic_cast<XSprite*>(object)) frontImages->add(sprite);
    }
    updateDisplay();
}

// ---- state and display ----------------------------------------------------------------------------

void XButton::setStatus(kButtonStatus s) {
    // The hold timing restarts even when the status stays the same, so setting pressed again on a
    // held button brings back the full first delay.
    holdTime = 0;
    holdInterval = holdStartInterval;
    if (s == status) return;
    status = s;
    updateDisplay();
}

void XButton::updateDisplay() {
    // A status outside 0..3, such as the initial -1, shows image 0. By default the clicked state
    // also maps to 0, so the button looks normal again as soon as the finger lifts.
    int index = status >= 0 && status < 4 ? statusImageIndex[status] : 0;
    displayBg = nullptr;
    displayFront = nullptr;
    // An index that is negative or past the end shows nothing, so setImageIndex(status, -1) hides
    // the picture in that state. Background and foreground are checked separately, and a button
    // may have either one alone.
    if (index >= 0 && bgImages && static_cast<std::size_t>(index) < bgImages->count())
        displayBg = bgImages->atAs<XSprite>(index);
    if (index >= 0 && frontImages && static_cast<std::size_t>(index) < frontImages->count())
        displayFront = frontImages->atAs<XSprite>(index);
}

void XButton::setImageIndex(int s, int index) {
    if (s < 0 || s >= 4) return;
    statusImageIndex[s] = index;
    updateDisplay();
}

void XButton::setFrontImage(XSprite* sprite) {
    if (!sprite) return;
    takeFrontImages(ObjectArray::createWith({sprite, sprite, sprite}));
}

void XButton::setFrontImage(const char* name) {
    setFrontImage(name ? XSprite::create(name) : nullptr);
}

void XButton::setFrontImages(const char* normal, const char* pressed, const char* disabled) {
    if (ObjectArray* sprites = namedSprites(normal, pressed, disabled)) takeFrontImages(sprites);
}

void XButton::setFrontImages(ObjectArray* sprites) {
    if (sprites && sprites->count() > 2) takeFrontImages(sprites);
}

void XButton::setFrontImages(const char* tile, const char* disabled) {
    if (ObjectArray* sprites = tileSprites(tile, disabled)) takeFrontImages(sprites);
}

void XButton::setFrontImageOffPosition(Vec2 offset) {
    for (kite::RefObject* object : *frontImages) static_cast<XSprite*>(object)->setPosition(offset);
}

void XButton::setFrontImageOffPosition(const std::vector<Vec2>& offsets) {
    // Too few points change nothing at all, so the images are not left half moved. Extra points
    // are ignored.
    if (offsets.size() < frontImages->count()) return;
    for (std::size_t i = 0; i < frontImages->count(); ++i) frontImages->atAs<XSprite>(i)->setPosition(offsets[i]);
}

void XButton::setAnchorPoint(Vec2 anchor) {
    setBackAnchorPoint(anchor);
    setFrontAnchorPoint(anchor);
}

void XButton::setBackAnchorPoint(Vec2 anchor) {
    XSprite::setAnchorPoint(anchor);
    if (!bgImages) return;  // during the sprite's own initialisation
    for (kite::RefObject* object : *bgImages) static_cast<XSprite*>(object)->setAnchorPoint(anchor);
}

void XButton::setFrontAnchorPoint(Vec2 anchor) {
    if (!frontImages) return;
    for (kite::RefObject* object : *frontImages) static_cast<XSprite*>(object)->setAnchorPoint(anchor);
}

void XButton::setBgColor(kite::Color3 color) {
    for (kite::RefObject* object : *bgImages) static_cast<XSprite*>(object)->setColor(color);
}

void XButton::setFrontColor(kite::Color3 color) {
    for (kite::RefObject* object : *frontImages) static_cast<XSprite*>(object)->setColor(color);
}

void XButton::setBtnColor(kite::Color3 color) {
    setBgColor(color);
    setFrontColor(color);
}

void XButton::setBgFlipX(bool flip) {
    for (kite::RefObject* object : *bgImages) static_cast<XSprite*>(object)->setFlipX(flip);
}

void XButton::setFrontFlipX(bool flip) {
    for (kite::RefObject* object : *frontImages) static_cast<XSprite*>(object)->setFlipX(flip);
}

void XButton::setOpacity(uint8_t opacity) {
    XSprite::setOpacity(opacity);
    if (!bgImages) return;
    for (kite::RefObject* object : *bgImages) static_cast<XSprite*>(object)->setOpacity(opacity);
    for (kite::RefObject* object : *frontImages) static_cast<XSprite*>(object)->setOpacity(opacity);
}

// ---- geometry -------------------------------------------------------------------------------------

Rect XButton::getTouchRect() const {
    // With origin (0, 0), size 100 x 40 and anchor (0.5, 0.5) the result is (-50, -20, 100, 40),
    // centred on the node.
    Vec2 a = getAnchorPoint();
    return Rect(touchRect.origin.x - touchRect.size.width * a.x, touchRect.origin.y - touchRect.size.height * a.y,
                touchRect.size.width, touchRect.size.height);
}

void XButton::setTouchOffSet(Vec2 origin) {
    touchRect.origin = origin;
}

void XButton::setTouchSize(kite::Size size) {
    touchRect.size = size;
}

// Follows the image shown, so the size can change with the state when the images differ in size,
// while the touch rectangle stays as it was.
float XButton::getWidth() const {
    if (displayBg) return displayBg->getWidth();
    if (displayFront) return displayFront->getWidth();
    return touchRect.size.width;
}

float XButton::getHeight() const {
    if (displayBg) return displayBg->getHeight();
    if (displayFront) return displayFront->getHeight();
    return touchRect.size.height;
}

Vec2 XButton::worldOrigin() const {
    return localToWorld(Vec2(0, 0));
}

void XButton::setPosition(Vec2 p) {
    XSprite::setPosition(p);
    // Remembered here so that cycle() does not later take this move for a scroll. The next line
    // still drops a press, and also a click that has not been delivered yet.
    lastWorldPos = worldOrigin();
    if (status != kButtonStatusDisabled) setStatus(kButtonStatusNormal);
}

// ---- touches and frames ---------------------------------------------------------------------------

bool XButton::isEnabled() const {
    // A clicked button counts as not enabled, which keeps a second touch from changing the status
    // before the first click is delivered.
    if (!bEnabled || status == kButtonStatusDisabled || status == kButtonStatusClicked) return false;
    for (const kite::Node* node = this; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool XButton::handleEvent(XTouchEvent* event) {
    if (!event || !isEnabled()) return false;
    Vec2 location = event->getLocation();
    // Tested on the event's own location, before the conversion to node space. A touch out here
    // returns early and leaves a pressed button pressed.
    if (!validArea.contains(location)) return false;
    Vec2 local = worldToLocal(location);
    if (!getTouchRect().contains(local)) {
        // A finger that slides off releases the button.
        setStatus(kButtonStatusNormal);
        return false;
    }
    // Began on a normal button presses it, and ended on a pressed one makes the click. Other
    // actions inside a pressed button are consumed without a change, so a small finger movement
    // does not lose the press.
    kTouchEventAction action = event->getAction();
    if (status == kButtonStatusNormal && action == kTouchEventActionBegan) {
        setStatus(kButtonStatusPressed);
        return true;
    }
    if (status == kButtonStatusPressed && action == kTouchEventActionEnded) {
        setStatus(kButtonStatusClicked);
        return true;
    }
    // A finger that slides onto a normal button does not press it.
    return status == kButtonStatusPressed;
}

void XButton::cycle() {
    if (!isEnabled()) return;
    // Compares world positions, since a scrolling ancestor moves the button without calling its
    // setPosition().
    Vec2 world = worldOrigin();
    if (world.x != lastWorldPos.x || world.y != lastWorldPos.y) {
        // A button that scrolled or was carried away loses its press.
        lastWorldPos = world;
        setStatus(kButtonStatusNormal);
        return;
    }
    if (status != kButtonStatusPressed || !bHoldListening || !holdListener) return;
    // Adds one animation interval per call and measures no real time, so the repeat rate is right
    // only with one cycle() per frame.
    holdTime += static_cast<float>(Common::getAnimationInterval());
    if (holdTime < holdInterval) return;
    holdTime = 0;
    retain();  // the listener may remove the button
    holdListener->actionPerformed(XActionEvent::create(this));
    // Never below the shortest interval: rounding can leave the interval a hair above it after the
    // last step, and one more full step would then make the repeats fire every frame.
    if (holdInterval > holdMinInterval)
        holdInterval = std::max(holdMinInterval,
                                holdInterval - (holdStartInterval - holdMinInterval) / static_cast<float>(holdSteps));
    else
        holdInterval = holdMinInterval;
    release();
}

// With minimum 0.1, start 0.5 and 4 steps, each report shortens the wait by 0.1: repeats come
// after 0.5, 0.4, 0.3 and 0.2 seconds, then every 0.1. A null listener turns the repeats off,
// because cycle() checks for it.
void XButton::setupHoldListening(float minInterval, float startInterval, int steps, XActionListener* listener) {
    bHoldListening = true;
    holdMinInterval = minInterval;
    holdStartInterval = startInterval;
    holdInterval = startInterval;
    // cycle() divides by this, so zero and negative values become 1, which drops to the shortest
    // interval after the first repeat.
    holdSteps = steps > 0 ? steps : 1;
    holdListener = listener;
}

// ---- drawing --------------------------------------------------------------------------------------

void XButton::draw(kite::Renderer& renderer, const kite::AffineTransform& world) {
    // The order puts the foreground on top. Either pointer may be null, as both are for a plain
    // touch area.
    XSprite::draw(renderer, world);
    if (displayBg) displayBg->visit(renderer, world);
    if (displayFront) displayFront->visit(renderer, world);
}
