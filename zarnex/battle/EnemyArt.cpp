/*
 * Builds animation players from bare resource names and measures their animations, giving 0 where
 * there is nothing to measure. Failed loads are remembered through the battle warnings, which
 * makes a repeated request return null at once.
 */
#include "zarnex/battle/EnemyArt.h"

#include <cmath>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "zarnex/battle/BattleWarnings.h"

namespace battle {

AnimationElement* createAnimation(const std::string& folder, const std::string& animName,
                                  const std::vector<std::string>& images, const char* owner) {
    std::string file = folder + animName + ".am";
    // A file that failed once is not tried again: bullets are made every few frames, and the
    // animation reader would report it each time.
    const std::string failure = "cannot load \"" + file + "\"";
    // hasWarned() and warnOnce() must get the same owner and text, or the failed file would be
    // tried again.
    if (hasWarned(owner, failure)) return nullptr;
    kite::ObjectArray* names = kite::ObjectArray::create();
    for (const std::string& image : images) names->add(kite::StringValue::create(folder + image + ".p"));
    AnimationElement* element = AnimationElement::create(file.c_str(), names);
    if (!element) warnOnce(owner, failure);
    return element;
}

int animationStepCount(const AnimationElement* element, int index) {
    if (!element || !element->getAnimationFile()) return 0;
    int n = element->getAnimationFile()->getAnimationFrameNum(index);
    return n > 0 ? n : 0;
}

int animationFrames(const AnimationElement* element, int index) {
    if (!element) return 0;
    int ticks = element->getAnimationTime(index);
    if (ticks <= 0) return 0;
    // Rounds to the nearest frame, halves upwards: 15 ticks at a rate of 1.5 are 22.5, so 23
    // frames.
    return static_cast<int>(std::lround(ticks * Common::getFpsRate()));
}

}  // namespace battle
