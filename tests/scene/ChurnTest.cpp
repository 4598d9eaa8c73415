// A seeded storm of tree edits made from inside updates, timers and draws: under the sanitizer build
// any use after free or double release in the iteration paths shows up here.
#include <algorithm>
#include <random>

#include "Probe.h"
#include "SceneFixture.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {

// Shakes a node tree with random edits while it is being updated and drawn, to catch a freed node
// being touched. mutate picks a node and makes one edit; a new probe goes through wire, which
// gives it a callback that calls mutate again, so edits land in the middle of the director's own
// walks. The callbacks keep a bare pointer to the root, which is why mutate does not remove or
// re-parent it. One generator with a fixed seed drives every choice, so an added or dropped rng()
// call changes all that follows.
class Churn : public SceneTest {
protected:
    Node* pick(Node* root) {
        // A random node of the tree (the root included), walking down a random path.
        Node* n = root;
        while (n->childCount() > 0 && rng() % 3 != 0) n = n->children()[rng() % n->children().size()];
        return n;
    }

    void mutate(Node* root) {
        Node* n = pick(root);
        switch (rng() % 12) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {
                Probe* p = Probe::create("p", nullptr);
                wire(p, root);
                // The cast comes before the subtraction because rng() is unsigned; depths run from
                // -2 to 2.
                n->addChild(p, static_cast<int>(rng() % 5) - 2);
                break;
            }
            case 5:
            case 6:
                if (n != root) n->removeFromParent(rng() % 2 == 0);
                break;
            case 7:
                if (n->parent()) n->parent()->reorderChild(n, static_cast<int>(rng() % 5) - 2);
                break;
            case 8:
                if (n != root && n->parent()) {
                    // Re-parent somewhere that is not inside n itself.
                    Node* target = pick(root);
                    // Walks up from the target, itself included; meeting n means the move would
                    // make a loop.
                    for (Node* a = target; a; a = a->parent())
                        if (a == n) return;
                    // The parent's reference may be the last one, so n needs another while it has
                    // no parent.
                    n->retain();
                    n->removeFromParent(false);
                    target->addChild(n);
                    n->release();
                }
                break;
            case 9:
                if (rng() % 8 == 0) n->removeAllChildren(rng() % 2 == 0);
                break;
            default:
                n->setVisible(rng() % 4 != 0);
                break;
        }
    }

    void wire(Probe* p, Node* root) {
        switch (rng() % 3) {
            case 0:
                p->onUpdate = [this, root] { mutate(root); };
                p->scheduleUpdate(static_cast<int>(rng() % 3));
                break;
            case 1:
                p->schedule(
                    "t", [this, root](float) { mutate(root); }, (rng() % 3) / 60.0f, rng() % 4);
                break;
            case 2:
                p->onDraw = [this, root] {
                    if (rng() % 4 == 0) mutate(root);
                };
                break;
        }
    }

    std::mt19937 rng{12345};
};

}  // namespace

TEST_F(Churn, EditsFromCallbacksNeverTouchFreedNodes) {
    NullRenderer renderer;
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    Node* root = Node::create();
    scene->addChild(root);
    director().startWithScene(scene);
    long peak = 0;
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 3; ++i) mutate(root);
        director().stepFrame();
        peak = std::max(peak, RefObject::liveCount());
    }
    // Guards against an empty pass: edits on a tree that stayed tiny would prove little.
    EXPECT_GT(peak - baseline_, 20) << "the storm should grow a real tree";
    // The renderer is a local, so the director must let go of it first.
    director().setRenderer(nullptr);
    SUCCEED() << root->childCount() << " children at the end";
}
