/*
 * Builds small content folders in a fresh temporary directory, runs buildDemo on them and compares
 * the results with a pack put together by ResourcePackWriter or with literal text. A builder test
 * writes its inputs with put(), builds into root_/demo and only then reads back through out(). The
 * last test leaves the folders aside and looks up content kinds by name.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tools/ContentKinds.h"
#include "tools/DemoBuilder.h"

namespace gild::tools {
namespace {

namespace fs = std::filesystem;

class DemoBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gild-tools-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs this writable string; afterwards
        // pattern holds the real directory name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        content_ = root_ / "content";
        fs::create_directories(content_ / "res" / "sub");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // clean-up cannot fail a test.
        fs::remove_all(root_, ec);
    }
    // The ASSERT returns from this helper only: after a failed write the test is marked failed but
    // runs on.
    void put(const fs::path& p, const std::string& s) { ASSERT_TRUE(writeFile(content_ / p, Bytes(s.begin(), s.end()))); }
    Bytes out(const std::string& name) {
        Bytes b;
        EXPECT_TRUE(readFile(root_ / "demo" / name, b));
        return b;
    }

    fs::path root_;
    fs::path content_;
};

Bytes expectedPack(const std::vector<std::pair<std::string, std::string>>& entries) {
    ResourcePackWriter pack;
    for (const auto& [name, data] : entries) pack.add(name, Bytes(data.begin(), data.end()));
    return pack.bytes();
}

TEST_F(DemoBuilderTest, TheListNamesEveryEntry) {
    put("gild.cfg", "MIDlet-Name: Gildmoor Run\nMIDlet-Version: 1.0\n");
    put("res/a.txt", "alpha");
    put("res/sub/b.bin", "beta");
    // Covers a comment, a blank line, a run of spaces and a leading slash, which the entry name
    // loses: /first is packed as first.
    put("pack.txt", "# kind name source\n\nraw /first res/sub/b.bin\nraw second   res/a.txt\n");
    std::string error;
    ASSERT_TRUE(buildDemo(content_, root_ / "demo", error)) << error;
    EXPECT_EQ(out("gild.res"), expectedPack({{"first", "beta"}, {"second", "alpha"}}));
    Bytes cfg = out("gild.cfg");
    EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "MIDlet-Name: Gildmoor Run\r\nMIDlet-Version: 1.0\r\n");
}

TEST_F(DemoBuilderTest, WithoutAListTheResourceFolderIsWalked) {
    put("gild.cfg", "MIDlet-Name: Gildmoor Run\n");
    put("res/z.txt", "zed");
    put("res/sub/b.bin", "beta");
    std::string error;
    ASSERT_TRUE(buildDemo(content_, root_ / "demo", error)) << error;
    EXPECT_EQ(out("gild.res"), expectedPack({{"sub/b.bin", "beta"}, {"z.txt", "zed"}}));
}

TEST_F(DemoBuilderTest, BadListsAreReportedWithTheirLine) {
    put("gild.cfg", "MIDlet-Name: Gildmoor Run\n");
    put("res/a.txt", "alpha");
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"raw a res/a.txt\nnosuchkind b res/a.txt\n", "pack.txt:2: unknown kind nosuchkind"},
        {"raw a\n", "pack.txt:1: expected <kind> <entry name> <source file>"},
        {"raw a res/a.txt extra\n", "pack.txt:1: expected <kind> <entry name> <source file>"},
        {"raw a res/missing.txt\n", "pack.txt:1: cannot read"},
        {"raw a res/a.txt\n# b\nraw a res/a.txt\n", "pack.txt:3: entry a given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        put("pack.txt", c.list);
        std::string error;
        EXPECT_FALSE(buildDemo(content_, root_ / "demo", error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // A missing list alone is no error, as the folder is then walked; the missing gild.cfg has to
    // make this build fail.
    fs::remove(content_ / "pack.txt");
    fs::remove(content_ / "gild.cfg");
    std::string error;
    EXPECT_FALSE(buildDemo(content_, root_ / "demo", error));
}

TEST_F(DemoBuilderTest, EveryKindIsFoundByItsName) {
    // Compares addresses, so two kinds sharing one name would fail here.
    for (const ContentKind& kind : contentKinds()) EXPECT_EQ(findContentKind(kind.name), &kind);
    EXPECT_EQ(findContentKind("no such kind"), nullptr);
}

}  // namespace
}  // namespace gild::tools
