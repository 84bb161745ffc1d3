#pragma once
// Named custom events and input delivery. Custom events carry an opaque user-data
// pointer; listeners with a fixed priority run lower numbers first, equal priorities in
// the order they were added. Listeners may be added or removed from inside a dispatch.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class EventCustom {
  public:
    EventCustom(std::string name, void* userData) : name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

  private:
    std::string name_;
    void* userData_;
};

using ListenerId = std::uint64_t;

class EventDispatcher {
  public:
    using CustomCallback = std::function<void(EventCustom*)>;

    // The process-wide dispatcher; the director hands out the same one.
    static EventDispatcher& getInstance();

    // Returns an id for removeEventListener; never 0.
    ListenerId addCustomEventListener(const std::string& name, CustomCallback callback,
                                      int fixedPriority = 1);
    void removeEventListener(ListenerId id);
    void removeCustomEventListeners(const std::string& name);
    void removeAllCustomEventListeners();
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    std::size_t customListenerCount(const std::string& name) const;

  private:
    struct CustomListener {
        ListenerId id;
        std::string name;
        int priority;
        CustomCallback callback;
        bool removed = false;
    };
    void compact();

    std::vector<CustomListener> custom_;
    ListenerId nextId_ = 1;
    int dispatchDepth_ = 0;
};

}  // namespace eng
