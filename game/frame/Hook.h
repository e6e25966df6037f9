#pragma once
// One named upward call: a part of the game that sits higher installs the operation when it
// starts; until it has, calling it stops the program naming the missing operation.

#include <functional>
#include <utility>

#include "runtime/Missing.h"

namespace gild {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : name_(name) {}
    void install(std::function<R(Args...)> operation) { operation_ = std::move(operation); }
    void clear() { operation_ = nullptr; }
    bool installed() const { return static_cast<bool>(operation_); }
    R operator()(Args... args) const {
        if (!operation_) missing(name_);
        return operation_(args...);
    }

private:
    const char* name_;
    std::function<R(Args...)> operation_;
};

}  // namespace gild
