#pragma once
// A level in memory for the rules' tests: the game statics made afresh, the pieces above the frame
// replaced by recorders,
// a map drawn from rows of characters, and keys held by game action.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/play/Neighbours.h"

namespace gild {

// What the rules asked of their neighbours.
struct NeighbourLog {
    std::vector<std::int32_t> effects;
    std::vector<std::int32_t> randomSounds;
    std::int32_t levelEndMusic = 0;
    std::int32_t worldMusic = 0;
    std::int32_t refreshes = 0;
    std::string cheatProperty;               // "" for a missing property
    bool hasCheatProperty = false;
    void clear() { *this = NeighbourLog{}; }
};

extern NeighbourLog neighbourLog;

// Installs the recorders in place of the pieces play reaches (the frame's own session rules run).
void installFakeNeighbours();

// One cell of a test map: legend characters to the chunk's four bytes.
struct CellBytes {
    std::uint8_t code = 0;
    std::uint8_t object = 0;
    std::uint8_t parameter = 0;
    std::uint8_t marker = 0;
};

// A chunk made by the level writer from rows of characters. Legend: '#' wall, '.' floor, ' ' no
// cell, 'P' player start on floor, 'G' guard start (marker 3), 'W' watcher spot, 'M' valuable 'M'
// on floor, 'w' valuable 'W' on floor, '$' chest, 'b' bonus spot. `extra` overrides single cells
// (a marker byte of 1, 2 or 3 as the writer's legend gives it). As every level, the map needs a way
// out: the tests' rooms leave a gap (' ') in a wall away from what they test.
std::vector<std::uint8_t> chunkFromRows(const std::vector<std::string>& rows,
                                        const std::map<std::pair<int, int>, CellBytes>& extra = {});

// Sets the campaign for a regular level of (world, level) and loads the chunk; fails the test
// when the level does not load. Runs the per-level reset too.
void startLevel(const std::vector<std::uint8_t>& chunk, std::int32_t world = 0, std::int32_t levelInWorld = 0,
                bool challenge = false, bool training = false, std::uint64_t seed = 1);

// Holds exactly these game actions (1 up, 2 left, 5 right, 6 down, 8 fire).
void holdActions(std::initializer_list<std::int32_t> actions);

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace gild
