/*
 * Feeds touches and key clicks straight into a TouchRouter and compares a journal of the delegate
 * calls with the expected sequence. A touch is given as an id and a location. Single-touch
 * delegates are asked about it one by one in touchBegan and may claim it; what has not been
 * swallowed goes on to the multi-touch delegates as a set. The layer tests use the director's
 * router and let the running scene register the layers. An id that never ends stays active, so a
 * new finger needs a new id unless the old touch is meant to be cancelled.
 */
#include <functional>
#include <string>

#include "SceneFixture.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {

using Journal = std::vector<std::string>;

// Joins the ids in set order with no separator, so "31" is touch 3 followed by touch 1; it reads
// clearly only for one-digit ids.
std::string ids(const TouchSet& touches) {
    std::string s;
    for (Touch* t : touches) s += std::to_string(t->getId());
    return s;
}

// Logs each call under its own name and answers touchBegan with claims. A delegate that does not
// claim a touch gets no moves or end for it, so its journal holds only "began" lines.
struct Single : SingleTouchDelegate {
    Single(std::string n, Journal& j, bool claims = true) : name(std::move(n)), journal(j), claims(claims) {}
    bool touchBegan(Touch* t) override {
        journal.push_back(name + " began " + std::to_string(t->getId()));
        // Runs after the entry is logged and before the answer is returned, so a test can change
        // the router in the middle of a dispatch.
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch* t) override { journal.push_back(name + " moved " + std::to_string(t->getId())); }
    void touchEnded(Touch* t) override { journal.push_back(name + " ended " + std::to_string(t->getId())); }
    void touchCancelled(Touch* t) override { journal.push_back(name + " cancelled " + std::to_string(t->getId())); }
    std::string name;
    Journal& journal;
    bool claims;
    std::function<void()> onBegan;
};

struct Multi : MultiTouchDelegate {
    Multi(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
    void touchesBegan(const TouchSet& t) override { note("began", t); }
    void touchesMoved(const TouchSet& t) override { note("moved", t); }
    void touchesEnded(const TouchSet& t) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t) override { note("cancelled", t); }
    void note(const char* what, const TouchSet& t) {
        journal.push_back(name + " " + what + " " + ids(t));
        if (onAny) onAny();
    }
    std::string name;
    Journal& journal;
    std::function<void()> onAny;
};

class TouchRouterTest : public SceneTest {
protected:
    void TearDown() override {
        // The tests' delegates are gone by now; fingers left down are simply dropped.
        router.removeAllDelegates();
        // Comes after the delegates are removed: cancelling can report to a claimer, and the stack
        // objects that claimed these touches no longer exist.
        router.cancelAllTouches();
        SceneTest::TearDown();
    }
    TouchRouter router;
    Journal j;
};

}  // namespace

TEST_F(TouchRouterTest, SingleTouchBeforeMultiTouchInPriorityOrder) {
    // None of them claims, so the touch reaches the whole chain. Registration order 5, 1, 1 comes
    // out as 1, 1, 5, with the equal pair in order of adding.
    Single t5("t5", j, false), t1("t1", j, false), t1b("t1b", j, false);
    Multi s0("s0", j), sm3("s-3", j);
    router.addSingleTouchDelegate(&t5, 5, true);
    router.addSingleTouchDelegate(&t1, 1, true);
    router.addSingleTouchDelegate(&t1b, 1, true);
    router.addMultiTouchDelegate(&s0, 0);
    router.addMultiTouchDelegate(&sm3, -3);
    router.touchesBegan({{0, {10, 10}}});
    // s-3 follows t5 although -3 is less than 5: priorities order delegates within a kind, not
    // across the two kinds.
    EXPECT_EQ(j, (Journal{"t1 began 0", "t1b began 0", "t5 began 0", "s-3 began 0", "s0 began 0"}));
}

// Which delegates see each phase of one touch, for claim and swallow combinations. A and B are
// single-touch delegates (A first), S is a multi-touch one.
TEST_F(TouchRouterTest, ClaimingAndSwallowing) {
    // A swallow flag has an effect only together with a claim: in the first row both flags are
    // set, nobody claims, and S still gets the touch.
    struct Case {
        const char* what;
        bool aClaims, aSwallows, bClaims, bSwallows;
        Journal expected;
    };
    const Case cases[] = {
        {"nobody claims: only the multi-touch delegate follows",
         false,
         true,
         false,
         true,
         {"A began 0", "B began 0", "S began 0", "S moved 0", "S ended 0"}},
        {"claim and swallow hides the touch from everyone after",
         true,
         true,
         true,
         true,
         {"A began 0", "A moved 0", "A ended 0"}},
        {"claim without swallowing: the next claimer swallows",
         true,
         false,
         true,
         true,
         {"A began 0", "B began 0", "A moved 0", "B moved 0", "A ended 0", "B ended 0"}},
        {"nobody swallows: everyone follows",
         true,
         false,
         true,
         false,
         {"A began 0", "B began 0", "S began 0", "A moved 0", "B moved 0", "S moved 0", "A ended 0", "B ended 0",
          "S ended 0"}},
        {"the second claims: the first never sees the moves",
         false,
         true,
         true,
         true,
         {"A began 0", "B began 0", "B moved 0", "B ended 0"}},
    };
    for (const Case& c : cases) {
        TouchRouter r;
        Journal got;
        Single a("A", got, c.aClaims), b("B", got, c.bClaims);
        Multi s("S", got);
        r.addSingleTouchDelegate(&a, 0, c.aSwallows);
        r.addSingleTouchDelegate(&b, 1, c.bSwallows);
        r.addMultiTouchDelegate(&s, 0);
        r.touchesBegan({{0, {1, 1}}});
        r.touchesMoved({{0, {2, 2}}});
        r.touchesEnded({{0, {3, 3}}});
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(r.activeTouchCount(), 0);
    }
}

TEST_F(TouchRouterTest, MultiTouchDelegatesGetTheWholeSetOfOneEvent) {
    Single picky("T", j, false);
    picky.claims = false;
    Multi s("S", j);
    router.addSingleTouchDelegate(&picky, 0, true);
    router.addMultiTouchDelegate(&s, 0);
    // The single-touch delegate is asked once per finger before S gets both in one call. The order
    // is that of the event, not of the ids: 3, 1 here and 1, 3 in the move.
    router.touchesBegan({{3, {1, 1}}, {1, {2, 2}}});
    router.touchesMoved({{1, {5, 5}}, {3, {6, 6}}, {9, {0, 0}}});  // 9 is not down: ignored
    router.touchesEnded({{3, {6, 6}}});
    router.touchesEnded({{1, {5, 5}}});
    EXPECT_EQ(j, (Journal{"T began 3", "T began 1", "S began 31", "S moved 13", "S ended 3", "S ended 1"}));
}

TEST_F(TouchRouterTest, SwallowedTouchesAreTakenOutOfTheSet) {
    struct OnlyFirstFinger : SingleTouchDelegate {
        bool touchBegan(Touch* t) override { return t->getId() == 0; }
    } claimer;
    Multi s("S", j);
    router.addSingleTouchDelegate(&claimer, 0, true);
    router.addMultiTouchDelegate(&s, 0);
    router.touchesBegan({{0, {1, 1}}, {1, {2, 2}}});
    // With finger 0 swallowed this set is left empty, and S is not called at all; the next move
    // brings it finger 1 alone.
    router.touchesMoved({{0, {3, 3}}});
    router.touchesMoved({{0, {4, 4}}, {1, {4, 4}}});
    EXPECT_EQ(j, (Journal{"S began 1", "S moved 1"}));
}

TEST_F(TouchRouterTest, TouchLocationsTrackTheFinger) {
    Touch* seen = nullptr;
    struct Keep : SingleTouchDelegate {
        Touch** out;
        bool touchBegan(Touch* t) override {
            *out = t;
            t->retain();
            return true;
        }
    } keep;
    keep.out = &seen;
    router.addSingleTouchDelegate(&keep, 0, true);
    router.touchesBegan({{0, {10, 20}}});
    router.touchesMoved({{0, {15, 25}}});
    // The router updates one Touch object through the whole gesture. After this second move the
    // previous location is the first move (15, 25), not the start, so the delta is (18 - 15, 30 -
    // 25) = (3, 5).
    router.touchesMoved({{0, {18, 30}}});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getLocation(), Vec2(18, 30));
    EXPECT_EQ(seen->getPreviousLocation(), Vec2(15, 25));
    EXPECT_EQ(seen->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(seen->getDelta(), Vec2(3, 5));
    router.touchesEnded({{0, {18, 30}}});
    seen->release();
}

TEST_F(TouchRouterTest, RemovalAndAdditionDuringDispatch) {
    Single first("first", j, false), second("second", j, false), added("added", j, false);
    first.onBegan = [&] {
        router.removeSingleTouchDelegate(&second);         // takes effect at once
        router.addSingleTouchDelegate(&added, -10, true);  // takes part from the next event
        router.removeSingleTouchDelegate(&first);          // itself
    };
    router.addSingleTouchDelegate(&first, 0, true);
    router.addSingleTouchDelegate(&second, 1, true);
    // first runs and changes the list: second is gone before its turn, and added misses touch 0
    // although -10 would put it ahead. Touch 1 then finds added alone.
    router.touchesBegan({{0, {1, 1}}});
    router.touchesBegan({{1, {1, 1}}});
    EXPECT_EQ(j, (Journal{"first began 0", "added began 1"}));
    EXPECT_FALSE(router.hasSingleTouchDelegate(&first));
    EXPECT_TRUE(router.hasSingleTouchDelegate(&added));
}

TEST_F(TouchRouterTest, ABeganWithoutAnEndCancelsTheOldTouch) {
    Single t("T", j);
    router.addSingleTouchDelegate(&t, 0, true);
    router.touchesBegan({{0, {1, 1}}});
    // Id 0 is still down, so the router first cancels the old touch with its claimer and then
    // begins a new one; the count stays 1 instead of reaching 2.
    router.touchesBegan({{0, {5, 5}}});
    EXPECT_EQ(j, (Journal{"T began 0", "T cancelled 0", "T began 0"}));
    EXPECT_EQ(router.activeTouchCount(), 1);
    router.cancelAllTouches();
    EXPECT_EQ(router.activeTouchCount(), 0);
}

TEST_F(TouchRouterTest, KeysGoToTheNewestDelegateFirstUntilHandled) {
    // The two keys answer differently: back returns handles and stops at the first true, while
    // menu returns false and so travels the whole chain.
    struct Key : KeyDelegate {
        Key(std::string n, Journal& j, bool h) : name(std::move(n)), journal(j), handles(h) {}
        bool backKeyPressed() override {
            journal.push_back(name + " back");
            return handles;
        }
        bool menuKeyPressed() override {
            journal.push_back(name + " menu");
            return false;
        }
        std::string name;
        Journal& journal;
        bool handles;
    };
    Key old("old", j, true), mid("mid", j, false), top("top", j, false);
    router.addKeyDelegate(&old);
    router.addKeyDelegate(&mid);
    router.addKeyDelegate(&top);
    EXPECT_TRUE(router.keyClicked(KeyCode::Back));
    EXPECT_FALSE(router.keyClicked(KeyCode::Menu));
    router.removeKeyDelegate(&old);
    EXPECT_FALSE(router.keyClicked(KeyCode::Back));
    EXPECT_EQ(
        j, (Journal{"top back", "mid back", "old back", "top menu", "mid menu", "old menu", "top back", "mid back"}));
}

// Layers register when they enter the running scene and leave the router when they exit or die.
namespace {
// The journal shows which interface was used: "single" for touchBegan, "all" plus ids for
// touchesBegan. create hands back an autoreleased layer, so it lives on only if something such as
// a parent retains it.
struct TouchLayer : Layer {
    static TouchLayer* create(Journal* j) {
        TouchLayer* l = new TouchLayer();
        l->journal = j;
        l->init();
        l->autorelease();
        return l;
    }
    bool touchBegan(Touch*) override {
        journal->push_back("single");
        return true;
    }
    void touchesBegan(const TouchSet& t) override { journal->push_back("all " + ids(t)); }
    bool backKeyPressed() override {
        journal->push_back("back");
        // The handler may remove the layer from its scene, so nothing of the layer is read after
        // this call.
        if (onBack) onBack();
        return true;
    }
    Journal* journal = nullptr;
    std::function<void()> onBack;
};
}  // namespace

TEST_F(TouchRouterTest, LayerRegistrationFollowsTheScene) {
    TouchRouter& r = director().touchRouter();
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create(&j);
    layer->enableTouches(true);
    layer->enableKeys(true);
    scene->addChild(layer);
    r.touchesBegan({{0, {1, 1}}});
    r.keyClicked(KeyCode::Back);
    EXPECT_TRUE(j.empty()) << "not running yet";

    director().startWithScene(scene);
    r.touchesBegan({{1, {1, 1}}, {2, {1, 1}}});
    // Switching the mode of a running layer moves it to the other kind of delegate at once:
    // fingers 1 and 2 came as one set, finger 3 comes through touchBegan.
    layer->setTouchMode(Layer::TouchMode::SingleTouch);
    r.touchesBegan({{3, {1, 1}}});
    r.keyClicked(KeyCode::Back);
    layer->removeFromParent();
    r.touchesBegan({{4, {1, 1}}});
    r.keyClicked(KeyCode::Back);
    EXPECT_EQ(j, (Journal{"all 12", "single", "back"}));
}

TEST_F(TouchRouterTest, ALayerThatRemovesItselfInItsHandlerIsNotUsedAfterFree) {
    TouchRouter& r = director().touchRouter();
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create(&j);
    layer->enableKeys(true);
    layer->onBack = [layer] { layer->removeFromParent(); };
    scene->addChild(layer);
    director().startWithScene(scene);
    ReleasePool::drainCurrent();  // the scene's child reference is the only one left
    // onBack holds a plain pointer, so removing the layer drops its last outside reference while
    // backKeyPressed is still running. The router has to hold the layer until the handler has
    // returned true.
    EXPECT_TRUE(r.keyClicked(KeyCode::Back));
    EXPECT_EQ(scene->childCount(), 0);
    EXPECT_FALSE(r.keyClicked(KeyCode::Back));
}

TEST_F(TouchRouterTest, LayerPrioritiesAndSwallowing) {
    struct Named : Layer {
        static Named* create(const char* n, Journal* j, bool claims) {
            Named* l = new Named();
            l->name = n;
            l->journal = j;
            l->claims = claims;
            l->init();
            l->autorelease();
            return l;
        }
        bool touchBegan(Touch*) override {
            journal->push_back(name);
            return claims;
        }
        std::string name;
        Journal* journal = nullptr;
        bool claims = false;
    };
    TouchRouter& r = director().touchRouter();
    Scene* scene = Scene::create();
    Named* low = Named::create("low", &j, true);
    Named* high = Named::create("high", &j, true);
    for (Named* l : {low, high}) {
        l->setTouchMode(Layer::TouchMode::SingleTouch);
        l->enableTouches(true);
        scene->addChild(l);
    }
    low->setTouchPriority(5);
    high->setTouchPriority(-5);
    high->setSwallowsTouches(false);
    director().startWithScene(scene);
    r.touchesBegan({{0, {1, 1}}});
    high->setSwallowsTouches(true);  // registers again with the new flag
    r.touchesBegan({{1, {1, 1}}});
    high->setTouchPriority(10);
    // high at 10 now comes after low at 5, and low swallows by default, so only low is logged.
    // Touch 0 gave both, as high did not swallow then, and touch 1 gave high alone.
    r.touchesBegan({{2, {1, 1}}});
    EXPECT_EQ(j, (Journal{"high", "low", "high", "low"}));
}

// A delegate may unregister and destroy itself from its own handler, mid-dispatch.
TEST_F(TouchRouterTest, DelegateDestroyedInItsOwnHandler) {
    struct SelfDestruct : SingleTouchDelegate {
        TouchRouter* router = nullptr;
        Journal* journal = nullptr;
        bool touchBegan(Touch*) override {
            journal->push_back("gone");
            // Unregistering has to come before the delete. After the delete no member is read; the
            // return value is a constant.
            router->removeSingleTouchDelegate(this);
            delete this;
            return true;
        }
    };
    auto* d = new SelfDestruct();
    d->router = &router;
    d->journal = &j;
    Single after("after", j, false);
    Multi s("S", j);
    router.addSingleTouchDelegate(d, 0, true);
    router.addSingleTouchDelegate(&after, 1, true);
    router.addMultiTouchDelegate(&s, 0);
    router.touchesBegan({{0, {1, 1}}});
    // Nobody is left to hear this end: the claimer is gone, and the others never saw touch 0 begin
    // because it was swallowed.
    router.touchesEnded({{0, {1, 1}}});
    router.touchesBegan({{1, {1, 1}}});
    // The claim and swallow of the first touch still stand; the second touch finds it gone.
    EXPECT_EQ(j, (Journal{"gone", "after began 1", "S began 1"}));
}

TEST_F(TouchRouterTest, ReRegisteringMidTouchKeepsTheClaim) {
    Single t("T", j);
    Multi s("S", j);
    router.addSingleTouchDelegate(&t, 0, true);
    router.addMultiTouchDelegate(&s, 0);
    router.touchesBegan({{0, {1, 1}}});
    // Adding a delegate again changes its entry instead of making a second one, so each later
    // phase is logged once.
    router.addSingleTouchDelegate(&t, 7, false);  // new priority and no longer swallowing
    router.touchesMoved({{0, {2, 2}}});
    router.touchesEnded({{0, {2, 2}}});
    EXPECT_EQ(j, (Journal{"T began 0", "T moved 0", "T ended 0"}))
        << "S never saw the touch begin, so it sees none of it";
}
