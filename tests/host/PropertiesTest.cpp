/*
 * Checks how the application object reads its keys and values from gild.cfg, which addresses it
 * hands to the desktop, and in which order it is made and ended. Most tests put a file into the
 * fixture's folder, make an application object and ask it for properties. The object and the hooks
 * of the last test write what happens to them into one log, reached through a global pointer that
 * is set only while a fixture is up. The last test compares that log with the expected order, so
 * the sequence itself is what it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Display.h"
#include "host/AppDirectory.h"
#include "host/MIDlet.h"
#include "host/MIDletEnvironment.h"
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "tests/host/FileStreamFolder.h"

namespace gild {
namespace {

using testing::AppFolderTest;
using testing::text;
using testing::units;

// Plain functions and lambdas without captures have no way to the fixture, so they reach its log
// through this pointer. While it is null, note() drops the event.
std::vector<std::string>* events = nullptr;

void note(const std::string& e) {
    if (events) events->push_back(e);
}

// The application object of these tests.
class TestMidlet : public MIDlet {
public:
    // The MIDlet base is already built when this body runs, so the logged count shows that the
    // properties can be read from the first moment of the derived object.
    TestMidlet() { note("construct, " + std::to_string(propertyCount()) + " properties"); }
    ~TestMidlet() override { note("delete"); }
    void destroyApp(bool unconditional) override { note(unconditional ? "destroyApp(true)" : "destroyApp(false)"); }
    void pauseApp() override { note("pauseApp"); }
    void startApp() override { note("startApp"); }
};

class PropertiesTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        events = &log_;
    }
    void TearDown() override {
        // The pointer is cleared before the base tears down, so an object released from here on
        // cannot write into a log that is about to go.
        events = nullptr;
        AppFolderTest::TearDown();
    }
    // The file has to be there before the object is made: the constructor already asks for the
    // number of properties.
    Ref<MIDlet> withConfig(const std::string& cfg) {
        put("gild.cfg", cfg);
        return new TestMidlet();
    }
    std::vector<std::string> log_;
};

// A key runs up to the next colon, even across a line break, and its value up to the end of the
// line. For "comment\nk: v" this gives the one key "comment\nk". A byte above 0x7F is widened with
// its sign, so 0xE9 becomes the unit 0xFFE9.
TEST_F(PropertiesTest, FileTextGivesKeysAndValues) {
    const struct {
        const char* name;
        std::string file;
        const char16_t* key;
        const char16_t* value;  // null: no such property
    } cases[] = {
        {"CR LF line", "MIDlet-Name: Run\r\n", u"MIDlet-Name", u"Run"},
        {"LF line", "MIDlet-Version:1.2\n", u"MIDlet-Version", u"1.2"},
        {"no line break at the end loses the last byte", "MIDlet-Name: Run", u"MIDlet-Name", u"Ru"},
        {"a colon inside the value", "a:b:c\n", u"a", u"b:c"},
        {"a line without colon joins the next key", "comment\nk: v\n", u"comment\nk", u"v"},
        {"so the plain key is not there", "comment\nk: v\n", u"k", nullptr},
        {"keys are exact", "MIDlet-Name: Run\n", u"midlet-name", nullptr},
        {"the first of two wins", "k: one\nk: two\n", u"k", u"one"},
        {"a colon as the last byte stores nothing", "a: b\nc:", u"c", nullptr},
        {"the entry before it stays", "a: b\nc:", u"a", u"b"},
        {"a key without colon at the end", "a: b\nlonely", u"lonely", nullptr},
        {"an empty value", "e:\r\nf: g\r\n", u"e", u""},
        {"spaces and tabs are trimmed", "  spaced key \t:\t value  \r\n", u"spaced key", u"value"},
        {"high bytes become units from 0xFF80", "k: \xE9x\n", u"k", u"\xFFE9x"},
        {"empty file", "", u"k", nullptr},
    };
    // Each case replaces the same gild.cfg and reads it with a new application object, so no entry
    // carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<MIDlet> app = withConfig(c.file);
        StringRef value = app->getAppProperty(text(c.key));
        if (c.value == nullptr) EXPECT_FALSE(value) << std::string(ce::toUtf8(units(value)));
        else EXPECT_EQ(units(value), c.value);
    }
}

TEST_F(PropertiesTest, AtMostAHundredEntriesAreKept) {
    std::string file;
    // The entries run from k0 to k149. With room for a hundred, k99 is the last one kept and k100
    // the first one dropped, without an error.
    for (int i = 0; i < 150; ++i) file += "k" + std::to_string(i) + ": v" + std::to_string(i) + "\n";
    Ref<MIDlet> app = withConfig(file);
    EXPECT_EQ(app->propertyCount(), 100);
    EXPECT_EQ(units(app->getAppProperty(text(u"k99"))), u"v99");
    EXPECT_FALSE(app->getAppProperty(text(u"k100")));
}

TEST_F(PropertiesTest, NoFileGivesNoProperties) {
    Ref<MIDlet> app = new TestMidlet();
    EXPECT_EQ(app->propertyCount(), 0);
    EXPECT_FALSE(app->getAppProperty(text(u"MIDlet-Name")));
}

TEST_F(PropertiesTest, TheToolsPropertiesFileReadsBackWhole) {
    // Reading loses the last byte of a text that has no closing line break. Both values coming
    // back whole therefore also shows that the writer does not end its text on the last letter of
    // a value.
    put("gild.cfg", tools::writeProperties({{"MIDlet-Name", "Gildmoor Run"}, {"Enable-Cheats", "TRUE"}}));
    Ref<MIDlet> app = new TestMidlet();
    EXPECT_EQ(units(app->getAppProperty(text(u"MIDlet-Name"))), u"Gildmoor Run");
    EXPECT_EQ(units(app->getAppProperty(text(u"Enable-Cheats"))), u"TRUE");
}

TEST_F(PropertiesTest, OnlyWebAddressesReachTheDesktop) {
    ce::HeadlessBackend desktop;
    ce::installBackend(&desktop);
    Ref<MIDlet> app = new TestMidlet();
    const struct {
        const char16_t* url;
        bool opened;
    } cases[] = {
        {u"http://example.com/game", true},
        {u"https://example.com/a?b=c&d=e", true},
        {u"HTTPS://EXAMPLE.COM", true},
        {u"http://", false},
        {u"ftp://example.com", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"http://example.com/a b", false},
        {u"http://example.com/\nrm -rf", false},
        {u"http://example.com/\t", false},
        {u"http://example.com/\x7F", false},
        {u"http://example.com/\x85", false},
        {u" http://example.com", false},
        {u"-http://example.com", false},
        {u"", false},
    };
    // Collects the accepted addresses in the order asked, so the comparison at the end finds a
    // missing, an extra and a reordered one alike.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(ce::toUtf8(c.url));
        // The game runs on whether or not the address was opened.
        EXPECT_TRUE(app->platformRequest(text(c.url)));
        if (c.opened) expected.push_back(ce::toUtf8(c.url));
    }
    // A null address is answered like the others and adds nothing to the list of opened ones.
    EXPECT_TRUE(app->platformRequest(nullptr));
    EXPECT_EQ(desktop.urls(), expected);
    // The backend is a local object, so it has to be taken out of use before it goes out of scope.
    ce::installBackend(nullptr);
}

TEST_F(PropertiesTest, TheApplicationIsMadeAndEndedAroundTheGameClasses) {
    put("gild.cfg", "MIDlet-Name: Gildmoor Run\r\n");
    // The code name is handed over once the classes are ready: the properties file bears it.
    setAppCodeName(nullptr);
    MIDletEnvironment::install({[] { note("initClasses"); }, [] { note("releaseClasses"); },
                                [] { return Ref<MIDlet>(new TestMidlet()); }, [] { return String::fromLiteral(u"gild"); },
                                nullptr});
    setAudioDeviceRelease([] { note("audio device deleted"); });
    // This reference keeps the old display alive until the comparison below. Were it freed, a new
    // display could get the same address and the check would mean nothing.
    Ref<Display> display = Display::getDisplay(nullptr);

    createApplication();
    ASSERT_NE(midletHolder, nullptr);
    EXPECT_EQ(units(application()->getAppProperty(text(u"MIDlet-Name"))), u"Gildmoor Run");
    exitApplication();
    EXPECT_EQ(midletHolder, nullptr);
    EXPECT_FALSE(application());
    // The display went with the application: a new one is made on the next request.
    EXPECT_NE(Display::getDisplay(nullptr).get(), display.get());
    display.clear();
    // The object is told to end while the classes are still there, and is deleted only after their
    // release. No startApp shows up, because making the application does not start it.
    EXPECT_EQ(log_, (std::vector<std::string>{"initClasses", "construct, 1 properties", "destroyApp(true)",
                                              "releaseClasses", "delete", "audio device deleted"}));

    // A game that quit by itself is not asked to destroy itself again.
    log_.clear();
    createApplication();
    // Set by hand to stand for a game that has already ended. The log then lacks destroyApp(true),
    // while the rest of the shut-down stays the same.
    application()->destroyed = 1;
    exitApplication();
    EXPECT_EQ(log_, (std::vector<std::string>{"initClasses", "construct, 1 properties", "releaseClasses", "delete",
                                              "audio device deleted"}));

    // Nothing to end: nothing happens.
    log_.clear();
    exitApplication();
    EXPECT_TRUE(log_.empty());

    // The hooks and the display are global to the process, so they are reset here to keep them out
    // of later tests.
    MIDletEnvironment::install({});
    setAudioDeviceRelease(nullptr);
    Display::releaseSingleton();
}

}  // namespace
}  // namespace gild
