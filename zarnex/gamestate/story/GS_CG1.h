// The opening's first cutscene: the base and the enemy fleet on its star map; the back key returns to the title.
#pragma once

#include "zarnex/gamestate/story/CutsceneScene.h"

class GS_CG1 : public CutsceneScene {
public:
    static GS_CG1* create();
    bool init() override;

protected:
    GS_CG1() = default;
    BrixGameState* createNext() override;
};
