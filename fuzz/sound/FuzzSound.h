#pragma once
// What the sound fuzz targets share: the headless backend, the game statics made once, a small
// database whose content tag 1 needs every sound, and an in-memory "/audio".

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "platform/HeadlessBackend.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::fuzzing {

// In one copy: the sound table opens "/audio" again and again for every input.
inline Ref<ByteArray> byteArray(const std::uint8_t* data, std::size_t size) {
    Ref<ByteArray> out(new ByteArray(static_cast<std::int32_t>(size)));
    if (size > 0) std::memcpy(out->data, data, size);
    return out;
}

struct SoundWorld {
    ce::HeadlessBackend backend;
    std::vector<std::uint8_t> audio;
    tools::DatabaseFiles database;

    SoundWorld() {
        ce::installBackend(&backend);
        std::string source;
        for (int t = 0; t < 7; ++t) source += "table t" + std::to_string(t) + " base\ncolumns 1\n";
        source += "table soundTags base\ncolumns 1\nfill 34 1\n";
        for (int t = 8; t < 17; ++t) source += "table t" + std::to_string(t) + " base\ncolumns 1\n";
        source += "table masks base\ncolumns 5\nrow 0x0000000000\nrow 0x0100000000\n";
        std::vector<tools::DatabaseTable> tables;
        std::string error;
        if (!tools::parseDatabaseSource(source, tables, error) || !tools::writeDatabase(tables, database, error)) __builtin_trap();
        Class::setResourceOpener([this](StringRef name, std::int32_t) -> Ref<InputStream> {
            const std::vector<std::uint8_t>* file = nullptr;
            if (name->view() == u"/audio") file = &audio;
            if (name->view() == u"/dbmeta") file = &database.schema;
            if (name->view() == u"/db") file = &database.base;
            if (name->view() == u"/dbgame") file = &database.game;
            if (file == nullptr) return nullptr;
            return new ByteArrayInputStream(byteArray(file->data(), file->size()));
        });
        initGameStatics();
        initGameClockClass();
        loadDatabase();
        currentContentMask = tagMask(1);
    }
};

inline SoundWorld& soundWorld() {
    static SoundWorld* world = new SoundWorld();
    return *world;
}

// A started player of type P over the input after its first byte, which gives the loop count
// (-(range-1)..range-1).
template <class P>
Ref<P> startedPlayer(const std::uint8_t* data, std::size_t size, int range) {
    soundWorld();
    Ref<P> player(new P(new ByteArrayInputStream(byteArray(data + 1, size - 1))));
    player->setLoopCount(static_cast<std::int8_t>(data[0]) % range);
    player->realize();
    player->start();
    return player;
}

}  // namespace gild::fuzzing
