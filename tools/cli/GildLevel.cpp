// gild-level: the level writer's command line.
//   gild-level build <source> <pack entry>   compiles a level source into a "/levelsN" entry
//   gild-level dump <source or pack entry>    prints each level's decoded cell words and objects
//   gild-level numbers <source>               saves the levels' numbering beside the source
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/LevelLoader.h"
#include "game/play/ObjectTable.h"
#include "game/play/TileMap.h"
#include "tools/LevelWriter.h"

namespace {

using gild::tools::Bytes;
using gild::tools::LevelChunk;
using gild::tools::readLevels;

// Loads one chunk with the game's own loader and prints what the loader left behind. The local run
// only feeds that call; cells, marks, lights and objects are read back through the shared map and
// object tables, so a level has to be printed before the next one is loaded.
void dump(const LevelChunk& level) {
    using namespace gild;
    LevelRun run;
    run.difficulty = 3;
    std::printf("level %s\n", level.name.c_str());
    // A level that fails to load ends only its own listing: main goes on to the next one and still
    // returns 0.
    if (!loadLevelChunk(run, level.bytes.data(), static_cast<std::int32_t>(level.bytes.size()))) {
        std::printf("  not loadable: %s\n", lastLevelError());
        return;
    }
    std::printf("  %d x %d cells\n", mapWidth(), mapHeight());
    for (std::int32_t r = 0; r < mapHeight(); ++r) {
        for (std::int32_t c = 0; c < mapWidth(); ++c) {
            // Cells whose word is 0 are left out, along with any mark or light they may carry.
            std::int32_t w = cellAt(c, r);
            if (w == 0) continue;
            CellFields f = unpackCell(w);
            // %X takes an unsigned argument, and the cast keeps all 32 bits: a word of -1 prints
            // as FFFFFFFF.
            std::printf("  %3d,%-3d %08X kind %d tile %2d sub %2d variant %2d class %d number %3d blocking %d shape %d",
                        c, r, static_cast<unsigned>(w), f.kind, f.tileType, f.subType, f.variant, f.collisionClass,
                        f.objectNumber, f.blocking, f.edgeShape);
            if (cellMarkAt(c, r) != 0) std::printf(" mark %d", cellMarkAt(c, r));
            if (lightAt(c, r) != 0) std::printf(" light %d", lightAt(c, r));
            std::printf("\n");
        }
    }
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) == kFreeSlot) continue;
        std::printf("  object %3d type %2d at %d,%d\n", s, objectType(s), (*objectX.get())[s], (*objectY.get())[s]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    // argc counts the program's name and the mode too, so build's two paths make 4 and the single
    // path of the others makes 3. Bad usage returns 2, a failed job returns 1.
    if (!((mode == "build" && argc == 4) || (mode == "dump" && argc == 3) || (mode == "numbers" && argc == 3))) {
        std::fprintf(stderr, "usage: gild-level build <source> <entry> | dump <source or entry> | numbers <source>\n");
        return 2;
    }
    std::string error;
    if (mode == "build") {
        Bytes out;
        if (!gild::tools::buildLevelsEntry(argv[2], out, error) || !gild::tools::writeFile(argv[3], out)) {
            // writeFile is given no error string, so when only the write failed error is still
            // empty and the fixed text is printed.
            std::fprintf(stderr, "gild-level: %s\n", error.empty() ? "cannot write the entry" : error.c_str());
            return 1;
        }
        return 0;
    }
    std::vector<LevelChunk> levels;
    if (!readLevels(argv[2], levels, error)) {
        std::fprintf(stderr, "gild-level: %s\n", error.c_str());
        return 1;
    }
    if (mode == "numbers") {
        std::ofstream out(std::string(argv[2]) + ".numbers", std::ios::binary);
        out << gild::tools::numberingFile(levels);
        return out ? 0 : 1;
    }
    // Fresh statics: nothing is collected yet, so every collectable shows its number.
    gild::initGameStatics();
    gild::initGameClockClass();
    for (const LevelChunk& level : levels) dump(level);
    return 0;
}
