/*
 * Builds the content of all three tabs at once and then shows one tab by switching visibility over
 * runs of consecutive tags, so the order of the tag numbers matters. The tab and close buttons are
 * children of the view itself, while the panel, texts and music switch sit in container. A touch
 * goes from handleEvent into setGroup and comes back through actionPerformed, which changes the
 * tab or flips the music state. Closing is treated as a fourth tab: once curTab holds it, presses
 * are dropped while the panel folds.
 */
#include "zarnex/gamestate/frontdoor/GS_Set.h"

#include <string>
#include <utility>

#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/platform/BrixLibCpp.h"

namespace {

constexpr const char* kClickSound = "media/btnClick.ogg";

XLabel* label(const std::string& text, int size, int anchor) {
    return XLabel::create(text.c_str(), "Arial", size, anchor);
}

}  // namespace

GS_Set* GS_Set::create(char tab) {
    auto* view = new GS_Set();
    if (!view->initWith(tab)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The group was given this view as its listener, so it is switched off before the release in case
// something else still holds it. setGroup is null when initWith stopped before making it.
GS_Set::~GS_Set() {
    unscheduleUpdate();
    if (setGroup) {
        setGroup->setEnabled(false);
        setGroup->release();
    }
}

bool GS_Set::initWith(char tab) {
    if (!kite::Node::init()) return false;
    setGroup = XButtonGroup::create(this);
    if (!setGroup) return false;
    setGroup->retain();
    // The height follows the screen's ratio: a ratio of 1 gives 450 and a ratio of 1.25 gives 525.
    // The content is placed relative to this value.
    panelY = 300 * Common::screenViewHWRatio() + 150;
    container = kite::Node::create();
    if (!container) return false;
    addChild(container, 0, kContainerTag);
    if (XSprite* panel = XSprite::create("ui/ui-set/diban.p")) {
        panel->setPosition(320, panelY);
        // Starts flat and unfolds to full height in 0.2 s, the time the buttons take to grow.
        panel->setScaleY(0);
        panel->runAction(kite::ScaleTo::create(0.2f, 1, 1));
        container->addChild(panel, 0, kPanelTag);
    } else {
        kite::log("[GS_Set] error: the settings panel ui/ui-set/diban.p could not be loaded");
    }
    addContentView();
    addButtonView();
    // Has to come after both build steps, as it finds its nodes by tag. Until it runs, the
    // contents of all tabs are visible on top of each other. curTab starts at -1, so opening on
    // tab 0 is not mistaken for "no change".
    setChangeBtnState(tab);
    scheduleUpdate();
    return true;
}

void GS_Set::addContentView() {
    const float r = Common::screenViewHWRatio();
    const float w = float(Common::viewWidth());
    // A part that could not be built is logged and left out; the lookups by tag later skip the
    // gap, so the rest of the view still works.
    auto add = [this](kite::Node* node, float x, float y, int tag, int z = 1) {
        if (!node) {
            kite::log("[GS_Set] error: the settings view's part %d could not be built", tag);
            return;
        }
        node->setPosition(x, y);
        container->addChild(node, z, tag);
    };
    add(label("帮助关于", 36, kAnchorHCenter | kAnchorVCenter), w / 2, panelY + 150 * r, kHelpTitleTag);
    // Several lines, aligned left, the block centred on the panel.
    auto leftBlock = [](const std::string& text, int size) {
        // The text is anchored at its left edge, so the caller moves it left by half its width to
        // centre it: a block 400 wide goes to x = 320 - 200 = 120 and ends at 520.
        XLabel* block = label(text, size, kAnchorLeft | kAnchorVCenter);
        return std::pair{block, block ? block->getWidth() / 2 : 0.0f};
    };
    auto [help, helpHalf] = leftBlock(kHelpText, 24);
    add(help, 320 - helpHalf, panelY + 30 * r, kHelpTextTag);
    add(label("游戏版本：v1.00.00", 22, kAnchorHCenter | kAnchorVCenter), 320, panelY - 100 - 20 * r, kVersionTag);
    const std::string service = "开发商：" + BrixAbout::getCompanyName() + "\n客服电话：" +
                                BrixAbout::getServiceCallNumber() + "\n客服邮箱：" + BrixAbout::getServiceMail();
    auto [serviceText, serviceHalf] = leftBlock(service, 24);
    add(serviceText, 320 - serviceHalf, panelY + 20 * r, kServiceTextTag);
    add(label("客服信息", 36, kAnchorHCenter | kAnchorVCenter), w / 2, panelY + 150 * r, kServiceTitleTag);
    add(label("游戏设置", 36, kAnchorHCenter | kAnchorVCenter), 320, panelY + 150 * r, kSettingsTitleTag);
    add(XSprite::create("ui/ui-set/yinyue.p"), 180, panelY, kMusicCaptionTag);
    add(XSprite::create("ui/ui-set/cao.p"), 380, panelY, kGrooveTag);
    // These two areas take the taps for the music switch; the four state pictures below are plain
    // sprites outside the group.
    for (int tag : {kOnAreaTag, kOffAreaTag}) {
        XButton* area = XButton::create(-67, -27, 133, 53);
        add(area, tag == kOnAreaTag ? 244 : 377, panelY - 26, tag, 3);
        if (area) setGroup->addButton(area);
    }
    // Two pictures lie on each other at x 310 and two at x 443. setMusicBtnState shows one of each
    // pair.
    add(XSprite::create("ui/ui-set/kai.p"), 310, panelY, kOnLitTag, 2);
    add(XSprite::create("ui/ui-set/kai-01.p"), 310, panelY, kOnDarkTag, 2);
    add(XSprite::create("ui/ui-set/guan.p"), 443, panelY, kOffLitTag, 2);
    add(XSprite::create("ui/ui-set/guan-01.p"), 443, panelY, kOffDarkTag, 2);
}

void GS_Set::addButtonView() {
    const float w = float(Common::viewWidth());
    struct TabButton {
        int tag;
        const char* normal;
        const char* pressed;
        float x, y;
    };
    const TabButton buttons[] = {
        {kHelpTabTag, "ui/ui-set/bangzhuguanyu-01.p", "ui/ui-set/bangzhuguanyu.p", w / 2 - 144, 110},
        {kServiceTabTag, "ui/ui-set/kefu-01.p", "ui/ui-set/kefu.p", w / 2, 110},
        {kSettingsTabTag, "ui/ui-set/youxisheji-01.p", "ui/ui-set/youxisheji.p", w / 2 + 144, 110},
        {kCloseTag, "ui/shop022.p", "ui/shop023.p", 580, 50}};
    for (const TabButton& s : buttons) {
        XButton* button = XButton::create(s.normal, s.pressed, s.tag == kCloseTag ? s.normal : s.pressed);
        if (!button) {
            kite::log("[GS_Set] error: the settings view's button %d could not be built", s.tag);
            continue;
        }
        if (s.tag == kCloseTag) button->setFrontImage("ui/shop031.p");
        button->setPosition(s.x, s.y);
        button->setScale(0);
        button->runAction(kite::ScaleTo::create(0.2f, 1));
        // Holds until initWith calls setChangeBtnState, which sets the status of all three tab
        // buttons for the tab being opened.
        if (s.tag == kServiceTabTag || s.tag == kSettingsTabTag) button->setStatus(kButtonStatusDisabled);
        addChild(button, 2, s.tag);
        setGroup->addButton(button);
    }
}

// Tab and close buttons are found on the view itself, the two switch areas in container. A tag
// that belongs to something other than a button gives null.
XButton* GS_Set::getButton(int tag) const {
    if (auto* b = dynamic_cast<XButton*>(getChildByTag(tag))) return b;
    return container ? dynamic_cast<XButton*>(container->getChildByTag(tag)) : nullptr;
}

kite::Node* GS_Set::getContent(int tag) const {
    return container ? container->getChildByTag(tag) : nullptr;
}

// endTag is not included, and tags without a node are skipped.
void GS_Set::setContentVisible(int firstTag, int endTag, bool visible) {
    for (int tag = firstTag; tag < endTag; ++tag)
        if (kite::Node* node = getContent(tag)) node->setVisible(visible);
}

// Hides everything and then shows the run of the chosen tab: 110 to 112 for help, 113 and 150 for
// service, 114 to 118 for settings. Asking for the current tab does nothing, so a second close
// cannot restart the folding.
void GS_Set::setChangeBtnState(int tab) {
    if (tab == curTab) return;
    curTab = tab;
    setContentVisible(kHelpTitleTag, kOnLitTag, false);
    // The service title's tag, 150, lies outside the run hidden above and needs its own call.
    setContentVisible(kServiceTitleTag, kServiceTitleTag + 1, false);
    const int tabTags[] = {kHelpTabTag, kServiceTabTag, kSettingsTabTag};
    if (tab == kTabClosing) {
        for (int tag : {kHelpTabTag, kServiceTabTag, kSettingsTabTag, kCloseTag})
            if (XButton* b = getButton(tag)) {
                b->setStatus(kButtonStatusDisabled);
                // The opening growth may still be running and would work against the shrinking.
                b->stopAllActions();
                b->runAction(kite::ScaleTo::create(0.2f, 0));
            }
        if (kite::Node* panel = getContent(kPanelTag)) {
            panel->stopAllActions();
            // 0.1 s of waiting and 0.1 s of folding end together with the buttons' 0.2 s, and the
            // closed flag is set after that, when the panel is flat.
            panel->runAction(kite::Sequence::create(
                {kite::Delay::create(0.1f), kite::ScaleTo::create(0.1f, 1, 0),
                 kite::CallBack::create([] { UserData::sharedUserData()->bSetViewClosed = true; })}));
        }
        setMusicBtnState(false);
        return;
    }
    // The index doubles as the tab number, so tabTags must keep the order of kTabHelp, kTabService
    // and kTabSettings. The open tab's own button is disabled.
    for (int i = 0; i < 3; ++i)
        if (XButton* b = getButton(tabTags[i])) b->setStatus(i == tab ? kButtonStatusDisabled : kButtonStatusNormal);
    if (tab == kTabHelp) setContentVisible(kHelpTitleTag, kServiceTextTag, true);
    if (tab == kTabService) {
        setContentVisible(kServiceTextTag, kServiceTextTag + 1, true);
        setContentVisible(kServiceTitleTag, kServiceTitleTag + 1, true);
    }
    if (tab == kTabSettings) setContentVisible(kSettingsTitleTag, kOnLitTag, true);
    // The state pictures (119 to 122) are outside the runs above, so they are brought in line with
    // the new tab here.
    setMusicBtnState(false);
}

// Shows the switch for the music state, or for the state about to be set when `toggled`.
void GS_Set::setMusicBtnState(bool toggled) {
    setContentVisible(kOnLitTag, kOffDarkTag + 1, false);
    if (curTab != kTabSettings) return;
    const bool m = UserData::sharedUserData()->bPauseMusic;
    // bPauseMusic true means the music is off. With it true, a plain call gives on = false and
    // shows the dark "on" and the lit "off" picture; a toggled call gives on = true, the state
    // that follows the tap.
    const bool on = toggled ? m : !m;
    setContentVisible(on ? kOnLitTag : kOnDarkTag, (on ? kOnLitTag : kOnDarkTag) + 1, true);
    setContentVisible(on ? kOffDarkTag : kOffLitTag, (on ? kOffDarkTag : kOffLitTag) + 1, true);
}

bool GS_Set::handleEvent(XTouchEvent* event) {
    return setGroup && setGroup->handleEvent(event);
}

void GS_Set::update(float) {
    if (setGroup) setGroup->cycle();
}

void GS_Set::actionPerformed(XActionEvent* event) {
    if (!event) return;
    kite::RefObject* source = event->getSource();
    MusicTool* music = MusicTool::sharedMusicTool();
    for (auto [tag, tab] : {std::pair{kHelpTabTag, 0}, std::pair{kServiceTabTag, 1}, std::pair{kSettingsTabTag, 2},
                            std::pair{kCloseTag, 3}}) {
        XButton* b = getButton(tag);
        if (source != b || !b) continue;
        // A press that arrives while the view is closing is dropped, so the tab cannot change back
        // during the folding.
        if (!b->isVisible() || curTab == kTabClosing) return;
        music->setPlayEffectMusic(kClickSound, false);
        setChangeBtnState(tab);
        return;
    }
    for (int tag : {kOnAreaTag, kOffAreaTag}) {
        XButton* area = getButton(tag);
        if (source != area || !area) continue;
        if (curTab != kTabSettings || !area->isVisible()) return;
        music->setPlayEffectMusic(kClickSound, false);
        // Called before bPauseMusic changes, hence the toggled form.
        setMusicBtnState(true);
        UserData* user = UserData::sharedUserData();
        // Resuming needs the mute lifted first, pausing needs it still off.
        if (user->bPauseMusic) {
            user->bPauseMusic = false;
            music->setResumeAllMusic();
        } else {
            music->setPauseAllMusic();
            user->bPauseMusic = true;
        }
        return;
    }
}
