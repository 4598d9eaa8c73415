// Story family (this folder): the story's cutscenes. The opening (GS_CG1, GS_CG2, GS_CG3) plays
// one part after the other when a new campaign starts from the title, into the mech screen; the
// ending (GS_CGend) plays once after the campaign's last stage, back to the title.
//
// CutsceneScene is what the four share: a background and animations whose artwork carries the
// pictures and the words; when the deciding animation ends, or the player skips, it fades to black
// and opens the next screen. Each part names its own pictures and timings.
#pragma once

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AnimationElement;
class XButton;
class XButtonGroup;
namespace kite {
class ColorLayer;
class Node;
class ObjectArray;
}  // namespace kite

// Playing -> fading (bFading, by the deciding animation's end or the skip button) -> the next
// screen once fadeFrames reaches fadeThreshold(). The animations advance until then.
class CutsceneScene : public kite::Layer, public BrixGameState, public XActionListener, public AnimationDelegate {
public:
    static constexpr int kBackgroundTag = 1, kMainTag = 2, kTextTag = 3, kBlackTag = 4, kSkipTag = 5;
    static constexpr const char* kSkipImage = "ui/cg/tiaoguo_startcg.p";
    static constexpr const char* kBackground = "ui/CGBJ.j";
    static constexpr const char* kTextFile = "ui/cg/CGwenzi.am";
    static constexpr const char* kTextImage = "ui/cg/CGwenzi.p";
    // The music's level while a cutscene speaks, while it fades, and everywhere else.
    static constexpr float kVoiceMusicVolume = 0.2f, kFadeMusicVolume = 0.35f, kNormalMusicVolume = 0.5f;

    ~CutsceneScene() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    // The back key is always taken; only the first cutscene leaves for the title with it.
    bool handleKeyClicked(kKeyCode key) override;
    bool collectFocusButtons(std::vector<XButton*>& out) override;
    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;

    virtual void fadetoDark();
    void gotoNext();
    virtual void keyBackCall();

    bool isFading() const { return bFading; }
    int getFadeFrames() const { return fadeFrames; }
    // Frames from the fade's start to the next screen, at the director's frame interval.
    double fadeThreshold() const;
    XButton* getSkipButton() const { return skipButton; }
    kite::ColorLayer* getBlackLayer() const { return blackLayer; }
    AnimationElement* getMainElement() const { return mainElement; }
    AnimationElement* getTextElement() const { return textElement; }
    kite::ObjectArray* getAnimList() const { return animList; }

protected:
    // What tells the four apart.
    struct Recipe {
        const char* voice = nullptr;  // played at the start (music down to kVoiceMusicVolume), or none
        const char* background = kBackground;
        bool endingBackground = false;  // the ending's picture: left edge, a little above the middle
        float fadeInSeconds = 0.4f;
        const char* mainFile = nullptr;  // the main picture animation (animation 0 once), or none
        const char* const* mainImages = nullptr;  // null-terminated
        int textAnimation = 0;
        bool textAtEnding = false;  // the ending's text place
        bool fadeOnText = false;    // the text's end starts the fade (else the main picture's)
        bool skipShown = true;
        uint8_t fadeOpacity = 250;
        float fadeSeconds = 0.3f;
        bool quietOnFade = true;      // effects stop and the music comes up a little as it fades
        double thresholdSeconds = 0;  // fade's length in seconds (plus thresholdFrames)
        double thresholdFrames = 0;
        bool backToTitle = false;
        bool purgesCaches = true;
    };

    CutsceneScene() = default;
    bool initWith(const Recipe& recipe);
    // The screen the fade leads to.
    virtual BrixGameState* createNext() = 0;
    // The deciding animation for the fade; the others (the machine of the third) only loop on.
    virtual void otherAnimationFinished(AnimationElement*) {}
    // Where the opening's main picture and its text stand.
    static kite::Vec2 mainPosition();
    static kite::Vec2 textPosition();

    kite::Node* rootNode = nullptr;
    kite::ColorLayer* blackLayer = nullptr;
    XButton* skipButton = nullptr;
    AnimationElement* mainElement = nullptr;
    AnimationElement* textElement = nullptr;
    kite::ObjectArray* animList = nullptr;  // retained

private:
    AnimationElement* addAnimation(const char* file, const char* const* images, int index, kite::Vec2 at, int z,
                                   int tag);

    Recipe recipe;
    XButtonGroup* mainGroup = nullptr;  // retained
    bool bFading = false;
    int fadeFrames = 0;
    bool bLeaving = false;
};
