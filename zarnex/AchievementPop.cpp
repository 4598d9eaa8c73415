/*
 * Shows one earned achievement and then reports that it is done. init() builds a container holding
 * the banner and two captions; they are looked up by tag afterwards, so no child pointers are
 * stored. The owner's cycle() calls advance the banner, whose end reports arrive in
 * animationDidFinish() and move the pop-up on to the captions and the exit. The `leaving` flag is
 * shared by both paths and lets the exit start only once.
 */
#include "zarnex/AchievementPop.h"

#include <string>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "common/XLabel.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "zarnex/data/AchievementData.h"
#include "zarnex/data/ZarnexData.h"

using kite::Vec2;

AchievementPop* AchievementPop::create(char id) {
    auto* pop = new AchievementPop();
    if (!pop->init(id)) {
        pop->release();
        return nullptr;
    }
    pop->autorelease();
    return pop;
}

// The banner keeps a plain pointer to this pop-up, so it is cleared in case something else still
// retains the banner. The children are still there at this point because the Node base is
// destroyed after this body.
AchievementPop::~AchievementPop() {
    if (AnimationElement* banner = getBanner()) banner->setDelegate(nullptr);
}

// A missing container or label makes init() fail, and create() then releases the object and
// returns null. A missing banner is not a failure.
bool AchievementPop::init(char id) {
    if (!kite::Node::init()) return false;
    achievementId = id;
    kite::Node* container = kite::Node::create();
    if (!container) return false;
    container->setPosition(Vec2(50, static_cast<float>(Common::viewHeight() * 5 / 6)));
    addChild(container, 0, kContainerTag);

    AnimationElement* banner = AnimationElement::create(kBannerFile, kBannerImage, nullptr);
    // The pop-up waits for the end of animation 0; a file without one that plays would hold it,
    // and every pop-up queued behind it, for ever.
    std::string why = AnimationFile::lastError();
    // Dropping the pointer before addChild() keeps an unplayable banner out of the container, so
    // getBanner() returns null later and cycle() takes the captions-only path.
    if (banner && banner->getAnimationTime(0) <= 0) {
        why = "it has no animation 0 with frames to play";
        banner = nullptr;
    }
    if (banner) {
        banner->setScale(1.2f);
        // 153 of 255 is 60 % opacity.
        banner->setOpacity(153);
        // The delegate is set before the animation starts, so that no end report can be missed.
        banner->setDelegate(this);
        container->addChild(banner, 0, kBannerTag);
        banner->startAnimation(0, false);
    } else {
        XTool::logError(
            "[AchievementPop] banner animation %s cannot be loaded (%s); the pop-up shows its captions only",
            kBannerFile, why.c_str());
    }

    XLabel* title = XLabel::create("已解锁成就", 22, kAnchorLeft | kAnchorVCenter);
    if (!title) return false;
    title->setPosition(Vec2(40, 15));
    // Both captions start invisible; showCaptions() fades them in.
    title->setOpacity(0);
    container->addChild(title, 0, kTitleTag);

    AchievementData* record = ZarnexData::sharedZarnexData()->getAchiDatas().at(id);
    std::string name = record ? record->getname() : std::string();
    XLabel* nameLabel = XLabel::create(name.c_str(), 30, kAnchorLeft | kAnchorVCenter);
    if (!nameLabel) return false;
    nameLabel->setColor(kite::Color3{255, 215, 26});
    nameLabel->setPosition(Vec2(40, -15));
    nameLabel->setOpacity(0);
    container->addChild(nameLabel, 0, kNameTag);
    return true;
}

kite::Node* AchievementPop::getContainer() const {
    return getChildByTag(kContainerTag);
}

AnimationElement* AchievementPop::getBanner() const {
    kite::Node* container = getContainer();
    return container ? dynamic_cast<AnimationElement*>(container->getChildByTag(kBannerTag)) : nullptr;
}

XLabel* AchievementPop::getTitleLabel() const {
    kite::Node* container = getContainer();
    return container ? dynamic_cast<XLabel*>(container->getChildByTag(kTitleTag)) : nullptr;
}

XLabel* AchievementPop::getNameLabel() const {
    kite::Node* container = getContainer();
    return container ? dynamic_cast<XLabel*>(container->getChildByTag(kNameTag)) : nullptr;
}

// Without a banner the first call starts the exit and sets `leaving`; later calls then do nothing,
// where they would otherwise add another slide every frame.
void AchievementPop::cycle() {
    AnimationElement* banner = getBanner();
    if (banner) {
        banner->cycle();
    } else if (!leaving) {
        // No banner to wait for: go straight to the captions and the timed exit.
        showCaptions();
        leave();
    }
}

// Reports from another element, or after the exit has begun, are ignored.
void AchievementPop::animationDidFinish(AnimationElement* element) {
    AnimationElement* banner = getBanner();
    if (!banner || element != banner || leaving) return;
    if (banner->getAnimationIndex() == 0) {
        showCaptions();
        // A file without a settle animation goes straight on to the exit.
        if (banner->getAnimationTime(1) > 0)
            banner->startAnimation(1, false);
        else
            leave();
    } else {
        leave();
    }
}

void AchievementPop::showCaptions() {
    if (XLabel* title = getTitleLabel()) title->runAction(kite::FadeTo::create(kCaptionFadeSeconds, 255));
    if (XLabel* name = getNameLabel()) name->runAction(kite::FadeTo::create(kCaptionFadeSeconds, 255));
}

void AchievementPop::leave() {
    leaving = true;
    kite::Node* container = getContainer();
    if (!container) return;
    auto* slide = kite::EaseAction::create(
        kite::EaseCurve::ExponentialIn,
        kite::MoveBy::create(kLeaveSeconds, Vec2(-static_cast<float>(Common::viewWidth()), 0)));
    // The callback comes last in the sequence, 2.0 + 0.8 = 2.8 s after leave().
    container->runAction(kite::Sequence::create(
        {kite::Delay::create(kShowSeconds), slide, kite::CallBack::create([this] { removeFromNode(); })}));
}

// Without a listener nothing happens here and the pop-up stays where it is.
void AchievementPop::removeFromNode() {
    if (!listener) return;
    retain();  // the listener takes the pop-up out of the scene
    listener->actionPerformed(XActionEvent::create(this));
    // This may drop the last reference, so no member may be touched after it.
    release();
}
