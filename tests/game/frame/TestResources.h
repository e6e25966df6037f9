#pragma once
// Resources for the game frame's tests: an in-memory pack that the resource reads open through
// Class, and the game's statics made fresh for each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

using Bytes = std::vector<std::uint8_t>;

// A resource name from plain ASCII text.
inline StringRef str(const std::string& s) { return fromUnits(std::u16string(s.begin(), s.end())); }

// Reads as a file of the real pack does: a single byte comes back signed (0xFF as -1, like the
// end) and a block read at the end gives 0.
class FileLikeStream : public ByteArrayInputStream {
public:
    using ByteArrayInputStream::ByteArrayInputStream;
    using InputStream::read;
    std::int32_t read() override {
        std::int32_t b = ByteArrayInputStream::read();
        return b < 0 ? -1 : static_cast<std::int8_t>(b);
    }
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
        std::int32_t n = ByteArrayInputStream::read(std::move(b), off, len);
        return n < 0 ? 0 : n;
    }
};

// Resources by their full name ("/dbmeta"); a name not in the map is missing.
class FakePack {
public:
    FakePack() {
        Class::setResourceOpener([this](StringRef name, std::int32_t) -> Ref<InputStream> {
            ++opens;
            auto found = files.find(text(name));
            if (found == files.end()) return nullptr;
            if (fileLike) return new FileLikeStream(bytes(found->second));
            return new ByteArrayInputStream(bytes(found->second));
        });
    }
    ~FakePack() { Class::setResourceOpener(nullptr); }

    // "/dbmeta", "/db" and "/dbgame" from the database writer's description language.
    void putDatabase(const std::string& source) {
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles written;
        std::string error;
        ASSERT_TRUE(tools::parseDatabaseSource(source, tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, written, error)) << error;
        files["/dbmeta"] = written.schema;
        files["/db"] = written.base;
        files["/dbgame"] = written.game;
    }

    std::map<std::string, Bytes> files;
    bool fileLike = false;
    int opens = 0;
};

// Every test starts from freshly made statics and leaves them released.
class GameStaticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        initGameStatics();
        initGameClockClass();
    }
    void TearDown() override {
        releaseGameClockClass();
        releaseGameStatics();
    }
};

}  // namespace gild::test
