// The demo scene: what the engine layer can show, on one screen, with no asset files.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace kite {
class Node;
class NumberLabel;
class Sprite;
class SpriteBatch;
class Texture;
}  // namespace kite

namespace zx::demo {

// Sprites in two batches (fighters in formation, additive stars), flipped, tinted and faded
// sprites, a clipped rotating board, colour layers fading, lines, a number label, a Chinese label
// and a particle system.
class DemoScene : public kite::Scene {
public:
    static DemoScene* create();
    bool init() override;
    void update(float dt) override;

    // One line per item shown, for the run's report.
    const std::vector<std::string>& contents() const { return contents_; }

protected:
    DemoScene() = default;

private:
    void addBackground();
    void addStars(kite::Texture* glow);
    void addFormation(kite::Texture* fighter);
    void addFlipsAndTints(kite::Texture* arrow, kite::Texture* fighter);
    void addClippedBoard(kite::Texture* checker);
    void addFadingPanel();
    void addLabels(kite::Texture* digits);
    void addParticles(kite::Texture* glow);

    kite::SpriteBatch* stars_ = nullptr;
    kite::Node* board_ = nullptr;
    kite::NumberLabel* score_ = nullptr;
    std::vector<std::string> contents_;
    float time_ = 0;
    long frames_ = 0;
};

}  // namespace zx::demo
