/*
 * Checks the node tree: child order, tags, ownership, enter and exit callbacks, scene changes, and
 * removal while the tree is being walked. Probes write their callbacks into a shared journal, and
 * comparing it as a whole verifies both which callbacks ran and their order. Several tests drain
 * the release pool first, so that a parent's reference is the only one left and a removal really
 * frees the node.
 */
#include <string>
#include <vector>

#include "Probe.h"
#include "SceneFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {

// Lists the children in stored order. The cast requires that each child is a Probe.
std::string names(const Node* parent) {
    std::string out;
    for (const Node* c : parent->children()) {
        if (!out.empty()) out += ' ';
        out += static_cast<const Probe*>(c)->name;
    }
    return out;
}

class NodeTree : public SceneTest {
protected:
    Journal j;  // outlives the director reset in TearDown, which still reaches the probes
};

}  // namespace

// Children sort by z, then by arrival; reorder puts a child after the others already at its new depth.
TEST_F(NodeTree, ChildOrderByDepthThenArrival) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> adds;
        std::vector<std::pair<int, int>> reorders;  // child index (in adds) -> new z
        const char* expected;
    };
    const Case cases[] = {
        {"arrival order at one depth", {{"a", 0}, {"b", 0}, {"c", 0}}, {}, "a b c"},
        {"depth first", {{"a", 2}, {"b", -1}, {"c", 0}, {"d", 1}}, {}, "b c d a"},
        {"equal depths keep arrival", {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}}, {}, "b d a c"},
        {"reorder to an occupied depth goes last there", {{"a", 0}, {"b", 0}, {"c", 1}}, {{0, 1}}, "b c a"},
        {"reorder to the same depth moves behind peers", {{"a", 0}, {"b", 0}, {"c", 0}}, {{0, 0}}, "b c a"},
        {"reorder below everything", {{"a", 0}, {"b", 3}, {"c", 5}}, {{2, -4}}, "c a b"},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        std::vector<Probe*> kids;
        for (auto& [name, z] : c.adds) {
            kids.push_back(Probe::create(name, nullptr));
            parent->addChild(kids.back(), z);
        }
        // The index refers to the order of adds, not to the current child order, so it stays valid
        // while children move.
        for (auto& [index, z] : c.reorders) parent->reorderChild(kids[index], z);
        EXPECT_EQ(names(parent), c.expected) << c.what;
    }
}

TEST_F(NodeTree, TagLookupAndRemovalByTag) {
    Node* parent = Node::create();
    parent->addChild(Probe::create("a", nullptr), 0, 7);
    parent->addChild(Probe::create("b", nullptr), 0, 8);
    parent->addChild(Probe::create("c", nullptr), -1, 7);  // same tag, earlier in order
    // Lookup takes the first match in child order. c was added last but sits at depth -1, ahead of
    // a.
    EXPECT_EQ(static_cast<Probe*>(parent->getChildByTag(7))->name, "c");
    EXPECT_EQ(static_cast<Probe*>(parent->getChildByTag(8))->name, "b");
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(Probe::create("x", nullptr)->getTag(), Node::kNoTag);

    parent->removeChildByTag(7);
    // One child is removed per call: c goes, and a stays although it has the same tag.
    EXPECT_EQ(names(parent), "a b");
    parent->removeChildByTag(42);  // logged and ignored
    EXPECT_EQ(parent->childCount(), 2);
}

TEST_F(NodeTree, ParentRetainsChildrenAndRemovalReleases) {
    Node* parent = Node::create();
    // Without this reference the drain below would free the parent, since nothing else holds it.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    ReleasePool::drainCurrent();  // only the parent's reference keeps the child now
    EXPECT_EQ(child->refCount(), 1);
    EXPECT_EQ(child->parent(), parent);

    long before = RefObject::liveCount();
    parent->removeChild(child);
    // No drain is needed here: the parent's reference was the last one, so the removal frees the
    // child at once.
    EXPECT_EQ(RefObject::liveCount(), before - 1);

    Node* other = Node::create();
    parent->addChild(other);
    parent->release();  // frees the parent and, with it, the child
    // other was never drained, so its pool entry outlasts the parent; this drops that last
    // reference.
    ReleasePool::drainCurrent();
}

// The tree is a > b > c. Each bad add has to leave both the intended parent and the child as they
// were, so the checks look at the two sides of the links.
TEST_F(NodeTree, RefusesBadAdds) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    c->addChild(a);  // would make a cycle
    c->addChild(c);  // itself
    a->addChild(nullptr);
    Node* other = Node::create();
    other->addChild(b);  // already has a parent
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->childCount(), 0);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(other->childCount(), 0);
}

TEST_F(NodeTree, EnterAndExitReachTheWholeSubtree) {
    Scene* scene = Scene::create();
    Probe* a = Probe::create("a", &j);
    Probe* b = Probe::create("b", &j);
    a->addChild(b);
    scene->addChild(a);
    EXPECT_TRUE(j.empty()) << "nothing enters before the scene runs";

    director().startWithScene(scene);
    // Two passes over the subtree: enter reaches b before a gets entered. Within a pass the parent
    // comes first.
    EXPECT_EQ(j, (Journal{"a:enter", "b:enter", "a:entered", "b:entered"}));
    EXPECT_TRUE(b->isRunning());

    j.clear();
    Probe* late = Probe::create("late", &j);
    b->addChild(late);
    EXPECT_EQ(j, (Journal{"late:enter", "late:entered"})) << "a child added to a running node enters at once";

    j.clear();
    a->removeFromParent();
    // The exit also reaches late, which joined after the scene had started.
    EXPECT_EQ(j, (Journal{"a:exit", "b:exit", "late:exit"}));
}

TEST_F(NodeTree, ReplaceSceneExitsTheOldAndEntersTheNew) {
    Scene* one = Scene::create();
    one->addChild(Probe::create("one", &j));
    Scene* two = Scene::create();
    two->addChild(Probe::create("two", &j));
    director().startWithScene(one);
    director().switchScene(two);
    // Outside a frame the switch takes effect within the call, and the old scene exits before the
    // new one enters.
    EXPECT_EQ(j, (Journal{"one:enter", "one:entered", "one:exit", "two:enter", "two:entered"}));
    EXPECT_EQ(director().runningScene(), two);
}

TEST_F(NodeTree, ReplaceSceneFromInsideAFrameWaitsForTheEndOfTheTick) {
    Scene* one = Scene::create();
    Probe* p = Probe::create("one", &j);
    one->addChild(p);
    director().startWithScene(one);
    Scene* two = Scene::create();
    two->addChild(Probe::create("two", &j));
    p->onUpdate = [&] {
        director().switchScene(two);
        // Records from inside the tick which scene is current, right after the switch was
        // requested.
        j.push_back(director().runningScene() == one ? "still one" : "switched early");
    };
    p->scheduleUpdate();
    // Drops the enter notes of the first scene, so the journal holds just the frame under test.
    j.clear();
    frames(1);
    EXPECT_EQ(j, (Journal{"one:update", "still one", "one:exit", "two:enter", "two:entered"}));
    EXPECT_EQ(director().runningScene(), two);
}

// A child that removes itself, or a sibling, from inside a callback must not be used after it is freed.
TEST_F(NodeTree, RemovalDuringUpdateAndDraw) {
    Scene* scene = Scene::create();
    Probe* a = Probe::create("a", &j);
    Probe* b = Probe::create("b", &j);
    Probe* c = Probe::create("c", &j);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    director().startWithScene(scene);
    // a gives up its parent's reference while its own update is running.
    a->onUpdate = [&] { a->removeFromParent(); };
    a->scheduleUpdate();
    // b draws before c because both have the same depth and b arrived first, so c is gone before
    // its turn.
    b->onDraw = [&] {
        c->removeFromParent();
        b->removeFromParent();
    };
    // Takes away the pool's references. From here the scene's reference alone keeps a, b and c, so
    // the removals in the callbacks drop the last one.
    ReleasePool::drainCurrent();

    // Counts quads and ignores the rest; it doesn't keep the source pointers, which may belong to
    // nodes freed during the frame.
    struct CountingRenderer : Renderer {
        void beginFrame(Color4) override {}
        void endFrame() override {}
        void drawQuads(const Texture*, const Quad*, int, BlendFunc, const Node*) override { ++quads; }
        void drawLine(Vec2, Vec2, Color4, float, const Node*) override {}
        void pushScissor(const Rect&) override {}
        void popScissor() override {}
        FrameStats stats() const override { return {}; }
        int quads = 0;
    } renderer;
    director().setRenderer(&renderer);
    // The second frame would raise the count if a removed node were still visited.
    frames(2);
    director().setRenderer(nullptr);
    EXPECT_EQ(scene->childCount(), 0);
    EXPECT_EQ(renderer.quads, 1) << "only b drew: a left during the tick, c was removed by b";
}

TEST_F(NodeTree, RemoveAllChildrenFromAChildsExit) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    scene->addChild(holder);
    // Starts a second removeAllChildren on the holder while the first is still working through the
    // same list.
    struct Clearer : Node {
        Node* holder = nullptr;
        void onExit() override {
            Node::onExit();
            holder->removeAllChildren();
        }
    };
    Clearer* first = new Clearer();
    first->holder = holder;
    holder->addChild(first);
    // Created with new and not put in the pool, so the test gives up its own reference once the
    // holder has one.
    first->release();
    holder->addChild(Probe::create("second", &j));
    director().startWithScene(scene);
    holder->removeAllChildren();
    EXPECT_EQ(holder->childCount(), 0);
}

TEST_F(NodeTree, ReparentingKeepsTheNodeAlive) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    director().startWithScene(scene);
    Node* moving = Node::create();
    a->addChild(moving);
    ReleasePool::drainCurrent();

    // After the drain, a holds the only reference. Without this retain, removeFromParent would
    // free the node before b could take it.
    moving->retain();
    moving->removeFromParent(false);
    b->addChild(moving);
    moving->release();
    EXPECT_EQ(moving->parent(), b);
    EXPECT_TRUE(moving->isRunning());
    // The temporary reference is gone and b's is the only one left.
    EXPECT_EQ(moving->refCount(), 1);
}
