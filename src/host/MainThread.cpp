/*
 * Carries closures from other threads to one bound thread through a single mutex-guarded queue.
 * Binding records the calling thread's id and installs the drain as the director's tick hook; from
 * then on runOnMainThread either calls the work at once or queues it. The two deliver functions
 * use that route to turn host reports into custom events.
 */
#include "host/MainThread.h"

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "host/HostEvents.h"

namespace host {

namespace {

struct Queue {
    std::mutex mutex;
    std::optional<std::thread::id> main;
    std::vector<std::function<void()>> work;
};

Queue& queue() {
    static Queue* q = new Queue;  // never destroyed: host threads may report during exit
    return *q;
}

}  // namespace

void bindMainThread() {
    {
        std::lock_guard lock(queue().mutex);
        queue().main = std::this_thread::get_id();
    }
    // Every tick then delivers what other threads handed over, paused or not.
    eng::Director::getInstance()->setTickHook(&drainMainThread);
}

// Only the thread id is cleared: queued work stays, and the tick hook stays installed.
void unbindMainThread() {
    std::lock_guard lock(queue().mutex);
    queue().main.reset();
}

bool isMainThread() {
    std::lock_guard lock(queue().mutex);
    return !queue().main || *queue().main == std::this_thread::get_id();
}

void runOnMainThread(std::function<void()> work) {
    if (isMainThread()) {
        work();
    } else {
        postToMainThread(std::move(work));
    }
}

void postToMainThread(std::function<void()> work) {
    std::lock_guard lock(queue().mutex);
    queue().work.push_back(std::move(work));
}

void drainMainThread() {
    if (!isMainThread()) return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queue().mutex);
        // Swapping keeps the lock short and lets the batch run unlocked. Work that posts again or
        // asks isMainThread takes this same non-recursive mutex, so running it under the lock
        // would deadlock.
        batch.swap(queue().work);
    }
    for (auto& w : batch) w();
}

std::size_t pendingMainThreadWork() {
    std::lock_guard lock(queue().mutex);
    return queue().work.size();
}

void deliverAlertAnswer(std::int32_t code) {
    runOnMainThread([code] {
        // Listeners get a pointer to this local, valid only until the dispatch returns.
        std::int32_t answer = code;
        eng::EventDispatcher::getInstance().dispatchCustomEvent(kAlertViewNotification, &answer);
    });
}

void deliverReward(std::int32_t amount) {
    runOnMainThread([amount] {
        std::int32_t stars = amount;
        eng::EventDispatcher::getInstance().dispatchCustomEvent(kRewardNotification, &stars);
    });
}

}  // namespace host
