// The scene-graph node: a transform, children drawn in depth order, and the hooks through which a node
// runs timed actions and scheduled callbacks while it is on the running scene.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {

class Action;
class Renderer;
class Sprite;
class Touch;

// Ownership: a parent retains its children; removing a child releases it. The parent link is a plain
// pointer. A node that is not on the running scene keeps its actions and scheduled callbacks but they
// are paused; they resume when it enters again. cleanup() (done by removeFromParent(true) and friends)
// stops them for good.
//
// Children are kept sorted by z, and among equal z in the order they were added (or reordered).
// Removing children, unscheduling and re-parenting from inside an update, an action or a visit is safe:
// whatever is being iterated is retained for the duration.
class Node : public RefObject {
public:
    static constexpr int kNoTag = -1;
    // schedule() repeat count with no end.
    static constexpr unsigned kUntilUnscheduled = UINT_MAX;

    static Node* create();
    ~Node() override;

    // Second phase of creation; overrides call the base first and return false on failure.
    virtual bool init();

    // --- children ---------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int z);
    // Refuses (asserts) a null child, a child that already has a parent, and the node itself.
    virtual void addChild(Node* child, int z, int tag);
    // `cleanup` stops the child's actions and scheduled callbacks (recursively) before it is released.
    void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with `tag`; a missing tag is logged and ignored.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Moves `child` to depth `z`, after the children already at that depth.
    void reorderChild(Node* child, int z);
    // The first child with `tag`, or null. Not retained for the caller.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* parent() const { return parent_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }

    // --- geometry ---------------------------------------------------------------------------------
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Fraction of the content size (0..1) that the position refers to, and the same in points.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 anchorInPoints() const { return anchorInPoints_; }
    // When set, the position places the node's bottom-left corner whatever the anchor (layers and
    // scenes); rotation and scale still turn around the anchor.
    void setPositionIsOrigin(bool ignore);
    bool positionIsOrigin() const { return ignoreAnchor_; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    void setScale(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale; asserts when X and Y differ (use getScaleX/getScaleY then).
    float getScale() const;

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Every node carries an opacity (0..255) and a colour; nodes that draw use them.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    virtual uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3 color) { color_ = color; }
    virtual Color3 getColor() const { return color_; }

    // Local (content) space to the parent's space.
    AffineTransform localTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform worldTransform() const;
    // The node-to-world transform under a parent whose world transform is `parentWorld`; kept until
    // this node's transform inputs or `parentWorld` change, so a still subtree costs no products.
    const AffineTransform& worldTransformFrom(const AffineTransform& parentWorld) const;
    AffineTransform inverseWorldTransform() const;
    Vec2 worldToLocal(Vec2 worldPoint) const;
    Vec2 localToWorld(Vec2 localPoint) const;
    // The touch's current location in this node's space.
    Vec2 locationInNode(const Touch* touch) const;
    // The content rectangle in the parent's space (the bounding box when rotated).
    Rect boundsInParent() const;

    // --- life cycle -------------------------------------------------------------------------------
    // Called when the node (or an ancestor) joins / leaves the running scene. Overrides call the base,
    // which resumes / pauses the node's callbacks and actions and passes the call to the children.
    // Entering also lifts an earlier pauseActivity().
    virtual void onEnter();
    virtual void onExit();
    // Called after onEnter() once the node and its whole subtree are in, and the screen's entrance
    // is over (scenes switch at once, so straight after onEnter). Passed on to the children.
    virtual void onEnterFinished();
    bool isRunning() const { return running_; }
    // Stops this node's actions and scheduled callbacks, and those of all descendants.
    virtual void cleanup();

    // --- drawing ----------------------------------------------------------------------------------
    // Draws the subtree: nothing when invisible; otherwise children with z < 0, then draw(), then the
    // other children. `parentWorld` is the parent's node-to-world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    // Draws this node alone with its node-to-world transform `world`. A plain node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& world);
    // This node as a Sprite, or null (cheaper than a dynamic_cast on the drawing path).
    virtual Sprite* asSprite() const { return nullptr; }

    // --- actions (run by the director's ActionManager) ----------------------------------------------
    // Starts `action` on this node and returns it (null for a null action).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int runningActionCount() const;

    // --- scheduling (on the director's Scheduler) ---------------------------------------------------
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls `fn` every `interval` seconds (0 = every frame) after an initial `delay`, `repeat` more
    // times after the first call (0 = once). The argument is the time since the previous call.
    // Scheduling an existing key replaces it.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned repeat = kUntilUnscheduled, float delay = 0);
    // Calls `fn` once after `delay` seconds (0 = on the next frame).
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Removes update() and every keyed callback.
    void unscheduleAll();
    void pauseActivity();
    void resumeActivity();

protected:
    Node();

    // Called after the transform inputs change; nodes that cache derived geometry override it.
    virtual void transformChanged() {}

private:
    void insertChild(Node* child, int z);
    void markTransformDirty();
    void noteScheduled();

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    int z_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Vec2 anchorInPoints_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;

    bool running_ = false;
    bool paused_ = false;        // pauseActivity() in force
    bool hasScheduled_ = false;  // ever registered with the scheduler (so teardown knows to unregister)
    mutable bool transformDirty_ = true;
    mutable bool worldDirty_ = true;
    mutable AffineTransform toParent_;
    mutable AffineTransform world_;        // worldTransformFrom()'s result
    mutable AffineTransform worldParent_;  // and the parent's world transform it was made under
};

}  // namespace kite
