// The opening's third cutscene: the pilot's machine on the launch rail. As it fades, the machine
// flies up into the middle of the screen, grows and the screen turns white, which the mech screen
// picks up (`bRobotFlash`) and fades out of.
#pragma once

#include "zarnex/gamestate/story/CutsceneScene.h"

class GS_CG3 : public CutsceneScene {
public:
    static constexpr int kWhiteTag = 6, kMachineTag = 7;
    static constexpr const char* kMachineFile = "ui/cg/CG-3-beijing.am";

    static GS_CG3* create();
    ~GS_CG3() override;
    bool init() override;

    void fadetoDark() override;
    // The white-out, once the machine has arrived and starts to grow.
    void actionCallback();

    kite::ColorLayer* getWhiteLayer() const { return whiteLayer; }
    kite::Node* getMachineGroup() const { return machineGroup; }

protected:
    GS_CG3() = default;
    BrixGameState* createNext() override;
    void otherAnimationFinished(AnimationElement* element) override;

private:
    kite::ColorLayer* whiteLayer = nullptr;
    kite::Node* machineGroup = nullptr;
    AnimationElement* machine = nullptr;
    AnimationElement* machineShadow = nullptr;
};
