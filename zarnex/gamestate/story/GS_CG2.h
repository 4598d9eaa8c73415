// The opening's second cutscene: the invasion, the base's worlds burning.
#pragma once

#include "zarnex/gamestate/story/CutsceneScene.h"

class GS_CG2 : public CutsceneScene {
public:
    static GS_CG2* create();
    bool init() override;

protected:
    GS_CG2() = default;
    BrixGameState* createNext() override;
};
