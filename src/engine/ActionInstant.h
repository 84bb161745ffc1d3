#pragma once
// Actions that do their work at once: visibility, placement, call-backs, removal.

#include <functional>

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

  private:
    Vec2 position_;
};

// Removes the target from its parent (with cleanup unless told otherwise, which also
// stops the action that contains this one).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;

  private:
    bool cleanup_ = true;
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> callback);
    template <class T>
    static CallFunc* create(T* object, void (T::*method)()) {
        return create([object, method] { (object->*method)(); });
    }
    bool init(std::function<void()> callback);
    void update(float t) override;
    CallFunc* clone() const override;

  private:
    std::function<void()> callback_;
};

// The call-back receives the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    template <class T>
    static CallFuncN* create(T* object, void (T::*method)(Node*)) {
        return create([object, method](Node* node) { (object->*method)(node); });
    }
    bool init(std::function<void(Node*)> callback);
    void update(float t) override;
    CallFuncN* clone() const override;

  private:
    std::function<void(Node*)> callback_;
};

}  // namespace eng
