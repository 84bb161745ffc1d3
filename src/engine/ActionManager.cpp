#include "engine/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace eng {

struct ActionManager::Impl {
    // Counted by hand rather than with RefPtrs: slots are emptied in place during an update
    // and targets are released only once the tables are consistent again (compact()).
    struct Entry {
        Node* target;                  // retained while it has actions
        std::vector<Action*> actions;  // retained; nullptr once removed
        bool paused = false;
        unsigned live = 0;
    };

    std::vector<std::unique_ptr<Entry>> entries;  // in order of the target's first action
    std::unordered_map<const Node*, Entry*> byTarget;
    std::vector<std::size_t> counts;  // actions per entry when the update began
    bool updating = false;
    bool dirty = false;

    Entry* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Empties slot i of the entry: the action is stopped (if still running on the target)
    // and released.
    void removeAt(Entry& e, std::size_t i) {
        Action* action = e.actions[i];
        if (!action) return;
        e.actions[i] = nullptr;
        --e.live;
        dirty = true;
        if (action->getTarget()) action->stop();
        action->release();  // the reference the table took in addAction
    }

    // Drops empty slots and targets without actions. Targets are released last, after
    // the tables are consistent again, since releasing one may destroy nodes that call
    // back into the manager.
    void compact() {
        if (!dirty) return;
        dirty = false;
        std::vector<Node*> toRelease;
        for (auto& e : entries) {
            std::erase(e->actions, nullptr);
            if (e->live == 0) {
                byTarget.erase(e->target);
                toRelease.push_back(e->target);
            }
        }
        std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->live == 0; });
        for (Node* n : toRelease) n->release();
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    Impl& m = *impl_;
    if (!action || !target) return;
    Impl::Entry* e = m.find(target);
    if (!e) {
        auto entry = std::make_unique<Impl::Entry>();
        entry->target = target;
        entry->paused = paused;
        target->retain();  // a target with running actions stays alive until they end
        e = entry.get();
        m.byTarget.emplace(target, e);
        m.entries.push_back(std::move(entry));
    }
    // An action runs once at a time on one target.
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    action->retain();  // the table's reference, dropped in removeAt
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    Impl& m = *impl_;
    const bool wasUpdating = m.updating;
    m.updating = true;
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        Impl::Entry& e = *m.entries[i];
        for (std::size_t j = 0; j < e.actions.size(); ++j) m.removeAt(e, j);
    }
    m.updating = wasUpdating;
    if (!m.updating) m.compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& m = *impl_;
    Impl::Entry* e = m.find(target);
    if (!e) return;
    const bool wasUpdating = m.updating;
    m.updating = true;
    // stop() of one action may remove others; re-read the size each time.
    for (std::size_t j = 0; j < e->actions.size(); ++j) m.removeAt(*e, j);
    m.updating = wasUpdating;
    if (!m.updating) m.compact();
}

void ActionManager::removeAction(Action* action) {
    Impl& m = *impl_;
    if (!action) return;
    Impl::Entry* e = m.find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    m.removeAt(*e, std::size_t(it - e->actions.begin()));
    if (!m.updating) m.compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl& m = *impl_;
    Impl::Entry* e = m.find(target);
    if (!e) return;
    for (std::size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] && e->actions[j]->getTag() == tag) {
            m.removeAt(*e, j);
            break;
        }
    }
    if (!m.updating) m.compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Impl::Entry* e = impl_->find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* e = impl_->find(target);
    return e ? int(e->live) : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Entry* e = impl_->find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Entry* e = impl_->find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Impl::Entry* e = impl_->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    m.updating = true;
    // Targets and actions added during the update take their first step next tick. The
    // counts are taken up front: a call-back may start an action on a target further down
    // the list, which must wait like any other. Slots are only cleared, never erased,
    // until compact(), so the counts stay valid.
    m.counts.clear();
    for (const auto& e : m.entries) m.counts.push_back(e->actions.size());
    for (std::size_t i = 0, n = m.counts.size(); i < n; ++i) {
        Impl::Entry* e = m.entries[i].get();
        if (e->paused || e->live == 0) continue;
        for (std::size_t j = 0, count = m.counts[i]; j < count; ++j) {
            Action* action = e->actions[j];
            if (!action) continue;
            // Held through the step: an action may remove itself (or its target's
            // actions) from inside, e.g. through a call-back.
            const RefPtr<Action> hold(action);
            action->step(dt);
            if (e->actions[j] == action && action->isDone()) m.removeAt(*e, j);
            if (e->paused) break;
        }
    }
    m.updating = false;
    m.compact();
}

}  // namespace eng
