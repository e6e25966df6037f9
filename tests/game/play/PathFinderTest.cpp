#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectTable.h"
#include "game/play/PathFinder.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "tests/game/play/LevelSource.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

constexpr std::int32_t C = 65536;

class PathFinderTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        playView = PlayView{};
    }
    void loadRows(const std::vector<std::string>& code) {
        ASSERT_TRUE(test::loadChunk(test::compileLevel(test::sourceFromRows(code)), test::regularRun()));
    }
    // A guard standing on node (column, row) with path slot 3.
    std::int32_t guardAt(std::int32_t column, std::int32_t row) {
        std::int32_t g = spawnObject(kTypeGuard, column * C, row * C, 0, 0, 0, 0);
        (*objectPathSlots.get())[g] = 3;
        return g;
    }
    std::int32_t pathLength() { return (*guardPathLengths.get())[3]; }
    std::int32_t pathIndex() { return (*guardPathSteps.get())[3]; }
    std::int32_t node(std::int32_t i) { return (*GuardPath.get())[3 * kPathNodes + i]; }
    std::int32_t goal() { return (*guardMemoryCells.get())[3] & 0xFFFF; }

    // Consecutive nodes are neighbours, and the last is next to the guard.
    void expectConnected(std::int32_t guardColumn, std::int32_t guardRow) {
        for (std::int32_t i = 0; i < pathLength(); ++i) {
            std::int32_t c = node(i) >> 8, r = node(i) & 0xFF;
            std::int32_t nc = i + 1 < pathLength() ? node(i + 1) >> 8 : guardColumn;
            std::int32_t nr = i + 1 < pathLength() ? node(i + 1) & 0xFF : guardRow;
            EXPECT_EQ(std::abs(c - nc) + std::abs(r - nr), 1) << "node " << i;
        }
    }
};

TEST_F(PathFinderTest, OpenRoomPathRunsFromTheGoalToTheGuard) {
    loadRows(std::vector<std::string>(6, "ffffffff"));
    (*guardMemoryCells.get())[3] = 0x40000;  // the facing bits stay
    std::int32_t g = guardAt(2, 2);
    planGuardPath(g, 5, 4);
    ASSERT_GT(pathLength(), 0);
    EXPECT_EQ(pathLength(), 5);  // 3 + 2 steps, the guard's own node left out
    EXPECT_EQ(pathIndex(), pathLength() - 1);
    EXPECT_EQ(node(0), packNode(5, 4));
    EXPECT_EQ((*guardMemoryCells.get())[3], 0x40000 | packNode(5, 4));
    expectConnected(2, 2);
}

TEST_F(PathFinderTest, PathsGoAroundWallsAndThroughDoors) {
    // A wall across the room with one gap; a shut door counts as passable.
    loadRows({"ffffffff", "ffffffff", "####f###", "ffffffff", "ffffffff"});
    std::int32_t g = guardAt(1, 1);
    planGuardPath(g, 1, 4);
    ASSERT_GT(pathLength(), 0);
    EXPECT_EQ(node(0), packNode(1, 4));
    expectConnected(1, 1);
    bool throughGap = false;
    for (std::int32_t i = 0; i < pathLength(); ++i) throughGap |= (node(i) & 0xFF) == 3 && ((node(i) >> 8) == 4 || (node(i) >> 8) == 5);
    EXPECT_TRUE(throughGap);
}

TEST_F(PathFinderTest, UnreachableGoalsFallBackToADiagonalNeighbourOrNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::int32_t gc, gr, goalColumn, goalRow;  // goalColumn -1: no path
        std::int32_t guardColumn, guardRow;
    };
    const Case cases[] = {
        // Row 0 is never expanded: the plan ends at a diagonal neighbour of the goal.
        {"goal in row 0", std::vector<std::string>(5, "ffffff"), 3, 0, -2, 1, 1, 3},
        // Planning from the goal itself never takes the start from the queue.
        {"goal is the start", std::vector<std::string>(6, "ffffff"), 3, 3, -2, -2, 3, 3},
        // A solid wall column in between, the goal two cells beyond it: nothing.
        {"walled off", std::vector<std::string>(6, "ffff#ffff"), 7, 3, -1, -1, 2, 3},
    };
    for (const Case& c : cases) {
        loadRows(c.rows);
        std::int32_t g = guardAt(c.guardColumn, c.guardRow);
        planGuardPath(g, c.gc, c.gr);
        if (c.goalColumn == -1) {
            EXPECT_EQ(pathLength(), 0) << c.name;
            EXPECT_EQ(pathIndex(), -1) << c.name;
            continue;
        }
        ASSERT_GT(pathLength(), 0) << c.name;
        std::int32_t gc = std::min(c.gc, mapWidth() - 1), gr = std::min(c.gr, mapHeight() - 1);
        std::int32_t column = goal() >> 8, row = goal() & 0xFF;
        EXPECT_EQ(std::abs(column - gc), 1) << c.name;
        EXPECT_EQ(std::abs(row - gr), 1) << c.name;
        if (c.goalRow == 1) {
            EXPECT_EQ(row, 1) << c.name;
        }
        EXPECT_EQ(node(0), goal()) << c.name;
    }
}

TEST_F(PathFinderTest, GoalsBeyondTheMapArePulledOntoItsLastRowAndColumn) {
    loadRows(std::vector<std::string>(5, "ffffff"));
    std::int32_t g = guardAt(1, 1);
    planGuardPath(g, 40, 40);
    ASSERT_GT(pathLength(), 0);
    EXPECT_EQ(goal(), packNode(5, 4));
    // Pulled onto (0, 0), which is never reached; its one diagonal is the guard's own node,
    // which never comes out of the queue: no path.
    planGuardPath(g, -7, -7);
    EXPECT_EQ(pathLength(), 0);
    EXPECT_EQ(pathIndex(), -1);
}

TEST_F(PathFinderTest, EachPlanStartsFromUnvisitedCostsOverTheWholeMap) {
    // The costs a plan on a wide map leaves behind (here 0, the cheapest, everywhere) would stop
    // a later search on a smaller map from expanding at all if any of its cells kept them; the
    // plan finds the same path as on fresh costs, the map's last cell included.
    loadRows(std::vector<std::string>(6, "ffffffff"));
    std::int32_t g = guardAt(1, 1);
    planGuardPath(g, 7, 5);
    ASSERT_GT(pathLength(), 0);
    std::vector<std::int32_t> fresh;
    for (std::int32_t i = 0; i < pathLength(); ++i) fresh.push_back(node(i));
    for (std::int32_t i = 0; i < PathCosts->length; ++i) (*PathCosts.get())[i] = 0;
    planGuardPath(g, 7, 5);
    std::vector<std::int32_t> again;
    for (std::int32_t i = 0; i < pathLength(); ++i) again.push_back(node(i));
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(again.front(), packNode(7, 5));
}

TEST_F(PathFinderTest, LongPathsKeepTheSixtyFourNodesNearestTheGoal) {
    loadRows(std::vector<std::string>(3, std::string(75, 'f')));
    std::int32_t g = guardAt(1, 1);
    planGuardPath(g, 73, 1);
    EXPECT_EQ(pathLength(), kPathNodes);
    EXPECT_EQ(pathIndex(), kPathNodes - 1);
    EXPECT_EQ(node(0), packNode(73, 1));
    for (std::int32_t i = 0; i + 1 < kPathNodes; ++i) {
        std::int32_t a = node(i), b = node(i + 1);
        EXPECT_EQ(std::abs((a >> 8) - (b >> 8)) + std::abs((a & 0xFF) - (b & 0xFF)), 1) << i;
    }
    // The guard walks first towards node 63, still far from its own node.
    EXPECT_GT(node(kPathNodes - 1) >> 8, 2);
}

TEST_F(PathFinderTest, QueueKeepsPriorityOrderAndArrivalOrderForTies) {
    loadRows(std::vector<std::string>(8, "ffffffff"));
    pathSearch = PathSearch{};
    pathSearch.goalColumn = 0;
    pathSearch.goalRow = 0;
    enqueuePathNode(3, 4, 5);  // priority 5 + 14
    enqueuePathNode(4, 3, 5);  // the same: queued after
    enqueuePathNode(1, 1, 20); // 24
    enqueuePathNode(2, 2, 3);  // 11: first
    ASSERT_EQ(pathSearch.queueCount, 4);
    const std::int32_t expected[4][2] = {{2, 2}, {3, 4}, {4, 3}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        std::int32_t entry = (*pathQueue.get())[(pathSearch.queueHead + i) % kPathQueueSize];
        EXPECT_EQ(static_cast<std::uint32_t>(entry) >> 24, static_cast<std::uint32_t>(expected[i][0]));
        EXPECT_EQ(entry >> 16 & 0xFF, expected[i][1]);
    }
    // Costs saturate below the unvisited mark.
    enqueuePathNode(5, 5, 40000);
    EXPECT_EQ((*PathCosts.get())[5 + 5 * 8], 32766);
    // A node beside a wall costs ten more.
    loadRows({"ffff", "f#ff", "ffff", "ffff"});
    pathSearch = PathSearch{};
    enqueuePathNode(2, 2, 4);
    EXPECT_EQ((*PathCosts.get())[2 + 2 * 4], 14);
}

TEST_F(PathFinderTest, FullQueueDropsItsLastEntry) {
    loadRows(std::vector<std::string>(20, std::string(20, 'f')));
    pathSearch = PathSearch{};
    pathSearch.goalColumn = 0;
    pathSearch.goalRow = 0;
    for (std::int32_t i = 0; i < kPathQueueSize; ++i) enqueuePathNode(1 + i % 18, 1 + i / 18, 100 + i);
    ASSERT_EQ(pathSearch.queueCount, kPathQueueSize);
    std::int32_t last = (*pathQueue.get())[(pathSearch.queueHead + kPathQueueSize - 1) % kPathQueueSize];
    enqueuePathNode(10, 10, 200 + 400);  // lower than none: dropped
    EXPECT_EQ((*pathQueue.get())[(pathSearch.queueHead + kPathQueueSize - 1) % kPathQueueSize], last);
    enqueuePathNode(1, 1, 1);  // the best: goes to the head, the last falls off
    EXPECT_EQ(pathSearch.queueCount, kPathQueueSize);
    std::int32_t head = (*pathQueue.get())[pathSearch.queueHead];
    EXPECT_EQ(static_cast<std::uint32_t>(head) >> 24, 1u);
    EXPECT_NE((*pathQueue.get())[(pathSearch.queueHead + kPathQueueSize - 1) % kPathQueueSize], last);
}

TEST_F(PathFinderTest, StepsPassBetweenTwoCellsWhenEitherIsFreeOrADoor) {
    loadRows({"f#ff", "####", "ffdf", "ffDf"});
    EXPECT_TRUE(edgePassable(1, 1, 1, 1));
    EXPECT_FALSE(edgePassable(1, 1, 2, 1));  // between (1, 0) and (1, 1): both walls
    EXPECT_TRUE(edgePassable(2, 1, 2, 0));   // up between (1, 0) wall and (2, 0) floor
    EXPECT_TRUE(edgePassable(2, 3, 3, 3));   // right between (2, 2) and (2, 3): doors
    EXPECT_TRUE(edgePassable(1, 1, 0, 1));   // left between (0, 0) floor and (0, 1) wall
    EXPECT_TRUE(edgePassable(1, 1, 2, 2));   // not a neighbour: cell 0, a floor, stands in for both

}

TEST_F(PathFinderTest, ChaseWithoutAPathTurnsToSearch) {
    loadRows(std::vector<std::string>(6, "ffff#ffff"));
    playFrame = 12;
    std::int32_t g = guardAt(2, 3);
    (*objectX.get())[level.playerSlot] = 7 * C + C / 2;
    (*objectY.get())[level.playerSlot] = 3 * C;
    startChase(g);
    EXPECT_EQ((*objectStates.get())[g], 10);
    EXPECT_EQ((*objectStateStarts.get())[g], 12);
    (*objectX.get())[level.playerSlot] = 1 * C + C / 2;
    startChase(g);
    EXPECT_EQ((*objectStates.get())[g], 9);
    EXPECT_GE(pathIndex(), 0);
}

}  // namespace
}  // namespace gild
