/*
 * Builds a scene out of the engine's drawing features and keeps it moving. create() calls init(),
 * which turns five generated images into textures, passes them to the add methods and schedules
 * update() last. The add methods place their nodes at different z orders and append report lines
 * to contents_ in call order. Some of the motion comes from looping actions; the rest is done in
 * update(), through the pointers stars_, board_ and score_ that the add methods store.
 */
#include "devtools/demo/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "devtools/demo/ClipNode.h"
#include "devtools/demo/DemoArt.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/text/NumberLabel.h"
#include "engine/text/TextLabel.h"

namespace zx::demo {

using namespace kite;

namespace {

// The report line in addStars() spells this number out, so change both together.
constexpr int kStarCount = 60;
// Must match the cell size cw x ch in makeDigitStrip(), or the label would cut the digits in the
// wrong places.
constexpr int kDigitWidth = 20, kDigitHeight = 32;

// Draws the outline of a rectangle in its own space with lines of a given width.
class Outline : public Node {
public:
    static Outline* create(Size size, Color4 color, float width) {
        auto* node = new Outline();
        node->init();
        node->setContentSize(size);
        node->color_ = color;
        node->width_ = width;
        node->autorelease();
        return node;
    }
    void draw(Renderer& r, const AffineTransform& world) override {
        Size s = getContentSize();
        Vec2 c[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                     world.apply({0, s.height})};
        // The corners follow the node's transform, but the line width is passed on unscaled. The
        // modulo closes the outline: side 3 runs from c[3] back to c[0].
        for (int i = 0; i < 4; ++i) r.drawLine(c[i], c[(i + 1) % 4], color_, width_, this);
    }

private:
    Color4 color_;
    float width_ = 1;
};

// A simple pseudo-random sequence so the demo looks the same on every run.
float noise(int i) {
    // Unsigned products wrap without undefined behaviour. The low 16 bits over 65535 give 0 to 1,
    // both ends included; noise(0) is exactly 0, so star 0 sits at x = 0.
    unsigned v = static_cast<unsigned>(i) * 2654435761u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v & 0xFFFF) / 65535.0f;
}

}  // namespace

DemoScene* DemoScene::create() {
    auto* scene = new DemoScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    Texture* fighter = Texture::createWithImage(makeFighter());
    Texture* glow = Texture::createWithImage(makeGlow());
    Texture* arrow = Texture::createWithImage(makeArrow());
    Texture* checker = Texture::createWithImage(makeChecker());
    Texture* digits = Texture::createWithImage(makeDigitStrip());
    // Checked before any node is built, so the add methods can count on non-null textures. On
    // failure create() releases the scene and returns null.
    if (!fighter || !glow || !arrow || !checker || !digits) return false;

    addBackground();
    addStars(glow);
    addClippedBoard(checker);
    addFlipsAndTints(arrow, fighter);
    addFormation(fighter);
    addFadingPanel();
    addLabels(digits);
    addParticles(glow);

    // The whole screen fades in from black over the first half second.
    ColorLayer* curtain = ColorLayer::create(Color4{0, 0, 0, 255});
    addChild(curtain, 100);
    curtain->runAction(Sequence::create({FadeOut::create(0.5f), RemoveTarget::create()}));
    contents_.push_back("colour layer fades: a black curtain fading in over 0.5 s, a panel pulsing at the bottom");

    scheduleUpdate();
    return true;
}

void DemoScene::addBackground() {
    Size d = Director::shared().getDesignSize();
    ColorLayer* sky = ColorLayer::create(Color4{12, 18, 48, 255}, d.width, d.height);
    addChild(sky, -10);
}

void DemoScene::addStars(Texture* glow) {
    Size d = Director::shared().getDesignSize();
    stars_ = SpriteBatch::createWithTexture(glow, kStarCount);
    stars_->setBlendFunc(BlendFunc::additive());
    for (int i = 0; i < kStarCount; ++i) {
        Sprite* star = Sprite::createWithTexture(glow);
        // Each property reads noise() at its own offset, 1000 apart. With fewer than 1000 stars
        // the ranges do not overlap, so position, size, colour and opacity do not repeat one
        // another's values.
        star->setPosition(noise(i) * d.width, noise(i + 1000) * d.height);
        star->setScale(0.4f + noise(i + 2000) * 1.2f);
        star->setColor(Color3{static_cast<uint8_t>(150 + noise(i + 3000) * 105), 200, 255});
        star->setOpacity(static_cast<uint8_t>(90 + noise(i + 4000) * 165));
        stars_->addChild(star);
    }
    addChild(stars_, -5);
    contents_.push_back("sprite batch 1: 60 stars, one texture, additive blend, scrolling (one draw call)");
}

void DemoScene::addFormation(Texture* fighter) {
    Size d = Director::shared().getDesignSize();
    SpriteBatch* formation = SpriteBatch::createWithTexture(fighter);
    const int rows[4] = {1, 2, 3, 4};
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < rows[row]; ++k, ++n) {
            Sprite* s = Sprite::createWithTexture(fighter);
            // Centres the row on the batch's origin: the last row, with four planes, gets x = -96,
            // -32, 32 and 96. The rotation below grows with x, to 7.68 degrees at the ends.
            float x = (k - (rows[row] - 1) / 2.0f) * 64;
            s->setPosition(x, -row * 58.0f);
            s->setRotation(x * 0.08f);
            s->runAction(Loop::create(Sequence::create(
                {MoveBy::create(0.6f + 0.1f * row, Vec2(0, 10)), MoveBy::create(0.6f + 0.1f * row, Vec2(0, -10))})));
            formation->addChild(s);
        }
    }
    formation->setPosition(d.width / 2, d.height - 170);
    // The moves add up to zero (90 - 180 + 90), so the loop does not drift, and each leg runs at
    // 60 units a second.
    formation->runAction(Loop::create(Sequence::create(
        {MoveBy::create(1.5f, Vec2(90, 0)), MoveBy::create(3.0f, Vec2(-180, 0)), MoveBy::create(1.5f, Vec2(90, 0))})));
    addChild(formation, 5);
    contents_.push_back("sprite batch 2: a formation of " + std::to_string(n) +
                        " fighters, capacity 29, moved by actions (one draw call)");
}

void DemoScene::addFlipsAndTints(Texture* arrow, Texture* fighter) {
    const bool flips[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(arrow);
        s->setFlipX(flips[i][0]);
        s->setFlipY(flips[i][1]);
        s->setPosition(110 + i * 140.0f, 430);
        addChild(s);
    }
    contents_.push_back("flips: arrows as drawn, flipped X, flipped Y, both (red mark shows the corner)");

    const Color3 tints[4] = {{255, 255, 255}, {255, 90, 90}, {90, 255, 120}, {110, 150, 255}};
    const uint8_t opacity[4] = {255, 255, 170, 85};
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(fighter);
        s->setColor(tints[i]);
        s->setOpacity(opacity[i]);
        s->setPosition(110 + i * 140.0f, 530);
        addChild(s);
    }
    // A part of a texture: the top half of the fighter.
    Sprite* part = Sprite::createWithTexture(fighter, Rect(0, 0, 48, 28));
    part->setPosition(40, 530);
    part->setAnchorPoint(Vec2(0.5f, 0));
    addChild(part);
    contents_.push_back("colour and opacity: fighters plain, red, green at 2/3, blue at 1/3; a texture rectangle");
}

void DemoScene::addClippedBoard(Texture* checker) {
    const Rect clip(100, 180, 440, 170);
    ClipNode* clipNode = ClipNode::create(clip);
    Sprite* board = Sprite::createWithTexture(checker);
    // The 128-pixel board becomes 640 on a side. Turned about its middle it covers a circle of
    // radius 320, more than the 236 from the clip's centre to its corners, so no gap shows at any
    // angle.
    board->setScale(5);
    board->setRotation(12);
    board->setPosition(clip.midX(), clip.midY());
    clipNode->addChild(board);
    board_ = board;
    addChild(clipNode);
    // The frame is a child of the scene, not of clipNode, so the scissor does not cut its lines,
    // which run along the clip's edge.
    Outline* frame = Outline::create(clip.size, Color4{255, 255, 255, 255}, 3);
    frame->setPosition(clip.origin);
    addChild(frame);
    contents_.push_back(
        "clipped node: a rotating, scaled board clipped by the scissor test to 440 x 170, with a line frame");
}

void DemoScene::addFadingPanel() {
    // Adds no report line of its own; the one init() writes about fading layers covers it.
    ColorLayer* panel = ColorLayer::create(Color4{255, 90, 40, 255}, 560, 40);
    panel->setPosition(40, 30);
    panel->runAction(Loop::create(Sequence::create({FadeTo::create(1.0f, 40), FadeTo::create(1.0f, 255)})));
    addChild(panel, 2);
}

void DemoScene::addLabels(Texture* digits) {
    // Number label: the digits are cells of one strip image, drawn in one call.
    score_ = NumberLabel::createWithTexture("0", digits, kDigitWidth, kDigitHeight);
    if (score_) {
        score_->setPosition(320, 850);
        score_->setAnchorPoint(Vec2(0.5f, 0));
        addChild(score_, 10);
        contents_.push_back("number label: a score counting up, digits from a character-map strip");
    }
    // A Chinese label in the font the game names (mapped to an installed face that covers Chinese).
    TextStyle style;
    style.font = "STHeitiJ-Medium";
    style.size = 34;
    style.color = Color4{0, 245, 252, 255};
    TextLabel* title = TextLabel::create("水晶 · 量子化 · 暴走", style);
    if (title) {
        title->setPosition(320, 920);
        addChild(title, 10);
        contents_.push_back("Chinese label: \"水晶 · 量子化 · 暴走\" in STHeitiJ-Medium, 34 units");
    }
}

void DemoScene::addParticles(Texture* glow) {
    auto config = std::make_shared<ParticleConfig>();
    config->file = "demo sparks";
    EmitterParams& p = config->params;
    p.mode = EmitterMode::Gravity;
    // Sized for the longest lives: 80 sparks a second living up to 1.6 + 0.4 = 2 s make 160 at
    // once.
    p.maxParticles = 160;
    p.duration = -1;
    p.emissionRate = 80;
    p.life = 1.6f;
    p.lifeVar = 0.4f;
    p.angle = 90;
    p.angleVar = 18;
    p.positionVar = Vec2(20, 0);
    p.startSize = 22;
    p.startSizeVar = 8;
    p.endSize = 4;
    p.startColor = {1.0f, 0.7f, 0.25f, 1.0f};
    p.startColorVar = {0, 0.2f, 0.1f, 0};
    p.endColor = {1.0f, 0.2f, 0.1f, 0.0f};
    p.blend = BlendFunc::additive();
    p.gravity = Vec2(0, -300);
    // Against this gravity a spark leaving straight up at 240 rises 240 * 240 / 600 = 96 units and
    // is back at its starting height after 1.6 s, the mean life.
    p.speed = 240;
    p.speedVar = 60;
    ParticleSystem* sparks = ParticleSystem::createWithConfig(config);
    if (!sparks) return;
    sparks->setTexture(glow);
    sparks->setSeed(7);
    sparks->setPosition(320, 75);
    addChild(sparks, 3);
    contents_.push_back("particle system: a fountain of additive sparks (gravity mode), one draw call");
}

void DemoScene::update(float dt) {
    time_ += dt;
    ++frames_;
    Size d = Director::shared().getDesignSize();
    if (stars_) {
        int i = 0;
        for (Node* star : stars_->children()) {
            Vec2 p = star->getPosition();
            // i follows the order of the children, so a star keeps its speed, 40 to 160 units a
            // second, as long as that order does not change.
            p.y -= (40 + 120 * noise(i++ + 5000)) * dt;
            // Adding the height plus both 10-unit margins keeps the overshoot: on a 960 screen,
            // -11 becomes 969.
            if (p.y < -10) p.y += d.height + 20;
            star->setPosition(p);
        }
    }
    if (board_) {
        // Taken from the total time, not added up per frame; 12 repeats the angle set in
        // addClippedBoard(), so the board starts without a jump.
        board_->setRotation(12 + time_ * 20);
    }
    // score_ stays null if the label could not be made. The score counts frames, not seconds:
    // frame 8 shows 1096.
    if (score_) score_->setNumber(frames_ * 137);
}

}  // namespace zx::demo
