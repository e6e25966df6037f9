#include "runtime/Object.h"

#include <cstdint>
#include <cstdlib>

#include "runtime/Integer.h"
#include "runtime/String.h"

namespace gild {

void* Object::operator new(std::size_t size) noexcept { return std::calloc(1, size); }

void Object::operator delete(void* block) noexcept { std::free(block); }

Object::~Object() = default;

bool Object::equals(Ref<Object> other) { return other.get() == this; }

bool Object::isInstance(ClassId id) { return id == classid::Object; }

// The address of the Object part, cut to 32 bits as the device's pointers were.
static std::int32_t addressNumber(Object* part) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(part)));
}

// Always the address, even for a class with a hash of its own (a String's toString stays this one).
WordRef<String> Object::toString() { return Integer::toString(Object::hashCode()); }

std::int32_t Object::hashCode() { return addressNumber(static_cast<Object*>(castTo(classid::Object))); }

void* Object::castTo(ClassId id) { return id == classid::Object ? this : nullptr; }

}  // namespace gild
