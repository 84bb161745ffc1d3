#include "engine/EventDispatcher.h"

#include <algorithm>

namespace eng {

EventDispatcher& EventDispatcher::getInstance() {
    static EventDispatcher instance;
    return instance;
}

ListenerId EventDispatcher::addCustomEventListener(const std::string& name, CustomCallback callback,
                                                   int fixedPriority) {
    ListenerId id = nextId_++;
    // Keep the list sorted by priority, stable by insertion: insert after the last
    // listener whose priority is not greater.
    auto pos = std::upper_bound(custom_.begin(), custom_.end(), fixedPriority,
                                [](int p, const CustomListener& l) { return p < l.priority; });
    custom_.insert(pos, CustomListener{id, name, fixedPriority, std::move(callback)});
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& l : custom_)
        if (l.id == id) l.removed = true;
    compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (auto& l : custom_)
        if (l.name == name) l.removed = true;
    compact();
}

void EventDispatcher::removeAllCustomEventListeners() {
    for (auto& l : custom_) l.removed = true;
    compact();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom event(name, userData);
    // Listeners added during this dispatch are not called by it; ids are increasing, so
    // remembering the highest id at the start tells them apart.
    ListenerId lastAtStart = nextId_ - 1;
    ++dispatchDepth_;
    for (std::size_t i = 0; i < custom_.size(); ++i) {
        if (custom_[i].removed || custom_[i].id > lastAtStart || custom_[i].name != name) continue;
        // Copy: the callback may add listeners, which can move the vector.
        CustomCallback cb = custom_[i].callback;
        ListenerId id = custom_[i].id;
        cb(&event);
        // An insertion before i shifts the list; find our place again.
        if (i >= custom_.size() || custom_[i].id != id) {
            auto it = std::find_if(custom_.begin(), custom_.end(),
                                   [id](const CustomListener& l) { return l.id == id; });
            i = static_cast<std::size_t>(it - custom_.begin());
        }
    }
    --dispatchDepth_;
    compact();
}

std::size_t EventDispatcher::customListenerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(custom_.begin(), custom_.end(),
                      [&](const CustomListener& l) { return !l.removed && l.name == name; }));
}

void EventDispatcher::compact() {
    if (dispatchDepth_ > 0) return;
    std::erase_if(custom_, [](const CustomListener& l) { return l.removed; });
}

}  // namespace eng
