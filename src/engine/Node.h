#pragma once
// The scene-graph node. A node has a position in its parent (of its anchor point), an
// anchor in its own content rectangle (0..1), scale, clockwise rotation in degrees,
// visibility, opacity that cascades to children, a colour, a z-order among its siblings
// (equal z-orders keep insertion order), a tag, a name and user data. Children are
// retained by their parent. Actions and scheduled work of a node run only while it is in
// the running scene and not paused.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Never null (a node's init cannot fail; nor can a Layer's, Scene's or Menu's).
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- geometry -------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // --- opacity and colour -----------------------------------------------------------
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity (when cascading).
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    // --- identity ---------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }

    // --- tree -------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // cleanup: also stop the child's actions and scheduled work (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // A reordered child counts as arriving now: it draws after its new equals.
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    Node* getParent() const { return parent_; }
    // In drawing order: by z-order, then by insertion.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // --- running scene ----------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and scheduled work of this node and its subtree.
    virtual void cleanup();

    // --- transforms -------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // --- actions ----------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- scheduling -------------------------------------------------------------------
    // update(dt) every tick while running.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(SchedulerFunc callback, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    // Also the update step.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses / resumes this node's own actions and scheduled work (not its children's).
    // onExit pauses and onEnter resumes; a node outside the running scene that is resumed
    // by hand goes on with its actions and call-backs.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

    // --- drawing ----------------------------------------------------------------------
    // Appends this subtree's draw commands: nothing when invisible; otherwise the
    // children with negative z-order, then draw(), then the other children.
    // parentTransform maps the parent's space to the world; parentOpacity is the parent's
    // displayed opacity.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       std::uint8_t parentOpacity);
    // This node's own commands (children excluded); `transform` maps its space to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& transform,
                      std::uint8_t displayedOpacity);

  protected:
    Node();
    friend struct Creation;
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;
    // Each child retained by hand (addChild / detachChild): the draw order sorts this
    // vector in place and getChildren() hands it out as plain pointers.
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    // Whether this node's own actions and scheduled work are held; set while not running
    // and by pause(), cleared by resume() and onEnter().
    bool paused_ = true;

    // The director's, taken at creation.
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
};

}  // namespace eng
