// Loading the animation players of enemies and their bullets by bare resource names.
#pragma once

#include <string>
#include <vector>

class AnimationElement;

namespace battle {

// The player of `folder` + animName + ".am" with the images `folder` + name + ".p". Null when the
// file cannot be loaded; `owner` names who wanted it in the message, logged once per file, and the
// file is not tried again until battle::resetWarnings().
AnimationElement* createAnimation(const std::string& folder, const std::string& animName,
                                  const std::vector<std::string>& images, const char* owner);
// Number of steps of animation `index` of the player's file; 0 when there is none.
int animationStepCount(const AnimationElement* element, int index);
// Frames animation `index` takes at the current frame rate; 0 when there is none.
int animationFrames(const AnimationElement* element, int index);

}  // namespace battle
