/*
 * Assembles a bar of variable height from bands of one texture and fades it as a whole. setHeight
 * rebuilds the bands under pieces, while the engine's fade runs on fader, a hidden child that
 * serves as a holder for the opacity. visit() copies that value to the bands before drawing, so
 * freshly rebuilt bands take the current opacity too.
 */
#include "common/XScrollSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/render/Texture.h"

using kite::Node;
using kite::Rect;

namespace {
constexpr int kFadeActionTag = 1;
}

XScrollSlider* XScrollSlider::create(const char* image) {
    auto* bar = new XScrollSlider();
    if (!bar->initWithImage(image)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

XScrollSlider::~XScrollSlider() {
    kite::releaseAndClear(texture);
}

bool XScrollSlider::initWithImage(const char* image) {
    if (!XSprite::init() || !image) return false;
    kite::Texture* tex = XSprite::addTexture(image);
    if (!tex) return false;
    kite::assignRetained(texture, tex);
    width = tex->contentSize().width;
    // Rounded down to whole pixels: an image 32 high gives caps of 10.
    capHeight = std::floor(tex->contentSize().height / 3);
    if (width <= 0 || capHeight <= 0) return false;

    fader = Node::create();
    pieces = Node::create();
    if (!fader || !pieces) return false;
    fader->setVisible(false);
    addChild(fader, 0, kFaderTag);
    addChild(pieces, 0);
    setAnchorPoint(0.5f, 1.0f);
    // Needs the texture, the cap height and pieces in place; 0 is raised to two caps, so the bar
    // starts out with bands.
    setHeight(0);
    return true;
}

void XScrollSlider::setHeight(float h) {
    h = std::max(h, 2 * capHeight);
    // An unchanged height keeps the existing bands, which makes repeated calls during a scroll
    // cheap.
    if (h == barHeight && pieces->childCount() > 0) return;
    barHeight = h;
    setContentSize({width, barHeight});
    rebuild();
}

void XScrollSlider::rebuild() {
    pieces->removeAllChildren(true);
    const float texH = texture->contentSize().height;
    // Bands in texture pixels (origin top-left); the bar in local space grows down from its top.
    auto place = [&](float srcY, float srcH, float topY) {
        XSprite* band = XSprite::createWithTexture(texture, Rect(0, srcY, width, srcH));
        if (!band) return;
        band->setAnchorPoint(0.0f, 1.0f);
        band->setPosition(0, topY);
        pieces->addChild(band);
    };
    // With caps of 10 and a height of 35, the top cap hangs from 35, the middle bands from 25 (10
    // high) and 15 (5 high), and the bottom cap from 10.
    place(0, capHeight, barHeight);
    float middle = barHeight - 2 * capHeight;
    float y = barHeight - capHeight;
    while (middle > 0.0f) {
        float part = std::min(middle, capHeight);
        place(capHeight, part, y);
        y -= part;
        middle -= part;
    }
    place(texH - capHeight, capHeight, capHeight);
}

void XScrollSlider::fadeTo(float seconds, uint8_t opacity) {
    // Two fades at once would both write the opacity, so the running one goes first.
    fader->stopActionByTag(kFadeActionTag);
    kite::Action* fade = kite::FadeTo::create(seconds, opacity);
    if (!fade) return;
    fade->setTag(kFadeActionTag);
    fader->runAction(fade);
}

void XScrollSlider::setScrollSliderOpacity(uint8_t opacity) {
    fader->stopActionByTag(kFadeActionTag);
    fader->setOpacity(opacity);
}

uint8_t XScrollSlider::getScrollSliderOpacity() const {
    return fader->getOpacity();
}

void XScrollSlider::visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) {
    uint8_t o = fader->getOpacity();
    for (Node* band : pieces->children()) band->setOpacity(o);
    XSprite::visit(renderer, parentWorld);
}
