/*
 * Declares actions whose effect lies entirely in update, with factories that take either a
 * function object or an object and its member function. The member form is wrapped in a lambda, so
 * both end up in the same stored callback.
 */
#pragma once
// Actions that do their work at once: hiding and call-backs.

#include <functional>

#include "engine/Action.h"

namespace eng {

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> callback);
    template <class T>
    static CallFunc* create(T* object, void (T::*method)()) {
        // The object is captured as a plain pointer and not retained: it must outlive this
        // action's last call and those of its clones.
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
