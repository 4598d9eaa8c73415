// The plane's short-lived presentation effects: reward numbers, graze grades and graze sparks.
// They run on the engine's timed actions and remove themselves.
#include <string>

#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "common/XSpriteBatchNode.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "engine/render/Texture.h"
#include "zarnex/MusicTool.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/XPlane.h"

// Two sequences run on the label at once: one pops it up and carries it 100 units higher, the
// other fades and removes it.
void XPlane::showRewardScore(int score) {
    XLabelNumber* label = XLabelNumber::create(score, "ui/jie_008.p", 1 | 8);
    if (!label) return;
    label->setPosition(posX, posY + 60);
    label->setScale(0);
    effectNode->addChild(label);
    label->runAction(kite::Sequence::create({kite::ScaleTo::create(0.2f, 0.8f), kite::ScaleTo::create(0.1f, 0.6f),
                                             kite::MoveBy::create(0.6f, kite::Vec2(0, 100))}));
    // Both sequences last 0.9 s (0.2 + 0.1 + 0.6 and 0.6 + 0.3), so the fade covers the last 0.3 s
    // of the rise. Change one timing and the other must follow, or the label goes too early or
    // hangs still.
    label->runAction(
        kite::Sequence::create({kite::Delay::create(0.6f), kite::FadeOut::create(0.3f), kite::RemoveTarget::create()}));
}

void XPlane::showCTPGrade(char grade) {
    // The grade indexes both gradeVoices and the picture rows, so the range check has to come
    // before either use.
    if (grade < 0 || grade > 5) {
        zx::logOnce("ctpgrade:" + std::to_string(grade),
                    "[XPlane] graze grade " + std::to_string(grade) + " is outside 0..5; not shown");
        return;
    }
    // The voice starts before the picture is loaded, so a missing texture costs just the picture.
    MusicTool::sharedMusicTool()->setPlayEffectMusic(gradeVoices[static_cast<int>(grade)], false);
    kite::Texture* texture = XSprite::addTexture("effect/ca_assess.p");
    if (!texture) return;
    // The sheet is six equal rows, one per grade: at 300 pixels high, grade 2 takes the 50 pixels
    // from 100 on.
    const float rowHeight = static_cast<float>(texture->pixelHeight() / 6);
    XSprite* row = XSprite::createWithTexture(
        texture, kite::Rect(0, rowHeight * grade, static_cast<float>(texture->pixelWidth()), rowHeight));
    if (!row) return;
    tipNode->addChild(row, 3);
    row->runAction(kite::Sequence::create({kite::MoveBy::create(0.12f, kite::Vec2(100, 0)),
                                           kite::MoveBy::create(0.12f, kite::Vec2(0, 40)), kite::Delay::create(0.6f),
                                           kite::FadeOut::create(0.36f), kite::RemoveTarget::create()}));
}

void XPlane::showCTPEffect(float x, float y) {
    kite::Texture* texture = XSprite::addTexture("effect/ca_effect.p");
    if (!texture) return;
    XSpriteBatchNode* batch = XSpriteBatchNode::createWithTexture(texture, 8);
    if (!batch) return;
    // The batch hangs under bodyNode, so the given point becomes an offset from the plane: (210,
    // 130) with the plane at (200, 100) gives (10, 30).
    batch->setPosition(x - posX, y - posY);
    bodyNode->addChild(batch, 2);
    for (int i = 0; i < 8; ++i) {
        XSprite* spark = XSprite::createWithTexture(texture);
        if (!spark) continue;
        batch->addChild(spark);
        // The fade gets what the delay leaves of 0.4 s: a draw of 25 waits 0.25 s and fades for
        // 0.15 s, ending together with the move.
        const float delay = static_cast<float>(XTool::getNextRnd(10, 30)) / 100.0f;
        const kite::Vec2 by(static_cast<float>(XTool::getNextRnd(-100, 100)),
                            static_cast<float>(XTool::getNextRnd(-100, 100)));
        spark->runAction(kite::MoveBy::create(0.4f, by));
        spark->runAction(kite::Sequence::create({kite::Delay::create(delay), kite::FadeOut::create(0.4f - delay)}));
    }
    // Every spark's sequence lasts 0.4 s: the batch goes when they are done.
    batch->runAction(kite::Sequence::create({kite::Delay::create(0.4f), kite::RemoveTarget::create()}));
}
