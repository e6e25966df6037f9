#pragma once
// Test levels written the way the content is: a level source compiled by the level writer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/LevelLoader.h"
#include "tools/LevelWriter.h"

namespace gild::test {

// The chunk of the one level in `source` (a whole "level ... end" block); an empty chunk, and a
// test failure, when the writer refuses it.
inline std::vector<std::uint8_t> compileLevel(const std::string& source) {
    std::vector<tools::LevelChunk> levels;
    std::string error;
    if (!tools::compileLevels(source, levels, error) || levels.size() != 1) {
        ADD_FAILURE() << "level source refused: " << error;
        return {};
    }
    return levels[0].bytes;
}

inline LevelRun regularRun(std::int32_t difficulty = 1) {
    LevelRun run;
    run.difficulty = difficulty;
    return run;
}

inline bool loadChunk(const std::vector<std::uint8_t>& chunk, const LevelRun& run) {
    return loadLevelChunk(run, chunk.data(), static_cast<std::int32_t>(chunk.size()));
}

// The usual legend of the tests' code planes: '#' wall (17), '.' nothing, 'f' floor (1), door
// pieces as the codes themselves.
inline std::string codeLegend() { return "legend code\n# 17\nf 1\nd 32\nD 33\nh 34\nH 35\n"; }

// A level source from rows of the code plane (codeLegend) and, when given, of the object plane;
// the player starts at the bottom-right cell.
inline std::string sourceFromRows(const std::vector<std::string>& code, const std::vector<std::string>& objects = {}) {
    std::string src = "level rows\nplane code\n";
    for (const auto& row : code) src += row + "\n";
    src += codeLegend();
    if (!objects.empty()) {
        src += "plane object\n";
        for (const auto& row : objects) src += row + "\n";
    }
    src += "plane marker\n";
    for (std::size_t r = 0; r < code.size(); ++r)
        src += std::string(code[r].size() - 1, '.') + (r + 1 == code.size() ? "P" : ".") + "\n";
    return src + "legend marker\nP 1\nend\n";
}

}  // namespace gild::test
