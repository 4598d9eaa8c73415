// The ending, played once when the campaign's last stage is cleared: the victory over the ending's
// picture, its words, then the title. It cannot be skipped.
#pragma once

#include "zarnex/gamestate/story/CutsceneScene.h"

class GS_CGend : public CutsceneScene {
public:
    static GS_CGend* create();
    bool init() override;

protected:
    GS_CGend() = default;
    BrixGameState* createNext() override;
};
