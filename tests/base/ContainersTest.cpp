/*
 * Checks the reference-counted containers and boxed values: who holds a reference when, in which
 * order elements and keys come back, and what misuse does. Objects from create() are held by the
 * current ReleasePool, so a fresh one has a count of 1 and each container slot adds one more. The
 * fixture wraps each test in a pool of its own and compares the number of live objects before and
 * after, which turns a missing release into a failure. Tests that need a container to be the only
 * owner drain the pool midway, after retaining what must survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ObjectMap.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/Values.h"

using namespace kite;

namespace {

// Every test runs inside its own pool and checks that no RefObject outlives it.
class Containers : public ::testing::Test {
protected:
    // The count is taken before the pool is pushed, and read again only after the pop, because the
    // pool keeps its objects alive until then.
    void SetUp() override {
        liveBefore_ = RefObject::liveCount();
        ReleasePool::push();
    }
    void TearDown() override {
        ReleasePool::pop();
        EXPECT_EQ(RefObject::liveCount(), liveBefore_) << "objects leaked";
    }

private:
    long liveBefore_ = 0;
};

// The cast is unchecked, so the array may hold nothing but IntValue objects.
std::vector<int> ints(const ObjectArray& array) {
    std::vector<int> out;
    for (RefObject* o : array) out.push_back(static_cast<IntValue*>(o)->value());
    return out;
}

TEST_F(Containers, ArrayRetainsAndReleasesItsElements) {
    ObjectArray* array = ObjectArray::create(4);
    EXPECT_GE(array->capacity(), 4u);
    EXPECT_EQ(array->count(), 0u);
    IntValue* one = IntValue::create(1);
    EXPECT_EQ(one->refCount(), 1);
    array->add(one);
    EXPECT_EQ(one->refCount(), 2);
    array->add(one);  // a second slot holds a second reference
    EXPECT_EQ(one->refCount(), 3);
    // Removing an object clears one slot, not each slot that holds it: the count drops from 3 to 2
    // and one element stays.
    EXPECT_TRUE(array->remove(one));
    EXPECT_EQ(one->refCount(), 2);
    EXPECT_EQ(array->count(), 1u);
    array->removeAll();
    EXPECT_EQ(one->refCount(), 1);
}

TEST_F(Containers, ArrayEditsKeepOrder) {
    struct Step {
        const char* what;
        void (*apply)(ObjectArray&);
        std::vector<int> expected;
    };
    // The steps run in turn on one array, so each expected list builds on the one before and a new
    // step changes those after it. "remove object" takes out index 2 of 9, 8, 1, 2, 3, which is
    // the value 1. "add all of itself" must append just the four elements present at the start,
    // although the array grows meanwhile.
    const Step steps[] = {
        {"add",
         [](ObjectArray& a) {
             for (int i = 0; i < 4; ++i) a.add(IntValue::create(i));
         },
         {0, 1, 2, 3}},
        {"insert front", [](ObjectArray& a) { a.insert(IntValue::create(9), 0); }, {9, 0, 1, 2, 3}},
        {"insert middle", [](ObjectArray& a) { a.insert(IntValue::create(8), 2); }, {9, 0, 8, 1, 2, 3}},
        {"insert at end", [](ObjectArray& a) { a.insert(IntValue::create(7), a.count()); }, {9, 0, 8, 1, 2, 3, 7}},
        {"remove at", [](ObjectArray& a) { a.removeAt(1); }, {9, 8, 1, 2, 3, 7}},
        {"remove last", [](ObjectArray& a) { a.removeLast(); }, {9, 8, 1, 2, 3}},
        {"remove object", [](ObjectArray& a) { EXPECT_TRUE(a.remove(a.at(2))); }, {9, 8, 2, 3}},
        {"replace", [](ObjectArray& a) { a.replaceAt(0, IntValue::create(5)); }, {5, 8, 2, 3}},
        {"add all of itself", [](ObjectArray& a) { a.addAll(a); }, {5, 8, 2, 3, 5, 8, 2, 3}},
        {"remove all", [](ObjectArray& a) { a.removeAll(); }, {}},
    };
    ObjectArray* array = ObjectArray::create();
    for (const Step& step : steps) {
        step.apply(*array);
        EXPECT_EQ(ints(*array), step.expected) << step.what;
    }
}

TEST_F(Containers, ArrayLookups) {
    IntValue* a = IntValue::create(1);
    IntValue* b = IntValue::create(2);
    IntValue* stranger = IntValue::create(3);
    // The same object sits in slots 0 and 2, so indexOf must give the first place, while first()
    // and last() return the same pointer.
    ObjectArray* array = ObjectArray::createWith({a, b, a});
    EXPECT_EQ(array->indexOf(a), 0);
    EXPECT_EQ(array->indexOf(b), 1);
    EXPECT_EQ(array->indexOf(stranger), ObjectArray::kNotFound);
    EXPECT_EQ(array->indexOf(nullptr), ObjectArray::kNotFound);
    EXPECT_TRUE(array->contains(b));
    EXPECT_FALSE(array->contains(stranger));
    EXPECT_FALSE(array->remove(stranger));
    EXPECT_EQ(array->first(), a);
    EXPECT_EQ(array->last(), a);
    EXPECT_EQ(array->atAs<IntValue>(1), b);
    // Asking for the wrong type gives null, not a pointer cast to it.
    EXPECT_EQ(array->atAs<BoolValue>(1), nullptr);
    // The copy has slots of its own, so emptying the original leaves its three elements in place.
    ObjectArray* copy = ObjectArray::createCopy(*array);
    array->removeAll();
    EXPECT_EQ(copy->count(), 3u);
    EXPECT_EQ(ObjectArray::create()->first(), nullptr);
}

TEST_F(Containers, ArrayMisuseIsAssertedAndHarmless) {
    ObjectArray* array = ObjectArray::createWith({IntValue::create(1)});
    std::vector<std::string> asserts;
    setLogQuiet(true);
    // The sink writes to the local vector by reference, so it has to be replaced before this
    // function returns.
    setLogSink([&](LogLevel, const std::string&, const std::string& line) {
        if (line.rfind("Assert failed:", 0) == 0) asserts.push_back(line);
    });
    EXPECT_EQ(array->at(5), nullptr);
    array->add(nullptr);
    array->insert(IntValue::create(2), 7);
    array->insert(nullptr, 0);
    array->removeAt(3);
    array->replaceAt(9, IntValue::create(3));
    ObjectArray::create()->removeLast();
    setLogSink({});
    setLogQuiet(false);
    // One assert for each of the seven bad calls: reading past the end, adding null, inserting at
    // 7 into an array of one, inserting null, removing at 3, replacing at 9 and removing from an
    // empty array.
    EXPECT_EQ(asserts.size(), 7u);
    EXPECT_EQ(ints(*array), std::vector<int>{1});
}

TEST_F(Containers, RemovingDuringRangeForDoesNotTouchFreedMemory) {
    ObjectArray* array = ObjectArray::create();
    for (int i = 0; i < 6; ++i) array->add(IntValue::create(i));
    int visited = 0;
    // The walk goes by position. Removing 0 moves 1 into its place, so the next step sees 2, then
    // 4 in the same way. By then three elements are left and the position is 3, so the loop ends
    // only if it compares with the current size.
    for (RefObject* o : *array) {
        ++visited;
        if (static_cast<IntValue*>(o)->value() % 2 == 0) array->remove(o);
    }
    // Each removal skips the element after it; what matters is no use after free under ASan.
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(ints(*array), (std::vector<int>{1, 3, 5}));
}

// An element whose destructor looks at the array it was removed from sees it already without itself.
TEST_F(Containers, ElementDestructorSeesConsistentArray) {
    struct Watcher : RefObject {
        ObjectArray* array = nullptr;
        std::size_t* out = nullptr;
        ~Watcher() override { *out = array->count(); }
    };
    ObjectArray* array = ObjectArray::create();
    array->retain();
    // A count of 99 cannot occur here, so the value also shows whether the destructor ran at all.
    std::size_t seen = 99;
    auto* w = new Watcher();
    w->array = array;
    w->out = &seen;
    array->add(IntValue::create(1));
    array->add(w);
    w->release();  // the array holds the only reference now
    // The Watcher came from new and is in no pool, so this call destroys it on the spot. It must
    // read 1; an array that released the element before closing the gap would show it 2.
    array->removeAt(1);
    EXPECT_EQ(seen, 1u);
    array->release();
}

TEST_F(Containers, MapKeepsFirstSetOrderAndOwnsValues) {
    ObjectMap* map = ObjectMap::create();
    StringValue* s = StringValue::create("hello");
    map->set("zeta", IntValue::create(1));
    map->set("alpha", s);
    map->set("mid", BoolValue::create(true));
    // One reference belongs to the pool and one to the map; after the removal below only the
    // pool's is left.
    EXPECT_EQ(s->refCount(), 2);
    map->set("zeta", FloatValue::create(2.5f));  // replacing keeps the place
    EXPECT_EQ(map->keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_FLOAT_EQ(map->getAs<FloatValue>("zeta")->value(), 2.5f);
    EXPECT_EQ(map->getAs<IntValue>("zeta"), nullptr);
    EXPECT_EQ(map->get("missing"), nullptr);
    EXPECT_TRUE(map->contains("alpha"));

    EXPECT_TRUE(map->remove("alpha"));
    EXPECT_FALSE(map->remove("alpha"));
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_EQ(map->keys(), (std::vector<std::string>{"zeta", "mid"}));
    map->set("alpha", s);      // a key set again after removal goes last
    map->set("mid", nullptr);  // null removes
    EXPECT_EQ(map->keys(), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(map->getAs<StringValue>("alpha"), s);

    std::vector<std::string> walked;
    for (const auto& [key, value] : *map) walked.push_back(key);
    EXPECT_EQ(walked, map->keys());
    // Changing the map while walking a copy of its keys is fine.
    for (const std::string& key : map->keys()) map->remove(key);
    EXPECT_TRUE(map->empty());
}

// Setting a key to the value it already holds must not free that value on the way.
TEST_F(Containers, ReassigningTheSoleOwnedValueKeepsItAlive) {
    ObjectMap* map = ObjectMap::create();
    ObjectArray* array = ObjectArray::create();
    map->retain();
    array->retain();
    map->set("k", IntValue::create(4));
    array->add(IntValue::create(5));
    // The two retained containers survive the drain, but the boxed 4 and 5 lose their pool
    // reference and now live only through their container.
    ReleasePool::drainCurrent();
    // get() adds no reference, so a set() that let go of the old value before retaining the new
    // one would store a freed object. The array's replaceAt has the same duty.
    map->set("k", map->get("k"));
    array->replaceAt(0, array->at(0));
    EXPECT_EQ(map->getAs<IntValue>("k")->value(), 4);
    EXPECT_EQ(array->atAs<IntValue>(0)->value(), 5);
    map->release();
    array->release();
}

TEST_F(Containers, BoxedValues) {
    EXPECT_EQ(IntValue::create(-3)->value(), -3);
    EXPECT_TRUE(BoolValue::create(true)->value());
    EXPECT_FLOAT_EQ(FloatValue::create(0.25f)->value(), 0.25f);
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Numbers are read from the front and stop at the first character that does not fit, so "-7
    // apples" is -7 and "1.5" is 1 as an int. The last case is too large for a 32-bit int and must
    // give 0, not a wrapped number, while its float and bool still work. Words such as "true" and
    // "YES" count as true though their number is 0.
    const Case cases[] = {
        {"42", 42, 42.0f, true}, {"-7 apples", -7, -7.0f, true}, {"0", 0, 0.0f, false},
        {"1.5", 1, 1.5f, true},  {"true", 0, 0.0f, true},        {"YES", 0, 0.0f, true},
        {"", 0, 0.0f, false},    {"abc", 0, 0.0f, false},        {"99999999999", 0, 99999999999.0f, true},
    };
    for (const Case& c : cases) {
        StringValue* s = StringValue::create(c.text);
        EXPECT_EQ(s->value(), c.text);
        EXPECT_EQ(s->toInt(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(s->toFloat(), c.asFloat) << c.text;
        EXPECT_EQ(s->toBool(), c.asBool) << c.text;
    }
}

TEST_F(Containers, NestedContainersAreFreedWithTheirOwner) {
    ObjectMap* map = ObjectMap::create();
    map->retain();
    ObjectArray* inner = ObjectArray::createWith({StringValue::create("a"), IntValue::create(1)});
    map->set("list", inner);
    map->set("empty map", ObjectMap::create());
    ReleasePool::drainCurrent();  // only the map's own references remain
    EXPECT_EQ(inner->refCount(), 1);
    // Nothing here checks the freeing directly; the live count in TearDown fails if the inner
    // array, the empty map or a boxed value stays behind.
    map->release();  // frees the map, the array and the boxed values
}

}  // namespace
