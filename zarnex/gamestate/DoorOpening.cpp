#include "zarnex/gamestate/DoorOpening.h"

#include "common/Common.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"

void openDoorHalves(kite::Node* upper, kite::Node* lower, std::function<void()> opened) {
    const float h = float(Common::viewHeight());
    if (upper) {
        upper->setPosition(upper->getPositionX(), 0);
        upper->runAction(kite::Sequence::create({
            kite::EaseAction::create(kite::EaseCurve::ExponentialOut, kite::MoveTo::create(0.3f, {0, 20})),
            kite::EaseAction::create(kite::EaseCurve::RateIn, kite::MoveTo::create(0.4f, {0, h / 2 + 150}), 2.6f),
        }));
    }
    if (lower) {
        lower->setPosition(lower->getPositionX(), 0);
        lower->runAction(kite::Sequence::create({
            kite::EaseAction::create(kite::EaseCurve::ExponentialOut, kite::MoveTo::create(0.3f, {0, -20})),
            kite::EaseAction::create(kite::EaseCurve::RateIn, kite::MoveTo::create(0.4f, {0, -h / 2}), 2.6f),
            kite::CallBack::create([opened] {
                if (opened) opened();
            }),
        }));
    } else if (opened) {
        opened();
    }
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/dooropen.ogg", false);
}
