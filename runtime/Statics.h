#pragma once
// Static fields: a counted reference in the program's data that registers its release when it is
// made; the process exit releases them all, last registered first. C++ never destroys the storage
// itself, so a static stays usable (empty) while later exit code runs.

#include <new>
#include <vector>

namespace gild {

class StaticRegistry {
public:
    using Release = void (*)(void* field);

    void add(Release release, void* field) { entries_.push_back({release, field}); }
    // Releases every registered field, newest first, and forgets them.
    void releaseAll();
    std::size_t size() const { return entries_.size(); }

    // The process-wide registry; its releaseAll runs at process exit.
    static StaticRegistry& process();

private:
    struct Entry {
        Release release;
        void* field;
    };
    std::vector<Entry> entries_;
};

// `Static<Ref<T>>` or `Static<WordRef<String>>`: assign and use it as the reference it holds.
template <class R>
class Static {
public:
    explicit Static(StaticRegistry& registry = StaticRegistry::process()) {
        new (storage_) R();
        registry.add([](void* field) { static_cast<Static*>(field)->ref().clear(); }, this);
    }
    Static(const Static&) = delete;

    R& ref() { return *std::launder(reinterpret_cast<R*>(storage_)); }
    const R& ref() const { return *std::launder(reinterpret_cast<const R*>(storage_)); }

    template <class V>
    Static& operator=(V&& value) {
        ref() = std::forward<V>(value);
        return *this;
    }
    auto operator->() const { return ref().get(); }
    auto get() const { return ref().get(); }
    explicit operator bool() const { return static_cast<bool>(ref()); }
    operator const R&() const { return ref(); }

private:
    alignas(R) unsigned char storage_[sizeof(R)];
};

}  // namespace gild
