/*
 * Builds animation players from a folder and a name, and checks an animation index before it is
 * played. Both failures go to logOnce under a key made from the file path, with the index added
 * for the check. The owner is part of the message only, so two owners of the same broken file
 * share one report.
 */
#include "zarnex/battle/BattleAnim.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "zarnex/battle/OnceLog.h"

namespace zx {

AnimationElement* createBattleAnim(const std::string& folder, const std::string& name,
                                   const std::vector<std::string>& images, const std::string& owner) {
    const std::string file = folder + name + ".am";
    kite::ObjectArray* names = kite::ObjectArray::create();
    for (const std::string& image : images) names->add(kite::StringValue::create(folder + image + ".p"));
    AnimationElement* element = AnimationElement::create(file.c_str(), names);
    if (!element) logOnce("anim:" + file, owner + ": animation \"" + file + "\" cannot be loaded; shown without it");
    return element;
}

bool hasBattleAnim(AnimationElement* element, int index, const std::string& owner) {
    if (!element) return false;
    AnimationFile* file = element->getAnimationFile();
    if (file && file->getAnimationFrameNum(index) > 0) return true;
    // Without a file object the path becomes "?", so such elements share one key per index, for
    // example "anim:?:3".
    const std::string path = file ? file->getPath() : std::string("?");
    logOnce("anim:" + path + ":" + std::to_string(index),
            owner + ": animation " + std::to_string(index) + " of \"" + path + "\" does not exist or has no steps" +
                " (the file has " + std::to_string(file ? file->getAnimationCount() : 0) + "); skipped");
    return false;
}

}  // namespace zx
