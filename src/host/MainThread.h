#pragma once
// Getting work onto the game's main thread. Every listener of the game runs there, but a
// host may report a button press or a reward from a thread of its own; such reports wait
// in a queue until the main thread drains it (the director does, at every tick after that
// tick's input, whether or not it is paused; see bindMainThread).
//
// Until a main thread is bound, every thread counts as the main thread.

#include <cstddef>
#include <functional>

namespace host {

// Makes the calling thread the main thread, and has the director drain the queue at the
// start of every tick (paused or not).
void bindMainThread();
// Forgets the binding (tests).
void unbindMainThread();
bool isMainThread();

// Runs the work now when called on the main thread, else queues it for drainMainThread.
void runOnMainThread(std::function<void()> work);
// Always queues, even on the main thread: for answers that must not arrive inside the call
// that asked for them.
void postToMainThread(std::function<void()> work);
// Runs everything queued so far, in order; work queued meanwhile waits for the next drain.
// Does nothing when called off the main thread.
void drainMainThread();
// Work waiting for a drain.
std::size_t pendingMainThreadWork();

}  // namespace host
