/*
 * Checks the Display singleton and its hold on the current screen, mostly by pointer identity and
 * reference counts. The fixture releases the singleton before and after a test, so that no screen
 * or display carries over from one to the next.
 */
#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "graphics/Display.h"

namespace gild {
namespace {

class PlainCanvas : public Canvas {};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Display::releaseSingleton(); }
    void TearDown() override { Display::releaseSingleton(); }
};

TEST_F(DisplayTest, OneDisplayUntilReleased) {
    Ref<Display> first = Display::getDisplay(nullptr);
    Ref<Display> second = Display::getDisplay(nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());

    Display::releaseSingleton();
    // The old one lives on only through the references still held.
    EXPECT_EQ(first->referenceCount(), 2);
    Ref<Display> fresh = Display::getDisplay(nullptr);
    EXPECT_NE(fresh.get(), first.get());
}

TEST_F(DisplayTest, CurrentScreenChangesOnlyToAScreen) {
    Ref<Display> display = Display::getDisplay(nullptr);
    EXPECT_FALSE(display->getCurrent());

    Ref<Displayable> a = new PlainCanvas();
    Ref<Displayable> b = new PlainCanvas();
    display->setCurrent(a);
    EXPECT_EQ(display->getCurrent().get(), a.get());
    // Null is ignored: the screen set before stays current.
    display->setCurrent(nullptr);
    EXPECT_EQ(display->getCurrent().get(), a.get());
    display->setCurrent(b);
    EXPECT_EQ(display->getCurrent().get(), b.get());
    EXPECT_EQ(a->referenceCount(), 1);  // the display let go of the old screen
}

TEST_F(DisplayTest, ReleasingTheDisplayLetsGoOfTheCurrentScreen) {
    Ref<Displayable> screen = new PlainCanvas();
    Display::getDisplay(nullptr)->setCurrent(screen);
    // One reference is the local, the other the display's. The display outlives the temporary Ref
    // because the singleton holds it.
    EXPECT_EQ(screen->referenceCount(), 2);
    Display::releaseSingleton();
    EXPECT_EQ(screen->referenceCount(), 1);
}

}  // namespace
}  // namespace gild
