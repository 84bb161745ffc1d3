#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its
// creator; create() functions hand that reference to the autorelease pool, which drops it
// when the director drains the pool once per frame. Whoever keeps an object retains it.

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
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

// Owning handle for a field that keeps an engine object alive.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains the object (the caller keeps its own reference).
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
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

// Allocates, runs init(args...), and autoreleases; returns nullptr when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace eng
