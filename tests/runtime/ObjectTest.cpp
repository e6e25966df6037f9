/*
 * Checks how counted references, class ids, arrays and registered statics manage the life of
 * runtime objects. The fixture points a file-wide log at its own vector and the helper classes
 * append to it from their destructors, so a test can read both whether and in what order objects
 * were deleted. Raw pointers kept beside the references serve to read counts, which is valid while
 * some reference still holds the object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {
namespace {

// Null outside a running ObjectModel test, so a helper deleted after TearDown records nothing
// instead of touching a vector that is gone.
std::vector<std::string>* deletions = nullptr;

// Object-first class that records its deletion.
class Tracked : public Object {
public:
    explicit Tracked(std::string name) : name_(std::move(name)) {}
    ~Tracked() override {
        if (deletions) deletions->push_back(name_);
    }
    Ref<Tracked> next;

private:
    std::string name_;
};

// Shared-base class with an interface part, as the screens and tasks are laid out.
class Listener : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::GameBase + 1;
    virtual int heard() = 0;
};

class Widget : public virtual Object, public Listener {
public:
    static constexpr ClassId kClassId = classid::GameBase + 2;
    int heard() override { return 7; }
    // Accepts its own id, the id of its interface part and whatever Object accepts; castTo has to
    // answer for the same ids.
    bool isInstance(ClassId id) override { return id == kClassId || id == Listener::kClassId || Object::isInstance(id); }
    void* castTo(ClassId id) override {
        // The result is a bare void*, so each branch first converts to the type the id names: the
        // Listener part may lie at another address than the Widget around it.
        if (id == kClassId) return static_cast<Widget*>(this);
        if (id == Listener::kClassId) return static_cast<Listener*>(this);
        return Object::castTo(id);
    }
    ~Widget() override {
        if (deletions) deletions->push_back("widget");
    }
    int field = 0;
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { deletions = &log; }
    void TearDown() override { deletions = nullptr; }
    std::vector<std::string> log;
};

TEST_F(ObjectModel, HandleSizesAreOneAndTwoWords) {
    static_assert(sizeof(WordRef<String>) == sizeof(void*));
    static_assert(sizeof(Ref<Object>) == 2 * sizeof(void*));
    static_assert(sizeof(Ref<Widget>) == 2 * sizeof(void*));
}

TEST_F(ObjectModel, CountFollowsReferences) {
    auto* t = new Tracked("a");
    EXPECT_EQ(t->referenceCount(), 0);
    {
        Ref<Tracked> r(t);
        EXPECT_EQ(t->referenceCount(), 1);
        Ref<Tracked> copy = r;
        EXPECT_EQ(t->referenceCount(), 2);
        copy = r;  // the target it already holds
        EXPECT_EQ(t->referenceCount(), 2);
    }
    // Both references end at the brace above, taking the count from 2 to 0, and the deletion is
    // logged once.
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(ObjectModel, AssignCountsNewTargetBeforeReleasingOld) {
    Ref<Tracked> head(new Tracked("head"));
    // Releasing the old target first would delete head, and its next reference with it, leaving
    // the assignment below with a dead tail.
    head->next = new Tracked("tail");
    head = head->next;  // the tail is held only by the head being replaced
    ASSERT_TRUE(head);
    EXPECT_EQ(log, std::vector<std::string>{"head"});
    EXPECT_EQ(head->referenceCount(), 1);
}

TEST_F(ObjectModel, ReferenceReadsNullBeforeDeleteRuns) {
    // These are static because a struct defined inside a function cannot use that function's
    // automatic variables.
    static Ref<Tracked>* watched = nullptr;
    static bool wasNull = false;
    struct Probe : Tracked {
        Probe() : Tracked("probe") {}
        ~Probe() override { wasNull = watched->get() == nullptr; }
    };
    auto r = std::make_unique<Ref<Tracked>>(new Probe());
    watched = r.get();
    // The reference must become null before the count is dropped, since the destructor looks back
    // at it through watched while this call is still running.
    r->clear();
    watched = nullptr;
    EXPECT_TRUE(wasNull);
}

TEST_F(ObjectModel, SharedBaseCountIsFoundThroughEveryPart) {
    // The virtual base gives the Widget a single Object part, so references of three different
    // types share one count.
    auto* w = new Widget();
    Ref<Widget> whole(w);
    Ref<Listener> part(static_cast<Listener*>(w));
    Ref<Object> plain(static_cast<Object*>(w));
    EXPECT_EQ(w->referenceCount(), 3);
    EXPECT_EQ(part->heard(), 7);
    // A static_cast cannot go down from a virtual base, so the way back to the derived type is
    // through the class id.
    EXPECT_EQ(castTo<Widget>(plain.get()), w);
    EXPECT_EQ(castTo<Listener>(plain.get()), static_cast<Listener*>(w));
    EXPECT_EQ(castTo<String>(plain.get()), nullptr);
    whole.clear();
    plain.clear();
    EXPECT_TRUE(log.empty());
    // The last reference is typed as the interface part, yet releasing it must run the Widget
    // destructor.
    part.clear();
    EXPECT_EQ(log, std::vector<std::string>{"widget"});
}

TEST_F(ObjectModel, RootOperations) {
    Ref<Object> a(new Tracked("a"));
    Ref<Object> b(new Tracked("b"));
    EXPECT_TRUE(a->equals(a));
    EXPECT_FALSE(a->equals(b));
    EXPECT_FALSE(a->equals(nullptr));
    EXPECT_TRUE(a->isInstance(classid::Object));
    EXPECT_FALSE(a->isInstance(classid::String));
    EXPECT_EQ(a->castTo(classid::Object), a.get());
    EXPECT_EQ(a->castTo(classid::String), nullptr);
    // The hash is the number toString prints.
    auto decimal = [](std::int32_t n) {
        std::u16string digits;
        for (char c : std::to_string(n)) digits.push_back(static_cast<char16_t>(c));
        return digits;
    };
    EXPECT_EQ(a->toString()->view(), decimal(a->hashCode()));
    // A String keeps Object's toString: its address, not its text's hash.
    StringRef s = String::fromLiteral(u"ab");
    // Keeps the low 32 bits of the Object part's address, so on a 64-bit platform 0x100000010
    // becomes 16.
    auto address = static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(static_cast<Object*>(s.get()))));
    EXPECT_EQ(s->toString()->view(), decimal(address));
}

TEST_F(ObjectModel, ArgumentsAreReleasedOnEveryPath) {
    auto* t = new Tracked("arg");
    Ref<Tracked> held(t);
    // The argument is taken by value, so held and arg together make 2; either return destroys arg
    // and gives its count back.
    auto callee = [](Ref<Tracked> arg, bool early) -> int {
        if (early) return 0;
        return arg->referenceCount();
    };
    EXPECT_EQ(callee(held, false), 2);
    EXPECT_EQ(t->referenceCount(), 1);
    callee(held, true);
    EXPECT_EQ(t->referenceCount(), 1);
}

TEST_F(ObjectModel, ArraysStartEmptyAndReleaseInIndexOrder) {
    Ref<IntArray> ints(new IntArray(5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*ints)[i], 0);
    // A negative length is stored as given, but no element block goes with it.
    Ref<ByteArray> none(new ByteArray(-3));
    EXPECT_EQ(none->length, -3);
    EXPECT_EQ(none->data, nullptr);

    Ref<Tracked> shared(new Tracked("shared"));
    {
        Ref<RefArray<Tracked>> refs(new RefArray<Tracked>(3));
        EXPECT_FALSE((*refs)[0]);
        (*refs)[0] = new Tracked("0");
        (*refs)[1] = shared;
        (*refs)[2] = new Tracked("2");
        Ref<WordRefArray> strings(new WordRefArray(4));
        EXPECT_FALSE((*strings)[3]);
    }
    // Slot 1 shares an object that outlives the array, so the log shows just slots 0 and 2, and
    // shared is back to one reference.
    EXPECT_EQ(log, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(shared->referenceCount(), 1);
}

TEST_F(ObjectModel, StaticsReleaseNewestFirst) {
    StaticRegistry registry;
    Static<Ref<Tracked>> first(registry);
    Static<Ref<Tracked>> second(registry);
    // Construction and assignment both go first, then second; the release has to run the other way
    // round.
    first = new Tracked("first");
    second = new Tracked("second");
    registry.releaseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(first);
    first = new Tracked("again");  // still usable after its release
    // Drops the target that was assigned after releaseAll had already run.
    first.ref().clear();
}

}  // namespace
}  // namespace gild
