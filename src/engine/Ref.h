#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its
// creator; create() functions hand that reference to the autorelease pool, which drops it
// when the director drains the pool once per frame. Whoever keeps an object retains it.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/Assert.h"

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // An object whose last reference is gone (one being destroyed) is kept no more.
    void retain() {
        ENG_ASSERT(refCount_ > 0);
        ++refCount_;
    }
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the current autorelease pool and returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

  protected:
    Ref() = default;

  private:
    unsigned refCount_ = 1;
};

// Objects whose reference the pool will drop at the next drain.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far; objects autoreleased while draining wait for the
    // next drain.
    void clear();
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Tag for taking over the reference a fresh `new` object starts with.
struct AdoptRef {
    explicit AdoptRef() = default;
};
inline constexpr AdoptRef adoptRef{};

// Owning handle for a field that keeps an engine object alive.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains the object (the caller keeps its own reference).
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    // Takes over the caller's reference (a fresh object's first one) without retaining.
    RefPtr(AdoptRef, T* p) : p_(p) {}
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

  private:
    T* p_ = nullptr;
};

// A new object owned by the handle alone (no autorelease), for fields and locals.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(adoptRef, new T(std::forward<Args>(args)...));
}

// A class whose constructor is not public names this a friend, so that createAutoreleased
// can build it: `friend struct eng::Creation;`.
struct Creation {
    template <class T>
    static T* make() {
        return new T();
    }
};

// Tag for createAutoreleased with an init of another name.
struct InitBy {
    explicit InitBy() = default;
};
inline constexpr InitBy initBy{};

// Allocates, runs `init(T&)` (returning whether it succeeded), and autoreleases; returns
// nullptr when init fails: createAutoreleased<Sprite>(initBy, [&](Sprite& s) {...}).
//
// The contract of every create(): it returns null only where its init can fail, and its
// header says so; callers check exactly those. Most never fail: a missing file, picture,
// frame or font gives an empty object that draws nothing (Sprite, Label, SpriteBatchNode,
// Texture2D, the map's layers), and a node, layer, scene, menu or action without an input
// to refuse always succeeds. The ones that can fail are given nothing to hold (an eased or
// repeated action without its inner action, a menu item without its picture, the game's
// ball without its frame, a backdrop tile without pixels) or read a file that must be there
// (a font's description). A caller checks where what it passes can be missing.
template <class T, class Init>
T* createAutoreleased(InitBy, Init&& init) {
    T* obj = Creation::make<T>();
    if (std::forward<Init>(init)(*obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// The same with T::init(args...).
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return createAutoreleased<T>(initBy,
                                 [&](T& obj) { return obj.init(std::forward<Args>(args)...); });
}

}  // namespace eng
