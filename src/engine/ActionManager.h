#pragma once
// Runs the actions of every target once per tick. Actions of a paused target keep their
// place and go on when it is resumed. A target that leaves the tree is only paused, so a
// detached sprite resumed by hand keeps animating.

#include <memory>

#include "engine/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
  public:
    ActionManager();
    ~ActionManager() override;

    // Retains the action and starts it on the target at once.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by dt; finished actions are removed
    // (their stop() runs first). Safe against actions added or removed during the step.
    void update(float dt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
