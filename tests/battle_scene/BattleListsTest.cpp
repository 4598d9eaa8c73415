// The battle's entity lists are swept and visited every frame: a sweep drops exactly what it picks,
// keeps the others' order, shows its predicate the whole list and takes the dropped entries off
// their parents; a visit sees every entry it started with, alive, even when the visit empties the
// list; and neither makes new storage from frame to frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ReleasePool.h"
#include "engine/scene/Node.h"
#include "zarnex/data/RefList.h"
#include "zarnex/gamestate/battle/BattleLists.h"

namespace {

class BattleLists : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        parent = kite::Node::create();
        parent->retain();
        fill();
    }
    void TearDown() override {
        empty();
        parent->release();
        kite::ReleasePool::pop();
    }
    // Six nodes tagged 0 to 5, children of `parent`, in the list; the test holds each as well, to
    // look at a dropped node after the sweep.
    void fill() {
        empty();
        for (int i = 0; i < 6; ++i) {
            kite::Node* n = kite::Node::create();
            parent->addChild(n, 0, i);
            list.push_back(n);
            n->retain();
            nodes.push_back(n);
        }
        kite::ReleasePool::drainCurrent();
    }
    void empty() {
        list.clear();
        parent->removeAllChildren();
        for (kite::Node* n : nodes) n->release();
        nodes.clear();
    }
    std::string tags() const {
        std::string s;
        for (kite::Node* n : list) s += std::to_string(n->getTag());
        return s;
    }

    kite::Node* parent = nullptr;
    zx::RefList<kite::Node> list;
    std::vector<kite::Node*> nodes;
};

TEST_F(BattleLists, ASweepDropsWhatItPicksInOrderAndTakesThemOffTheirParents) {
    struct Case {
        const char* name;
        std::vector<int> drop;
        const char* left;
    } cases[] = {
        {"nothing", {}, "012345"},       {"the first", {0}, "12345"},   {"the last", {5}, "01234"},
        {"every other", {0, 2, 4}, "135"}, {"a run", {1, 2, 3}, "045"}, {"all", {0, 1, 2, 3, 4, 5}, ""},
    };
    for (const Case& c : cases) {
        fill();
        std::vector<int> asked;
        zx::sweep(list, [&](kite::Node* n) {
            // The predicate sees the list whole, however many were dropped before.
            EXPECT_EQ(list.size(), 6u) << c.name;
            asked.push_back(n->getTag());
            for (int d : c.drop)
                if (d == n->getTag()) return true;
            return false;
        });
        EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.name;
        EXPECT_EQ(tags(), c.left) << c.name;
        for (int d : c.drop) {
            EXPECT_EQ(nodes[std::size_t(d)]->parent(), nullptr) << c.name << " node " << d;
            EXPECT_EQ(nodes[std::size_t(d)]->refCount(), 1) << c.name << " node " << d << ": the list let it go";
        }
        EXPECT_EQ(parent->childCount(), 6 - int(c.drop.size())) << c.name;
    }
}

TEST_F(BattleLists, SweepsAndVisitsKeepTheirStorageFromFrameToFrame) {
    zx::VisitCopy<kite::Node> visit;
    const kite::Node* const* listStorage = &*list.begin();
    const kite::Node* const* visitStorage = visit.of(list).data();
    visit.end();
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(visit.of(list).data(), visitStorage) << "frame " << frame;
        visit.end();
        zx::sweep(list, [&](kite::Node* n) { return n->getTag() == frame; });
        EXPECT_EQ(&*list.begin(), listStorage) << "frame " << frame;
    }
    EXPECT_EQ(tags(), "45");
}

TEST_F(BattleLists, AVisitSeesEveryEntryAliveWhenTheListIsEmptiedMeanwhile) {
    zx::VisitCopy<kite::Node> visit;
    std::string seen;
    for (kite::Node* n : visit.of(list)) {
        // The first entry's visit empties the list (as a screen wipe does), dropping the list's
        // references: the copy still holds each one.
        if (n->getTag() == 0) zx::sweep(list, [](kite::Node*) { return true; });
        EXPECT_GE(n->refCount(), 2) << "node " << n->getTag() << ": the copy and the test hold it";
        seen += std::to_string(n->getTag());
    }
    visit.end();
    EXPECT_EQ(seen, "012345");
    EXPECT_EQ(list.size(), 0u);
    for (kite::Node* n : nodes) EXPECT_EQ(n->refCount(), 1) << "node " << n->getTag() << ": the copy let it go";
}

// An enemy as the id index sees one.
struct Marked : kite::RefObject {
    Marked(int i, bool d) : id(i), dead(d) {}
    int getId() const { return id; }
    bool isDead() const { return dead; }
    int id;
    bool dead;
};

TEST(IdIndex, AnswersAsWalkingTheListForTheFirstLivingEntryWithTheId) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> entries;  // id, dead
        std::vector<std::pair<int, bool>> added;    // after the build
        int id;
        int expected;  // the entry's position in entries + added, -1 for none
    } cases[] = {
        {"found", {{4, false}, {7, false}, {2, false}}, {}, 7, 1},
        {"unknown", {{4, false}, {7, false}}, {}, 5, -1},
        {"dead", {{4, false}, {7, true}}, {}, 7, -1},
        {"repeated, the first dead", {{7, true}, {3, false}, {7, false}}, {}, 7, 2},
        {"repeated, both alive", {{7, false}, {7, false}}, {}, 7, 0},
        {"added after the build", {{4, false}}, {{9, false}}, 9, 1},
        {"empty", {}, {}, 1, -1},
    };
    for (const Case& c : cases) {
        zx::RefList<Marked> list;
        std::vector<Marked*> all;
        auto add = [&](const std::pair<int, bool>& e) {
            Marked* m = new Marked(e.first, e.second);
            list.push_back(m);
            m->release();  // the list's reference alone
            all.push_back(m);
        };
        for (const auto& e : c.entries) add(e);
        zx::IdIndex<Marked> index;
        index.build(list);
        for (const auto& e : c.added) add(e);
        Marked* want = c.expected < 0 ? nullptr : all[std::size_t(c.expected)];
        EXPECT_EQ(index.find(list, c.id), want) << c.name;
        index.clear();
        EXPECT_EQ(index.find(list, c.id), want) << c.name << ", cleared";
    }
}

}  // namespace
