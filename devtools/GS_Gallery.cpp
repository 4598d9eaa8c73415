/*
 * Builds one screen holding the toolkit's widgets and keeps them running. init() makes the button
 * group first, because addButtons() registers into it, then adds the captions, buttons,
 * animations, list and first pop-up. Each frame cycle() steps the two animations and the pop-up,
 * while touches are offered to the buttons before the list. Button clicks and the pop-up's own
 * report both come back through actionPerformed(), which tells them apart by their source.
 */
#include "devtools/GS_Gallery.h"

#include <string>

#include "animation/AnimationElement.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XScrollView.h"
#include "common/XStyledLabel.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/AchievementPop.h"
#include "zarnex/MusicTool.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

namespace {

bool g_requested = false;

constexpr int kAnchorCentre = kAnchorHCenter | kAnchorVCenter;

// A missing picture or animation leaves a gap in the gallery and a line in the log, never a crash.
template <class T>
T* need(T* node, const char* what) {
    // The null is passed through after logging, so each caller still has to test the result before
    // using it.
    if (!node) kite::log("[GS_Gallery] %s could not be made", what);
    return node;
}

}  // namespace

void GS_Gallery::setRequestedAtStartup(bool requested) {
    g_requested = requested;
    // The unary plus turns the captureless lambda into a plain function pointer, which the
    // conditional can pair with nullptr.
    GS_Logo::setFirstScreen(requested ? +[]() -> BrixGameState* {
        GS_Gallery* gallery = GS_Gallery::create();
        return gallery ? static_cast<BrixGameState*>(gallery) : nullptr;
    } : nullptr);
}

bool GS_Gallery::isRequestedAtStartup() {
    return g_requested;
}

GS_Gallery* GS_Gallery::create() {
    auto* gallery = new GS_Gallery();
    // A failed init() drops the only reference; on success the object is autoreleased, so a caller
    // that keeps it must retain it.
    if (!gallery->init()) {
        gallery->release();
        return nullptr;
    }
    gallery->autorelease();
    return gallery;
}

GS_Gallery::~GS_Gallery() {
    // Detach this screen as listener first, so that neither the group nor the pop-up can call back
    // into a destroyed object.
    if (buttons) {
        buttons->setListener(nullptr);
        buttons->setEnabled(false);
    }
    if (pop) pop->setListener(nullptr);
    kite::releaseAndClear(buttons);
}

bool GS_Gallery::init() {
    if (!kite::Layer::init()) return false;
    if (kite::ColorLayer* back = kite::ColorLayer::create(kite::Color4{16, 22, 44, 255})) addChild(back, -1);
    XButtonGroup* group = XButtonGroup::create(this);
    if (!group) return false;
    // Must be set before addButtons(), which uses `buttons` without a null test.
    kite::assignRetained(buttons, group);
    addCaptions();
    addButtons();
    addAnimations();
    addList();
    popAchievement();
    return true;
}

void GS_Gallery::addCaptions() {
    if (XLabel* title = need(XLabel::create("控件展示", 40, kAnchorCentre), "the title")) {
        title->setPosition(320, 900);
        addChild(title, 1, kTitleTag);
    }
    const char* styled = "<c=00f5fc>获得水晶增加<c=fffc00>10%</c></c>，点击按钮计数";
    if (XStyledLabel* text = need(XStyledLabel::create(styled, 28, kAnchorCentre), "the styled text")) {
        text->setPosition(320, 850);
        addChild(text, 1, kStyledTag);
    }
}

void GS_Gallery::addButtons() {
    struct ButtonPlace {
        float x;
        const char* caption;
        int tag;
    };
    // The caption is a separate sprite at the button's position, one layer above it (2 over 1).
    for (const ButtonPlace& s :
         {ButtonPlace{170, "ui/queding.png", kOkButtonTag}, ButtonPlace{470, "ui/quxiao.png", kCancelButtonTag}}) {
        XButton* button = need(XButton::create("ui/button-01.png", "ui/button-02.png", "ui/button-02.png"), "a button");
        if (!button) continue;
        button->setPosition(s.x, kButtonY);
        addChild(button, 1, s.tag);
        buttons->addButton(button);
        if (XSprite* caption = need(XSprite::create(s.caption), s.caption)) {
            caption->setPosition(s.x, kButtonY);
            addChild(caption, 2);
        }
    }
    counter = need(XLabelNumber::create(kFirstCount, "ui/uiScoreNum.png", kAnchorCentre), "the counter");
    if (counter) {
        counter->setPosition(320, kCounterY);
        addChild(counter, 1, kCounterTag);
    }
}

void GS_Gallery::addAnimations() {
    plane = need(AnimationElement::create("plane/plane0.am", "plane/plane0.p", nullptr), "the fighter animation");
    if (plane) {
        plane->setPosition(130, 420);
        plane->startAnimation(2, true);
        addChild(plane, 1, kPlaneTag);
    }
    blast = need(AnimationElement::create("effect/boom0.am", "effect/boom0.p", nullptr), "the blast animation");
    if (blast) {
        blast->setPosition(130, 200);
        blast->startAnimation(0, true);
        addChild(blast, 1, kBlastTag);
    }
}

void GS_Gallery::addList() {
    list = need(XScrollView::create(nullptr, kite::Rect(kListX, kListY, kListW, kListH)), "the list");
    if (!list) return;
    list->setContentLength(kRowPitch * kRowCount);
    list->setCellSize(kRowPitch);
    // Row i hangs down from the window's top; the container rises to bring later rows in.
    for (int i = 0; i < kRowCount; ++i) {
        // The window's top is at 70 + 480 = 550, so row 0 is centred at 500, row 4 at 100 and row
        // 14 at -900, out of sight until the list scrolls.
        float y = kListY + kListH - kRowPitch * (float(i) + 0.5f);
        if (XSprite* row = XSprite::create("gallery/row.png")) {
            row->setPosition(kListX + kListW / 2 - 6, y);
            list->getContainer()->addChild(row);
        }
        if (XLabelNumber* n = XLabelNumber::create(i + 1, "ui/uiScoreNum.png", kAnchorCentre)) {
            n->setScale(0.6f);
            n->setPosition(kListX + 52, y);
            list->getContainer()->addChild(n, 1);
        }
        if (XLabel* name =
                XLabel::create(("第" + std::to_string(i + 1) + "行").c_str(), 26, kAnchorLeft | kAnchorVCenter)) {
            name->setPosition(kListX + 110, y);
            list->getContainer()->addChild(name, 1);
        }
    }
    list->initScrollSlider("gallery/scrollbar.png", nullptr, {kListX + kListW - 8, 0});
    addChild(list, 1, kListTag);
}

void GS_Gallery::popAchievement() {
    // The old pop-up loses its listener before it is removed, so its removal cannot come back
    // through actionPerformed() while it is being replaced.
    if (pop) {
        pop->setListener(nullptr);
        pop->removeFromParent(true);
        pop = nullptr;
    }
    AchievementPop* next = AchievementPop::create(char(nextAchievement));
    // Advanced before the null check, so an achievement whose pop-up fails is passed over next
    // time. After 47 the index returns to 0.
    nextAchievement = (nextAchievement + 1) % 48;
    if (!need(next, "the achievement pop-up")) return;
    next->setListener(this);
    addChild(next, 5);
    pop = next;
}

void GS_Gallery::cycle() {
    if (plane) plane->cycle();
    if (blast) blast->cycle();
    if (pop) pop->cycle();
}

void GS_Gallery::handleEvent(XTouchEvent* event) {
    if (buttons && buttons->handleEvent(event)) return;
    if (list) list->handleEvent(event);
}

bool GS_Gallery::handleKeyClicked(kKeyCode) {
    return false;
}

void GS_Gallery::actionPerformed(XActionEvent* event) {
    kite::RefObject* source = event ? event->getSource() : nullptr;
    // The pop-up is reporting, not a button: drop it and leave the click count alone.
    if (pop && source == pop) {
        pop->removeFromParent(true);
        pop = nullptr;
        return;
    }
    // A null source also casts to null, so an event without a button behind it ends here.
    auto* button = dynamic_cast<XButton*>(source);
    if (!button) return;
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/btnClick.ogg", false);
    ++clicks;
    // The first click shows 1000 + 1 * 111 = 1111, the second 1222.
    if (counter) counter->setNum(kFirstCount + clicks * kClickStep);
    popAchievement();
}
