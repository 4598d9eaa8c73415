// Loading the animation players of battle effects and items from a folder, a file name and a
// record's image names, with broken content reported once.
#pragma once

#include <string>
#include <vector>

class AnimationElement;

namespace zx {

// The player of `folder` + name + ".am" with the images `folder` + image + ".p", or null (reported
// once, naming the file and who asked) when the file cannot be loaded.
AnimationElement* createBattleAnim(const std::string& folder, const std::string& name,
                                   const std::vector<std::string>& images, const std::string& owner);
// Whether `element` holds an animation `index` with at least one step; when not, that is reported
// once (naming the file, the index and who asked) and false is returned.
bool hasBattleAnim(AnimationElement* element, int index, const std::string& owner);

}  // namespace zx
