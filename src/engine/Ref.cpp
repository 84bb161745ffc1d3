/*
 * Deletes objects at their last release, including releases the pool defers.
 */
#include "engine/Ref.h"

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    ENG_ASSERT(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    // Swapped out first because a release can run destructors that add to objects_ mid-loop.
    draining.swap(objects_);
    for (Ref* obj : draining) obj->release();
}

}  // namespace eng
