// The banner that announces one earned achievement: it slides in, names the achievement and
// slides out to the left, then tells its listener that it has finished.
#pragma once

#include "animation/AnimationDelegate.h"
#include "engine/scene/Node.h"

class AnimationElement;
class XActionListener;
class XLabel;

// Phases, driven by the banner animation's end reports: animation 0 (coming in) plays while the
// pop-up is the oldest in the overlay's queue and its owner calls cycle(); then animation 1 with
// both captions fading in over 0.2 s; then the container waits 2 s, leaves by one view width to
// the left over 0.8 s (exponential ease-in) and the listener is told.
//
// When the banner animation cannot be loaded or cannot play (a missing or broken "ui/achiv_tip.am",
// or one without an animation 0 that has frames), the failure
// is logged with the file name and the pop-up still shows its captions and leaves on time, so the
// queue behind it never stalls.
class AchievementPop : public kite::Node, public AnimationDelegate {
public:
    static constexpr int kContainerTag = 1800;
    static constexpr int kBannerTag = 1801;
    static constexpr int kTitleTag = 1802;
    static constexpr int kNameTag = 1803;
    static constexpr const char* kBannerFile = "ui/achiv_tip.am";
    static constexpr const char* kBannerImage = "ui/achiv_tip.p";
    static constexpr float kCaptionFadeSeconds = 0.2f;
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kLeaveSeconds = 0.8f;

    // `id` is the achievement number; its name comes from the achievement table (empty when the
    // table has no such record).
    static AchievementPop* create(char id);
    ~AchievementPop() override;

    bool init(char id);
    // One frame of the banner animation.
    void cycle();
    void animationDidFinish(AnimationElement* element) override;
    // Tells the listener that the pop-up has finished.
    void removeFromNode();

    void setListener(XActionListener* l) { listener = l; }
    XActionListener* getListener() const { return listener; }
    int getAchievementId() const { return achievementId; }

    kite::Node* getContainer() const;
    AnimationElement* getBanner() const;
    XLabel* getTitleLabel() const;
    XLabel* getNameLabel() const;

private:
    AchievementPop() = default;
    void showCaptions();
    void leave();

    XActionListener* listener = nullptr;  // not owned
    int achievementId = -1;
    bool leaving = false;
};
