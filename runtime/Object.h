#pragma once
// The object model every class of the game is written in: counted objects with a table of
// operations, the two counted handles `WordRef` and `Ref`, and class ids for isInstance/castTo.
//
// Two layouts, both plain C++:
//  - object first: `class X : public Object` — the object starts with its Object part and the one
//    virtual table carries the six root operations followed by X's own;
//  - shared base at the end: `class X : public virtual Object` — X's primary table holds only its
//    own operations and the compiler's virtual-base offset plays the base-offset table that leads
//    every part of the object (interfaces included) to the one Object part holding the count.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace gild {

using ClassId = std::int32_t;

namespace classid {
inline constexpr ClassId Object = 1;
inline constexpr ClassId String = 2;
inline constexpr ClassId Graphics = 3;
inline constexpr ClassId PlayerListener = 4;
// The game's own classes and interfaces count up from here.
inline constexpr ClassId GameBase = 0x70000000;
}  // namespace classid

class String;
template <class T> class Ref;
template <class T> class WordRef;

class Object {
public:
    // Every object comes zero-filled from the heap; a refused block yields no object at all
    // (a noexcept allocator returning null makes the new-expression yield null).
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The six root operations, in table order.
    virtual ~Object();                          // delete
    virtual bool equals(Ref<Object> other);     // identity
    virtual bool isInstance(ClassId id);        // id 1 only
    virtual WordRef<String> toString();         // decimal address of the Object part
    virtual std::int32_t hashCode();            // the same number
    virtual void* castTo(ClassId id);           // the Object part for id 1, else null

    std::int32_t referenceCount() const { return count_; }

    void countUp() {
        assert(count_ >= 0 && "counting up a dead object");
        ++count_;
    }
    // True when this was the last reference: the caller then deletes the object.
    bool countDown() {
        assert(count_ > 0 && "reference count underflow");
        return --count_ == 0;
    }

private:
    std::int32_t count_ = 0;
};

// The pointer to the Object part of any counted class: a plain cast for the object-first layout,
// a step through the virtual-base offset for the shared-base layout.
template <class T>
inline Object* objectPart(T* target) {
    return static_cast<Object*>(target);
}

namespace detail {
// The one place where a handle lets go of its target: the handle reads null before the delete runs.
template <class T>
inline void releaseHandle(T*& handle) {
    if (handle == nullptr) return;
    Object* part = objectPart(handle);
    if (part->countDown()) {
        handle = nullptr;
        delete part;
    }
}

template <class T>
inline void countUp(T* target) {
    if (target != nullptr) objectPart(target)->countUp();
}
}  // namespace detail

// What both handles share: the target pointer and the counting rules, written once.
template <class T>
class Handle {
public:
    void clear() {
        detail::releaseHandle(target_);
        target_ = nullptr;
    }

    T* get() const { return target_; }
    T* operator->() const {
        assert(target_ != nullptr);
        return target_;
    }
    T& operator*() const { return *target_; }
    explicit operator bool() const { return target_ != nullptr; }
    bool empty() const { return target_ == nullptr; }

protected:
    Handle() noexcept = default;
    // Takes a just-made object (or any live one) and counts it.
    explicit Handle(T* target) noexcept : target_(target) { detail::countUp(target_); }
    ~Handle() { detail::releaseHandle(target_); }

    // The new target is counted before the old one goes, so a target held only by the old one survives.
    void assign(T* target) {
        if (target == target_) return;
        detail::countUp(target);
        detail::releaseHandle(target_);
        target_ = target;
    }
    void takeOver(Handle& other) {
        if (this == &other) return;
        assign(other.target_);
        other.clear();
    }
    T* steal() noexcept { return std::exchange(target_, nullptr); }

    T* target_ = nullptr;
};

// One-word counted reference to an object-first class; it is how every String travels.
template <class T>
class WordRef : public Handle<T> {
public:
    WordRef() noexcept = default;
    WordRef(std::nullptr_t) noexcept {}
    WordRef(T* target) noexcept : Handle<T>(target) {}
    WordRef(const WordRef& other) noexcept : Handle<T>(other.get()) {}
    WordRef(WordRef&& other) noexcept { this->target_ = other.steal(); }

    WordRef& operator=(const WordRef& other) {
        this->assign(other.get());
        return *this;
    }
    WordRef& operator=(WordRef&& other) {
        this->takeOver(other);
        return *this;
    }
    WordRef& operator=(T* target) {
        this->assign(target);
        return *this;
    }
};

// Two-word counted reference: its own one-operation table (the deleting destructor) and the
// target. The pointer kind — where the count is found — follows from T's layout at compile time.
template <class T>
class Ref : public Handle<T> {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* target) noexcept : Handle<T>(target) {}
    Ref(const Ref& other) noexcept : Handle<T>(other.get()) {}
    Ref(Ref&& other) noexcept { this->target_ = other.steal(); }
    // Take-over from a reference to a derived class.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : Handle<T>(static_cast<T*>(other.get())) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other) noexcept : Handle<T>(static_cast<T*>(other.get())) {
        other.clear();
    }
    virtual ~Ref() = default;

    Ref& operator=(const Ref& other) {
        this->assign(other.get());
        return *this;
    }
    Ref& operator=(Ref&& other) {
        this->takeOver(other);
        return *this;
    }
    Ref& operator=(T* target) {
        this->assign(target);
        return *this;
    }
};

// A downcast is a castTo on the Object part: null when the object is not of that class.
// T names its id as `T::kClassId`.
template <class T>
inline T* castTo(Object* object) {
    if (object == nullptr) return nullptr;
    return static_cast<T*>(object->castTo(T::kClassId));
}

// Slots that a class fills without real work share this one routine.
template <class A>
inline A return_argument(A argument) {
    return argument;
}

}  // namespace gild
