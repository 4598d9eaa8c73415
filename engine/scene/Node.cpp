/*
 * Maintains the node tree: which node is whose child, in what draw order, where each one sits and
 * whether it belongs to the running scene. A parent holds one reference to each child and keeps
 * the list sorted by z_; drawing, entering, leaving and cleanup recurse over retained copies of
 * that list, so callbacks may edit the tree meanwhile. Geometry setters mark the matrices dirty,
 * and the next read works them out. Actions and timers live in the director's ActionManager and
 * Scheduler with the node as target; entering resumes them, leaving pauses them, and cleanup or
 * destruction drops them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace kite {

namespace {

// Children being iterated stay alive even if a callback removes them from the tree.
class RetainedSnapshot {
public:
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : nodes_(nodes) {
        for (Node* n : nodes_) n->retain();
    }
    ~RetainedSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release the same nodes a second time.
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

// The children a visit walks, copied and retained so that a draw() or a child's visit may change the
// tree. Visits nest as deep as the tree; each depth keeps its array from frame to frame, so that
// drawing allocates nothing once the tree's shape is known.
class VisitSnapshot {
public:
    // Borrows the array for this depth; assign() reuses the capacity it kept from earlier frames.
    explicit VisitSnapshot(const std::vector<Node*>& nodes) : nodes_(acquire()) {
        nodes_.assign(nodes.begin(), nodes.end());
        for (Node* n : nodes_) n->retain();
    }
    // depth_ drops last: should a release set off another visit, that visit takes a deeper array
    // instead of overwriting this one. Snapshots must end in the reverse order of their creation,
    // which holds for local variables.
    ~VisitSnapshot() {
        for (Node* n : nodes_) n->release();
        nodes_.clear();
        --depth_;
    }
    VisitSnapshot(const VisitSnapshot&) = delete;
    VisitSnapshot& operator=(const VisitSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    static std::vector<Node*>& acquire() {
        static std::deque<std::vector<Node*>> pool;  // a deque keeps the outer depths' arrays in place
        // The first visit finds depth 0 and an empty pool, adds an array and moves to depth 1; the
        // next frame finds that array already there. The pool and the depth are shared by all
        // visits without a lock, so visits belong on one thread.
        if (depth_ == pool.size()) pool.emplace_back();
        return pool[depth_++];
    }
    static inline std::size_t depth_ = 0;
    std::vector<Node*>& nodes_;
};

}  // namespace

Node::Node() = default;

// The caller does not own the result: its reference goes to the release pool, so retain the node
// or add it to a parent to keep it.
Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// A child may outlive this node through someone else's reference, so parent_ is cleared before the
// release or it would dangle. The children get no onExit() or cleanup() from here.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director& director = Director::shared();
    director.actionManager().forgetTarget(this);
    // The update callback captures a bare `this`, so registrations must go before the memory does.
    if (hasScheduled_) director.scheduler().unscheduleAllForTarget(this);
}

bool Node::init() {
    return true;
}

// --- children ---------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, 0, kNoTag);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, kNoTag);
}

void Node::addChild(Node* child, int z, int tag) {
    KITE_ASSERT(child, "Node::addChild: child is null (did its create() fail?)");
    if (!child) return;
    KITE_ASSERT(child != this, "Node::addChild: a node cannot be its own child");
    KITE_ASSERT(!child->parent_, "Node::addChild: child already has a parent; removeFromParent(false) first");
    // Repeats the asserted conditions as plain tests, so a bad call is refused even where an
    // assert lets execution go on.
    if (child == this || child->parent_) return;
    // Adding an ancestor would close a loop, and visit() and the life cycle calls would then
    // recurse without end.
    for (Node* p = parent_; p; p = p->parent_) {
        KITE_ASSERT(p != child, "Node::addChild: child is an ancestor of this node");
        if (p == child) return;
    }
    child->retain();
    child->parent_ = this;
    // Overwrites any earlier tag: the overloads without a tag reset it to kNoTag.
    child->tag_ = tag;
    insertChild(child, z);
    if (running_) {
        child->onEnter();
        // onEnter() may have removed the child again or moved it elsewhere, so both conditions are
        // tested anew.
        if (child->running_ && child->parent_ == this) child->onEnterFinished();
    }
}

// Places the child after those of equal z, so equals draw in the order they were added: with z
// values -1, 0, 0, 2 a new 0 goes in just before the 2. The reference and parent_ are left to the
// caller.
void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    auto at =
        std::upper_bound(children_.begin(), children_.end(), z, [](int value, const Node* n) { return value < n->z_; });
    children_.insert(at, child);
}

// With doCleanup false the child keeps its actions and timers, paused by onExit(), and they resume
// when it enters a running scene again.
void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    // Leave the scene while still attached, so onExit overrides see the tree they were in.
    child->retain();
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    // onExit() or cleanup() may already have removed the child through a nested call. The parent's
    // reference is then gone, and releasing it again would free the child too early.
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
            child->parent_ = nullptr;
            child->release();  // the parent's reference
        }
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        logAt(LogLevel::Warn, "Node", "removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    // removeChild() erases from children_, which would break a loop over the list itself. A child
    // that a callback has already moved away is skipped there by its parent test.
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) removeChild(child, doCleanup);
}

// The parent may hold the last reference, so the node can be gone when this returns.
void Node::removeFromParent(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

// The parent's reference stays with the pointer, so nothing is retained, released, entered or
// exited. Passing the current z moves the child behind its equals, which draws it after them.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    KITE_ASSERT(it != children_.end(), "Node::reorderChild: not a child of this node");
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, z);
}

// Looks at direct children only, in draw order; of several with the same tag the first drawn is
// returned.
Node* Node::getChildByTag(int tag) const {
    KITE_ASSERT(tag != kNoTag, "Node::getChildByTag: -1 is the 'no tag' value, give children a tag");
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// --- geometry ---------------------------------------------------------------------------------------

void Node::markTransformDirty() {
    transformDirty_ = true;
    // Descendants are not marked: they notice the move in worldTransformFrom(), when the parent
    // matrix they are given differs from the one they stored.
    worldDirty_ = true;
    transformChanged();
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    // The anchor is a fraction of the content size: (0.5, 0.5) on 100 x 40 gives (50, 20).
    // setContentSize() repeats this sum, since a change on either side alters the product.
    anchorInPoints_ = Vec2(contentSize_.width * anchor.x, contentSize_.height * anchor.y);
    markTransformDirty();
}

void Node::setPositionIsOrigin(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    anchorInPoints_ = Vec2(size.width * anchor_.x, size.height * anchor_.y);
    markTransformDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}

float Node::getScale() const {
    KITE_ASSERT(scaleX_ == scaleY_, "Node::getScale: scaleX and scaleY differ, use getScaleX()/getScaleY()");
    return scaleX_;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// Rebuilds the cached matrix only when dirty, so a setter that skipped markTransformDirty() would
// have no visible effect.
AffineTransform Node::localTransform() const {
    if (!transformDirty_) return toParent_;
    // Clockwise in a y-up space; the angle is reduced first so that quarter turns come out exact.
    float turns = wrapDegrees(rotation_);
    float c = 1, s = 0;
    // Within (-360, 360) these are the only multiples of 90.
    const bool quarterTurn = turns == 0 || turns == 90.0f || turns == 180.0f || turns == 270.0f || turns == -90.0f ||
                             turns == -180.0f || turns == -270.0f;
    // The sine and cosine of a quarter turn in float radians miss 0 by a little, which would leave
    // upright art slightly skewed; the tables give whole numbers.
    if (quarterTurn) {
        static constexpr float kCos[4] = {1, 0, -1, 0};
        static constexpr float kSin[4] = {0, 1, 0, -1};
        // The second addition and modulo handle negative turns: -90 gives -1, then 3, the same
        // entry as 270.
        int quarter = (static_cast<int>(turns / 90.0f) % 4 + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else {
        float radians = turns * (std::numbers::pi_v<float> / 180.0f);
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform m;
    // A quarter turn at scale 1 gives a = 0, b = -1, c = 1, d = 0, which sends (1, 0) to (0, -1):
    // clockwise with y up.
    m.a = c * scaleX_;
    m.b = -s * scaleX_;
    m.c = s * scaleY_;
    m.d = c * scaleY_;
    // Rotation and scale turn around the anchor; the anchor sits at the position unless ignored.
    Vec2 pivot = anchorInPoints_;
    // With pivot (50, 20), position (200, 100), scale 2 and no rotation, tx = 200 - 100 and ty =
    // 100 - 40, so the pivot lands on the position. With the anchor ignored at scale 1, the pivot
    // cancels out and the bottom-left corner lands there instead.
    Vec2 offset = ignoreAnchor_ ? position_ + pivot : position_;
    m.tx = offset.x - (m.a * pivot.x + m.c * pivot.y);
    m.ty = offset.y - (m.b * pivot.x + m.d * pivot.y);
    toParent_ = m;
    transformDirty_ = false;
    return m;
}

// worldDirty_ is needed beside transformDirty_ because other calls, such as boundsInParent(), go
// through localTransform() and clear the latter while world_ is still old. The returned reference
// changes with the next recomputation.
const AffineTransform& Node::worldTransformFrom(const AffineTransform& parentWorld) const {
    if (worldDirty_ || transformDirty_ || !(parentWorld == worldParent_)) {
        world_ = parentWorld.after(localTransform());
        worldParent_ = parentWorld;
        worldDirty_ = false;
    }
    return world_;
}

AffineTransform Node::parentToNodeTransform() const {
    return localTransform().inverted();
}

// Multiplies up the parent chain instead of using world_, which is only as fresh as the last
// visit. It is therefore right for nodes moved since, hidden or never drawn.
AffineTransform Node::worldTransform() const {
    AffineTransform t = localTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform().after(t);
    return t;
}

AffineTransform Node::inverseWorldTransform() const {
    return worldTransform().inverted();
}

Vec2 Node::worldToLocal(Vec2 worldPoint) const {
    return inverseWorldTransform().apply(worldPoint);
}

Vec2 Node::localToWorld(Vec2 localPoint) const {
    return worldTransform().apply(localPoint);
}

Vec2 Node::locationInNode(const Touch* touch) const {
    KITE_ASSERT(touch, "Node::locationInNode: touch is null");
    return touch ? worldToLocal(touch->getLocation()) : Vec2();
}

// Rotation or a negative scale can make any corner the outermost, so all four are measured: a 100
// x 40 node turned by 90 degrees reports 40 x 100. Children reaching beyond the content size do
// not count.
Rect Node::boundsInParent() const {
    AffineTransform t = localTransform();
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// --- life cycle -------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their callbacks is entered by
    // addChild(); the !running_ test below then avoids entering it twice.
    running_ = true;
    // An earlier pauseActivity() does not outlast entering a scene.
    paused_ = false;
    Director& director = Director::shared();
    if (hasScheduled_) director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterFinished() {
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && child->running_) child->onEnterFinished();
}

// Overrides must call this version, or the node's timers and actions keep running and its children
// are never told.
void Node::onExit() {
    Director& director = Director::shared();
    if (hasScheduled_) director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    // From here on addChild() no longer enters new children, even while the old ones are still
    // leaving.
    running_ = false;
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
}

// Works whether or not the node is running, and leaves the children attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this) child->cleanup();
}

// --- drawing ----------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!visible_) return;
    // A copy: a draw() may move this node while its children are still to come.
    const AffineTransform world = worldTransformFrom(parentWorld);
    // Leaves skip the snapshot and the extra reference.
    if (children_.empty()) {
        draw(renderer, world);
        return;
    }
    // draw() or a child may drop the last outside reference to this node, and the loops below
    // still need it.
    retain();
    VisitSnapshot snapshot(children_);
    const std::vector<Node*>& kids = snapshot.nodes();
    // Both loops share i and rely on the z order: with z values -2, -1, 0, 3 the first two go
    // behind this node's own drawing and the rest in front. Children removed or moved during the
    // visit fail the parent_ test.
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        if (kids[i]->parent_ == this) kids[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < kids.size(); ++i)
        if (kids[i]->parent_ == this) kids[i]->visit(renderer, world);
    // May free the node, so no member may be used after it. The snapshot, destroyed later, refers
    // to the pool's array and not to the node.
    release();
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- actions ----------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    KITE_ASSERT(action, "Node::runAction: action is null (did its create() fail?)");
    if (!action) return nullptr;
    // An action given to a node outside the running scene is added paused and starts when
    // onEnter() resumes the target.
    Director::shared().actionManager().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    Director::shared().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The node is not passed on: the action alone decides what is removed.
    if (action) Director::shared().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::shared().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::shared().actionManager().getActionByTag(tag, const_cast<Node*>(this));
}

int Node::runningActionCount() const {
    return Director::shared().actionManager().runningActionCount(const_cast<Node*>(this));
}

// --- scheduling -------------------------------------------------------------------------------------

void Node::noteScheduled() {
    hasScheduled_ = true;
    // Comes after the registration and is repeated for each one, so a timer added off scene or
    // during a pause does not start early.
    if (!running_ || paused_) Director::shared().scheduler().pauseTarget(this);
}

void Node::scheduleUpdate(int priority) {
    Director::shared().scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    noteScheduled();
}

// hasScheduled_ spares nodes that never scheduled anything a call into the scheduler, here and in
// the functions below.
void Node::unscheduleUpdate() {
    if (hasScheduled_) Director::shared().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                    float delay) {
    Director::shared().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
    noteScheduled();
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    Director::shared().scheduler().scheduleOnce(this, key, std::move(fn), delay);
    noteScheduled();
}

void Node::unschedule(const std::string& key) {
    if (hasScheduled_) Director::shared().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return hasScheduled_ && Director::shared().scheduler().isScheduled(this, key);
}

void Node::unscheduleAll() {
    if (hasScheduled_) Director::shared().scheduler().unscheduleAllForTarget(this);
    // The paused mark went with the registrations; scheduling again re-applies it.
}

// Affects this node alone: its children go on, and it is still drawn.
void Node::pauseActivity() {
    paused_ = true;
    Director& director = Director::shared();
    if (hasScheduled_) director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
}

void Node::resumeActivity() {
    // Cleared even off scene, so that later scheduling is not held back by an old pause once the
    // node runs.
    paused_ = false;
    if (!running_) return;  // stays paused until it enters the running scene
    Director& director = Director::shared();
    if (hasScheduled_) director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
}

}  // namespace kite
