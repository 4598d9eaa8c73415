// A node that writes what happens to it into a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

using Journal = std::vector<std::string>;

// Each lifecycle note is written before the base method runs. The base passes the call on to the
// children, so a parent's line comes ahead of its children's.
class Probe : public kite::Node {
public:
    // The caller doesn't own the result: it has to be added to a parent or retained before the
    // next pool drain.
    static Probe* create(std::string name, Journal* journal) {
        Probe* p = new Probe(std::move(name), journal);
        p->init();
        p->autorelease();
        return p;
    }

    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterFinished() override {
        note("entered");
        Node::onEnterFinished();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void update(float) override {
        note("update");
        if (onUpdate) onUpdate();
    }
    void draw(kite::Renderer& r, const kite::AffineTransform& world) override {
        kite::Quad q;
        kite::Vec2 p = world.apply({0, 0});
        q.bl.x = p.x;
        // Only this corner is filled in, with the node's world origin.
        q.bl.y = p.y;
        r.drawQuads(texture, &q, 1, blend, this);
        // Runs after the quad is out, so a callback that removes this node doesn't undo its draw.
        if (onDraw) onDraw();
    }

    const std::string name;
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    const kite::Texture* texture = nullptr;
    kite::BlendFunc blend;

private:
    Probe(std::string n, Journal* journal) : name(std::move(n)), journal_(journal) {}
    void note(const char* what) {
        if (journal_) journal_->push_back(name + ":" + what);
    }
    // Not owned, and may be null for a silent probe. It must outlive the node, which still writes
    // on exit.
    Journal* journal_;
};
