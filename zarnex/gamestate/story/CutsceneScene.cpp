/*
 * Plays one cutscene from the recipe a subclass hands to initWith, which builds the background,
 * the black layer, the animations and the skip button. From then on cycle drives it frame by
 * frame: it advances what animList holds and, once fadetoDark has set bFading, counts fadeFrames
 * up to fadeThreshold and calls gotoNext. The deciding animation's end, the skip button and a
 * deciding animation that failed to load all lead to fadetoDark. bLeaving guards the switch so
 * that it happens once. initWith must succeed before the first cycle, because mainGroup, animList
 * and blackLayer are used there without a null check.
 */
#include "zarnex/gamestate/story/CutsceneScene.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace {

const char* const kClickSound = "media/btnClick.ogg";

// Depths: the pictures, then the black of the fades, then what the third cutscene flies over it
// (its machine, the white-out), the skip button on top.
constexpr int kBackgroundZ = 0, kMainZ = 1, kTextZ = 2, kBlackZ = 5, kSkipZ = 20;

}  // namespace

CutsceneScene::~CutsceneScene() {
    if (mainGroup) {
        mainGroup->setEnabled(false);
        mainGroup->release();
    }
    if (animList) animList->release();
    if (recipe.purgesCaches) {
        // The cutscenes' pictures are the largest of the game and are not shown again soon.
        AnimationElement::purgeCache();
        AnimationFile::purgeAnimationFileCache();
        // Only what nothing shows any more: the next screen's pictures stay loaded once.
        kite::TextureCache::shared().removeUnused();
    }
}

kite::Vec2 CutsceneScene::mainPosition() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float d = float(Common::screenTopOrBottomDistance());
    return {w / 2, 0.55f * h + 0.6f * d};
}

// Hangs off mainPosition, so moving the main picture moves the text too. The extra distance d
// raises the text by only 0.6 d - 0.4 d = 0.2 d: with a height of 800 and d = 50, the picture's y
// is 440 + 30 = 470 and the text's is 470 - 400 - 20 = 50.
kite::Vec2 CutsceneScene::textPosition() {
    const kite::Vec2 m = mainPosition();
    return {m.x - 50, m.y - 400 - 0.4f * float(Common::screenTopOrBottomDistance())};
}

// Returns null when the file does not load or lacks the animation; the element is then in neither
// the scene nor animList. Callers keep that null, and cycle reads it as "already finished" for the
// deciding animation. The image list must end with a null pointer, or be null itself.
AnimationElement* CutsceneScene::addAnimation(const char* file, const char* const* images, int index, kite::Vec2 at,
                                              int z, int tag) {
    kite::ObjectArray* names = kite::ObjectArray::create();
    for (const char* const* name = images; name && *name; ++name) names->add(kite::StringValue::create(*name));
    AnimationElement* element = AnimationElement::create(file, names);
    if (!element) {
        kite::log("[Cutscene] error: \"%s\" could not be loaded; the cutscene goes on without it", file);
        return nullptr;
    }
    element->setPosition(at);
    element->setDelegate(this);
    element->startAnimation(index, false);
    // A start with an index the file does not have shows up only here, as an element that is not
    // playing. Such an element might never report its end, and the cutscene would wait for it.
    if (!element->isPlaying()) {
        kite::log("[Cutscene] error: \"%s\" has no animation %d; the cutscene goes on without it", file, index);
        return nullptr;
    }
    rootNode->addChild(element, z, tag);
    animList->add(element);
    return element;
}

// Fails only when a part the other methods rely on cannot be made; a missing picture, animation or
// skip button is tolerated. The recipe is copied first because the later steps, the fade and the
// destructor all read it.
bool CutsceneScene::initWith(const Recipe& r) {
    if (!kite::Layer::init()) return false;
    recipe = r;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    mainGroup = XButtonGroup::create(this);
    animList = kite::ObjectArray::create();
    rootNode = kite::Node::create();
    if (!mainGroup || !animList || !rootNode) return false;
    mainGroup->retain();
    animList->retain();
    addChild(rootNode, 0);

    if (XSprite* background = XSprite::create(recipe.background)) {
        if (recipe.endingBackground) {
            background->setAnchorPoint(0, 0.5f);
            background->setPosition(0, 0.58f * h);
        } else {
            background->setPosition(w / 2, h / 2);
        }
        rootNode->addChild(background, kBackgroundZ, kBackgroundTag);
    }

    blackLayer = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, h);
    if (!blackLayer) return false;
    // The cutscene opens partly dark, at 199 of 255 or about 78 percent black, and clears from
    // there.
    blackLayer->setOpacity(199);
    blackLayer->runAction(kite::FadeTo::create(recipe.fadeInSeconds, 0));
    rootNode->addChild(blackLayer, kBlackZ, kBlackTag);

    static const char* const kTextImages[] = {kTextImage, nullptr};
    if (recipe.mainFile) mainElement = addAnimation(recipe.mainFile, recipe.mainImages, 0, mainPosition(), kMainZ, kMainTag);
    // H / 7 in whole numbers, as the ending's text was placed on every screen height.
    const kite::Vec2 textAt = recipe.textAtEnding
                                  ? kite::Vec2{w / 2 - 70, float(Common::viewHeight() / 7) * Common::screenViewHWRatio()}
                                  : textPosition();
    textElement = addAnimation(kTextFile, kTextImages, recipe.textAnimation, textAt, kTextZ, kTextTag);

    skipButton = XButton::create(kSkipImage, kSkipImage, kSkipImage);
    if (skipButton) {
        skipButton->setPosition(71, h - 33);
        // A hidden button is still built and added, so visibility alone decides whether
        // collectFocusButtons offers it.
        skipButton->setVisible(recipe.skipShown);
        mainGroup->addButton(skipButton);
        addChild(skipButton, kSkipZ, kSkipTag);
    }
    fadeFrames = 0;

    MusicTool* music = MusicTool::sharedMusicTool();
    if (recipe.voice) {
        music->setPreloadEffect(recipe.voice);
        music->setPlayEffectMusic(recipe.voice, false);
        music->setBackgroundMusicVolume(kVoiceMusicVolume);
    }
    return true;
}

// Seconds are turned into frames and the fixed frames added: at an interval of 1/60 s, 1 second
// plus 170 frames gives 230. The result may be fractional, and the switch comes on the first whole
// frame at or above it.
double CutsceneScene::fadeThreshold() const {
    const double interval = kite::Director::shared().getFrameInterval();
    return recipe.thresholdSeconds / interval + recipe.thresholdFrames;
}

void CutsceneScene::cycle() {
    mainGroup->cycle();
    if (bFading) {
        ++fadeFrames;
        if (fadeFrames >= fadeThreshold()) {
            // If the next screen cannot be built, bLeaving stays false and the following cycle
            // tries again, with the animations standing still meanwhile.
            gotoNext();
            return;
        }
    } else if (!(recipe.fadeOnText ? textElement : mainElement)) {
        // The deciding picture is missing (logged when it was built): the story goes on.
        fadetoDark();
    }
    // Before the fade fadeFrames is 0, so this holds only while the threshold is above 0. A recipe
    // that leaves both threshold values at 0 would get no animation at all, and its deciding
    // animation would never end.
    if (fadeFrames < fadeThreshold())
        for (std::size_t i = 0; i < animList->count(); ++i)
            if (auto* element = animList->atAs<AnimationElement>(i)) element->cycle();
}

void CutsceneScene::handleEvent(XTouchEvent* event) {
    mainGroup->handleEvent(event);
}

bool CutsceneScene::handleKeyClicked(kKeyCode key) {
    if (key != kKeyCodeBack) return false;
    if (recipe.backToTitle) keyBackCall();
    return true;
}

void CutsceneScene::keyBackCall() {
    if (bLeaving) return;
    // The title's music was turned down for the voice: it comes back to its level with the title.
    MusicTool* music = MusicTool::sharedMusicTool();
    music->setStopAllEffectMusic();
    music->setBackgroundMusicVolume(kNormalMusicVolume);
    BrixGameState* title = GS_Cover::create();
    if (!title) return;
    // Set only once the title exists, so after a failed creation the cutscene runs on and the key
    // can be pressed again.
    bLeaving = true;
    retain();
    autorelease();
    ZarnexGame::getInstance()->setGameState(title);
}

// Offers nothing once the fade has begun, when a press could no longer change anything.
bool CutsceneScene::collectFocusButtons(std::vector<XButton*>& out) {
    if (!skipButton || !skipButton->isVisible() || bFading) return false;
    out.push_back(skipButton);
    return true;
}

void CutsceneScene::actionPerformed(XActionEvent* event) {
    if (!event || event->getSource() != skipButton || bLeaving) return;
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
    if (!bFading) fadetoDark();
}

// The recipe picks which of the two elements decides; the end of any other one goes to the
// subclass.
void CutsceneScene::animationDidFinish(AnimationElement* element) {
    if (element == (recipe.fadeOnText ? textElement : mainElement)) {
        if (!bFading) fadetoDark();
        return;
    }
    otherAnimationFinished(element);
}

// Callers check bFading first: a second call would set the black back to 0 while fadeFrames kept
// counting, and the switch would come before the screen was dark again.
void CutsceneScene::fadetoDark() {
    bFading = true;
    // A skip can come while the opening fade still runs; left alone, it would pull the opacity
    // towards 0 against the new fade.
    blackLayer->stopAllActions();
    blackLayer->setOpacity(0);
    blackLayer->runAction(kite::FadeTo::create(recipe.fadeSeconds, recipe.fadeOpacity));
    if (skipButton) skipButton->setVisible(false);
    if (recipe.quietOnFade) {
        MusicTool* music = MusicTool::sharedMusicTool();
        music->setStopAllEffectMusic();
        music->setBackgroundMusicVolume(kFadeMusicVolume);
    }
}

void CutsceneScene::gotoNext() {
    if (bLeaving) return;
    BrixGameState* next = createNext();
    if (!next) {
        kite::log("[Cutscene] error: the next screen could not be built");
        return;
    }
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    ZarnexGame::getInstance()->setGameState(next);
}
