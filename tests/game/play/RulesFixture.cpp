/*
 * Puts the game's global state into a known condition for rules tests and replaces sound, text and
 * screen services with fakes that log their calls. SetUp rebuilds the statics, resets the globals
 * one by one and installs the fakes; only then can startLevel load a chunk, usually one that
 * chunkFromRows has compiled from a text map. After that a test sets keys with holdActions and
 * runs ticks. TearDown removes the fakes and the level again.
 */
#include "tests/game/play/RulesFixture.h"

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayState.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "tools/LevelWriter.h"

namespace gild {

NeighbourLog neighbourLog;

namespace {

}  // namespace

void installFakeNeighbours() {
    // Starts from the missing set, so a service not replaced below keeps that entry.
    Neighbours n = missingNeighbours();
    n.playRandomSound = [](std::int32_t g) { neighbourLog.randomSounds.push_back(g); };
    n.playWorldMusic = [] { ++neighbourLog.worldMusic; };
    // Makes each text recognisable by its number: id 12 becomes T12.
    n.getText = [](std::int32_t id) { return String::concatInt(String::fromLiteral(u"T"), id); };
    n.getAppProperty = [](StringRef) -> StringRef {
        // A null reference stands for an absent property, which is different from a property with
        // an empty value.
        if (!neighbourLog.hasCheatProperty) return StringRef();
        std::u16string units(neighbourLog.cheatProperty.begin(), neighbourLog.cheatProperty.end());
        return String::fromUnits(units.data(), static_cast<std::int32_t>(units.size()));
    };
    n.tileLetterFrame = [](std::int32_t L) -> std::int32_t {
        if (L == '^' || L == '_' || L == '`') return 16;
        // Letters a to j share frames in pairs: a and b give 17, and f gives 17 + 5 / 2 = 19. From
        // k to m each has its own, 22 to 24.
        if (L >= 'a' && L <= 'j') return 17 + (L - 'a') / 2;
        if (L >= 'k' && L <= 'm') return 22 + (L - 'k');
        return 0;
    };
    neighbours = n;
    GameHooks& hooks = gameHooks();
    hooks.sound.queueEffect = [](std::int32_t s) { neighbourLog.effects.push_back(s); };
    hooks.sound.playLevelEndMusic = [] { ++neighbourLog.levelEndMusic; };
    hooks.engine.refreshScreenElements = [](std::int32_t) {
        ++neighbourLog.refreshes;
        return std::int32_t{0};
    };
    // Condition 8 holds in regular mode; the ending's conditions never hold here.
    hooks.conditions[8] = [] { return ChallengeMode == 0; };
    hooks.conditions[37] = [] { return false; };
    hooks.conditions[38] = [] { return false; };
    installPlayHooks();
}

std::vector<std::uint8_t> chunkFromRows(const std::vector<std::string>& rows,
                                        const std::map<std::pair<int, int>, CellBytes>& extra) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width for the whole map, so no other row may be shorter.
    const int w = h == 0 ? 0 : static_cast<int>(rows[0].size());
    // The four planes as the level writer reads them: '.' is 0, legend letters stand for their
    // numbers, any other character for its own code.
    std::vector<std::string> planes[4];
    for (auto& plane : planes) plane.assign(h, std::string(w, '.'));
    auto put = [](std::string& line, int c, std::uint8_t v) {
        if (v == 0) return;
        // Turns a number back into the letter that the legend at the end of the source maps to it.
        // Zero keeps the dot already there, and other values are written as their own character.
        line[c] = v == 17 ? '#' : v == 1 ? 'f' : v == 2 ? 'w' : v == 3 ? 'G' : static_cast<char>(v);
    };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            CellBytes b;
            // A dot here means code 1, unlike the dot in the planes, which means 0. Case matters:
            // W sets marker 2, while w sets object 'W'. A character not listed, such as the space
            // used for gaps in a wall, keeps the CellBytes defaults.
            switch (rows[r][c]) {
                case '#': b.code = 17; break;
                case '.': b.code = 1; break;
                case 'P': b = {1, 0, 0, 1}; break;
                case 'G': b = {1, 0, 0, 3}; break;
                case 'W': b = {1, 0, 0, 2}; break;
                case 'M': b = {1, 'M', 0, 0}; break;
                case 'w': b = {1, 'W', 0, 0}; break;
                case '$': b = {1, ';', 0, 0}; break;
                case 'b': b = {1, 0, 'r', 0}; break;
                default: break;
            }
            auto it = extra.find({c, r});
            // The extra entry, keyed by column and then row, replaces the whole cell and is not
            // merged with what the letter gave.
            if (it != extra.end()) b = it->second;
            put(planes[0][r], c, b.code);
            put(planes[1][r], c, b.object);
            put(planes[2][r], c, b.parameter);
            if (b.marker == 1) {
                // put would write 1 as 'f', which only the code legend knows; the marker legend
                // calls it P. Markers 2 and 3 come out of put as w and G, which fit.
                planes[3][r][c] = 'P';
            } else {
                put(planes[3][r], c, b.marker);
            }
        }
    }
    std::string source = "level test\n";
    const char* names[4] = {"code", "object", "param", "marker"};
    for (int k = 0; k < 4; ++k) {
        source += std::string("plane ") + names[k] + "\n";
        for (const std::string& line : planes[k]) source += line + "\n";
    }
    source += "legend code\n# 17\nf 1\nlegend marker\nP 1\nw 2\nG 3\nend\n";
    std::vector<tools::LevelChunk> levels;
    std::string error;
    // Exactly one level must come out. On failure the message carries the generated source, and
    // the caller gets an empty chunk.
    if (!tools::compileLevels(source, levels, error) || levels.size() != 1) {
        ADD_FAILURE() << "level source refused: " << error << "\n" << source;
        return {};
    }
    return levels[0].bytes;
}

void startLevel(const std::vector<std::uint8_t>& chunk, std::int32_t world, std::int32_t levelInWorld,
                bool challenge, bool training, std::uint64_t seed) {
    // Training overrides the world and level passed in: it is always world 4, level 0, with -1 as
    // the session world.
    selectedWorld = training ? 4 : world;
    selectedLevel = training ? 0 : levelInWorld;
    ChallengeMode = challenge ? 1 : 0;
    sessionWorld = static_cast<std::int8_t>(training ? -1 : world);
    caughtFlag = 0;
    challengeCaughtFlag = 0;
    bonusTakenFlag = 0;
    carriedCount = 0;
    levelClock = challenge ? 1 : kCountdownStart;
    // Seeded before the load, so that random draws made while loading repeat as well.
    gameRandom->setSeed(static_cast<std::int64_t>(seed));
    LevelRun run;
    run.world = selectedWorld;
    run.level = selectedLevel;
    run.challengeMode = challenge;
    run.training = training;
    // Asked only after the world and level have been selected above.
    run.difficulty = levelDifficulty();
    // ASSERT_TRUE returns from this function when the chunk is refused, so resetLevelState runs
    // only on a loaded level.
    ASSERT_TRUE(loadLevelChunk(run, chunk.data(), static_cast<std::int32_t>(chunk.size())))
        << (lastLevelError() ? lastLevelError() : "");
    resetLevelState();
}

void holdActions(std::initializer_list<std::int32_t> actions) {
    // The new set replaces the old one: {2, 5} gives 4 + 32 = 36, and an empty list releases
    // everything.
    actionsHeld = 0;
    for (std::int32_t a : actions) actionsHeld |= std::int64_t{1} << a;
}

void RulesTest::SetUp() {
    // Releases first because tests call SetUp again in mid-test to begin another run. The clock
    // class is released after the game statics and created before them.
    releaseGameStatics();
    releaseGameClockClass();
    initGameClockClass();
    initGameStatics();
    play = PlayRules{};
    player = PlayerState{};
    level = LevelState{};
    lockGame = LockGame{};
    playFrame = 0;
    // -1 means that the level has not ended; 0 would be a valid frame. lockGameState below uses -1
    // in the same way for no open lock game.
    levelEndFrame = -1;
    escapedFlag = 0;
    levelClock = 0;
    holdCounter = 0;
    shownPopup = -1;
    popupHead = 0;
    popupCount = 0;
    lockGameState = -1;
    createProgressBits();
    createBestValues();
    keyLatchState = KeyLatch{};
    objectTable = ObjectTableState{};
    playView = PlayView{};
    pathSearch = PathSearch{};
    shownMessageMask = 0;
    campaignStage = 0;
    hintCounter = 0;
    worldBonusBits = 0;
    selectedWorld = 0;
    selectedLevel = 0;
    selectedGoal = 0;
    ChallengeMode = 0;
    sessionWorld = 0;
    caughtFlag = 0;
    challengeCaughtFlag = 0;
    challengeAmount = 0;
    challengeTarget = 0;
    challengeKind = 0;
    carriedCount = 0;
    currentScreen = 0;
    levelDoneFlag = 0;
    bonusTakenFlag = 0;
    pointerState = 0;
    levelMusicChoice = 0;
    musicRunning = 0;
    allowedToolMask = 1;
    extraToolFlag = 0;
    numberCodeUsed = 0;
    playState = 1;
    actionsHeld = 0;
    neighbourLog.clear();
    installFakeNeighbours();
}

// The statics themselves stay until the next SetUp releases them. The hooks and neighbours go back
// to their defaults, so the logging fakes do not reach other tests.
void RulesTest::TearDown() {
    // Leave no level behind for tests that expect a fresh program.
    level = LevelState{};
    lockGameState = -1;
    levelEndFrame = -1;
    neighbours = missingNeighbours();
    gameHooks() = GameHooks{};
    actionsHeld = 0;
}

}  // namespace gild
