/*
 * Connects the separately built parts of the game by storing function bodies in shared tables of
 * hooks, links, actions, conditions and painters, so that a caller needs to know the table and not
 * who answers. wireGame runs the wiring in a fixed order and ends by giving the host a way to
 * create the midlet. Screen actions are registered before the links they call are installed; this
 * works because each lambda reaches its link when it runs, so no action may run until wireGame has
 * finished. Gameplay values are likewise read from the play, hud and level state at call time, not
 * copied during wiring.
 */
#include "game/GameWiring.h"

#include "game/StartupWiring.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/play/Neighbours.h"
#include "game/play/ActorRoutines.h"
#include "game/play/NumberCodes.h"
#include "game/play/ObjectFields.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/Tools.h"
#include "game/screens/ListModels.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageLinks.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenConditions.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenLinks.h"
#include "game/screens/ScreenPainters.h"
#include "game/screens/ScreenTexts.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/MusicSettings.h"
#include "game/sound/SoundQueue.h"
#include "game/ui/FontFile.h"
#include "game/ui/KitLinks.h"
#include "game/ui/LanguageScreen.h"
#include "game/ui/Languages.h"
#include "host/MIDletEnvironment.h"

namespace gild {

namespace {
// Actions 13 and 14 set and clear one flag, so they do not nest: a single 14 undoes any number of
// 13s. Each lambda spells out a std::int32_t 0 because a registered body has to give a result.
void wireFrameActions() {
    registerAction(13, [] {
        noAutoPause = 1;
        return std::int32_t{0};
    });
    registerAction(14, [] {
        noAutoPause = 0;
        return std::int32_t{0};
    });
    registerAction(36, [] {
        enableSound();
        return std::int32_t{0};
    });
    registerAction(37, [] {
        disableSound();
        return std::int32_t{0};
    });
}

// Turns a body whose result does not matter into an action that answers 0. The body is copied into
// the lambda, so a value it captured lives as long as the action, while a captured reference needs
// its object to live that long too.
template <class F>
void action(std::int32_t n, F body) {
    registerAction(n, [body] {
        body();
        return std::int32_t{0};
    });
}

// Gives the action numbers that need no work a body, so that they answer 0 like the others.
void nothing() {}

// Every screen action 1..82 but 13, 14, 36 and 37 (wireFrameActions): the screen flow's own, and
// those whose work belongs to sound, gameplay, the campaign, the loader and the toolkit.
void wireScreenActions() {
    // Captured by reference in the lambdas below, so this object has to outlive the registered
    // actions. Numbers 17, 32 and 80 to 82 get their bodies in wireStartup.
    ScreenLinks& links = screenLinks();
    for (std::int32_t n : {2, 7, 15, 16, 41, 44, 45, 72, 76, 77, 78, 79}) action(n, nothing);
    action(1, [&links] { links.stopMusic(); });
    action(3, flipInfoPage);
    for (std::int32_t n : {6, 39, 46}) action(n, [&links] { links.playMenuMusic(false); });
    action(8, applySettingsItem);
    action(9, beginLevel);
    action(10, cycleToolAction);
    action(11, [&links] { links.resetLevelState(); });
    action(18, startPlay);
    action(19, pausePlay);
    action(20, resumePlay);
    action(21, stopPlay);
    action(22, playTickAction);
    action(23, closePlayMessage);
    action(24, [&links] { links.toggleMusic(); });
    action(25, [&links] { links.toggleEffects(); });
    action(26, startTrack14);
    action(27, resetPageIndex);
    action(28, startListSlideIn);
    action(29, clickOnSelectionChange);
    action(30, setAllCompletedShown);
    action(31, clickUnlessPaused);
    action(33, selectCurrentLanguage);
    action(34, startTrack14);
    action(35, startLevelSession);
    action(38, recordLevelOutcome);
    action(40, returnToRunWorld);
    action(42, dismissNotice);
    action(43, playRankMusic);
    action(47, startNewGame);
    action(48, resetLevelSession);
    action(49, chooseFirstLevel);
    action(50, clearLevelResult);
    action(52, computeWorldState);
    action(53, commitWorldState);
    action(54, startCampaignStage);
    action(55, selectTrainingWorld);
    // The action number also names the sequence: action 58 calls openPageSequence(58). It is
    // captured by value because the loop variable is gone by the time the action runs.
    for (std::int32_t n = 56; n <= 61; ++n) action(n, [n] { openPageSequence(n); });
    action(62, nextSequencePage);
    action(63, endPageSequence);
    action(66, finishTally);
    action(67, countLevelScore);
    action(68, markGameCompleted);
    action(69, tallyStep);
    action(70, resetTally);
    action(71, updateBestRank);
    action(73, applyLanguage);
    action(74, languageScreenKeys);
    action(75, startChallenge);
}

// Registers just the numbers that answersScreenCondition claims and hands each one on to
// testScreenCondition, so one function serves them all. A number it declines gets nothing from
// this loop.
void wireScreenConditions() {
    for (std::int32_t n = 1; n <= kConditionCount; ++n)
        if (answersScreenCondition(n)) registerCondition(n, [n] { return testScreenCondition(n); });
    // The pending state is a number, and the comparison turns it into the yes or no of a
    // condition.
    registerCondition(45, [] { return isLanguageChoicePending() != 0; });
}

// Fills the text table by index, each entry remembering its own i. The entry at
// kWorldPageTextOperation is passed over and keeps whatever it held before.
void wireScreenTexts() {
    for (std::int32_t i = 0; i < kScreenTextCount; ++i)
        if (i != kWorldPageTextOperation) gameHooks().screenTexts[i] = [i] { return providedScreenText(i); };
}

// A ListQuery holds a number function and a text function, and these helpers leave one of the two
// null. The type of the function passed picks the overload; this one wraps a count that takes no
// argument, so the query's argument is dropped.
ListQuery numbers(std::int32_t (*count)()) { return {[count](std::int32_t) { return count(); }, nullptr}; }
// Here the function goes in unchanged and receives the query's argument itself.
ListQuery numbers(std::int32_t (*state)(std::int32_t)) { return {state, nullptr}; }
ListQuery texts(StringRef (*text)(std::int32_t)) { return {nullptr, text}; }

// ListModel operations, counted from 1.
void wireListQueries() {
    // Entry 0 is not filled here, so the table needs at least 17 entries to hold operations 1 to
    // 16.
    ListQuery* q = gameHooks().listQueries;
    q[1] = numbers(settingsItemValue);
    q[2] = numbers(infoPageCount);
    q[3] = texts(infoPageText);
    q[4] = numbers(topicCount);
    q[5] = texts(topicTitle);
    q[6] = numbers(modeCount);
    q[7] = texts(modeText);
    q[8] = numbers(fixedCountTwo);
    q[9] = numbers(languageListCount);
    q[10] = texts(languageListName);
    q[11] = numbers(categoryCount);
    q[12] = texts(categoryGoalText);
    q[13] = numbers(categoryState);
    q[14] = numbers(levelCount);
    q[15] = texts(completionText);
    q[16] = numbers(levelState);
}

// The sound the screen actions cue.
void wireScreenSound() {
    // wireGameplay installs further links in this same object, so a new link belongs in whichever
    // of the two functions owns its body.
    ScreenLinks& l = screenLinks();
    l.stopMusic.install(stopMusic);
    l.playMenuMusic.install(playMenuMusic);
    l.playWorldMusic.install(playWorldMusic);
    l.playLevelMusic.install(playLevelMusic);
    l.queueMusic.install([](std::int32_t track) { queueMusic(track); });
    l.toggleMusic.install(toggleMusic);
    l.toggleEffects.install(toggleEffects);
    l.applySoundSettings.install(applySoundSettings);
    l.setMusicRunning.install([](bool on) { musicRunning = on ? 1 : 0; });
    // The choice is kept in one signed byte, so it has to lie between -128 and 127; 300 would be
    // stored as 44.
    l.setLevelMusicChoice.install([](std::int32_t choice) { levelMusicChoice = static_cast<std::int8_t>(choice); });
}

// The LanguageService, and what the language code asks of the application and the records. The
// change hook is the application's own (AppHooks.onChange).
void wireLanguages() {
    LanguageServiceHooks& service = gameHooks().language;
    service.count = &getLanguageCount;
    service.currentCode = &getLanguageCode;
    service.currentIndex = &getLanguageIndex;
    service.setLanguage = &setLanguage;
    service.isLanguageScreen = &isLanguageScreen;
    service.selectLanguage = &selectLanguage;
    gameHooks().loader.applySelectedLanguage = &applyLanguage;

    LanguageHooks& links = languageHooks();
    // While there is no midlet the lookup answers with a null string, so the language code has to
    // cope with a missing property.
    links.appProperty = [](StringRef key) -> StringRef {
        Ref<GameMidlet> app = gameInstance();
        return app ? app->getAppProperty(std::move(key)) : StringRef();
    };
    links.loadRecord = &loadRecord;
    links.saveRecord = &saveRecord;
    // Both arguments are dropped, as the application's onChange is called without any. With no
    // midlet the change goes unreported.
    links.onChange = [](std::int32_t, std::int32_t) {
        if (Ref<GameMidlet> app = gameInstance()) app->onChange();
    };
}

// The sound queue, switches, table and channels.
void wireSound() {
    // wireSoundSteps fills the loading entries of this same table: countSoundsToLoad,
    // openAudioPack and loadNextSound.
    SoundHooks& s = gameHooks().sound;
    s.runSoundQueue = &runSoundQueue;
    s.pauseSounds = &pauseSounds;
    s.resumeSounds = &resumeSounds;
    s.stopAllSounds = &stopAllSounds;
    s.queueSoundCommand = &enqueueSoundCommand;
    s.setSoundClassLevel = &setSoundClassLevel;
    s.setSoundClassEnabled = &setSoundClassEnabled;
    s.queueEffect = &queueEffect;
    s.playLevelEndMusic = &playLevelEndMusic;
    s.loadSoundTable = &loadSoundTable;
    // Wrapped as Ref<Object>, so the hook's signature does not depend on the player's own type.
    s.newSoundPlayer = [] { return Ref<Object>(newSoundPlayer()); };
    s.newSoundResource = [](std::int32_t id, std::int32_t soundClass, std::int32_t mediaType, std::int32_t priority,
                            bool repeat, bool flag, std::int32_t dataOwner, std::int32_t dataOffset) {
        return Ref<Object>(newSoundResource(id, soundClass, mediaType, priority, repeat, flag, dataOwner, dataOffset));
    };
    s.isAnySoundPlaying = &isAnySoundPlaying;
}

// Gameplay as the screens, the pages and the interface kit reach it, and the menu kit's pieces
// that the play screen draws with.
void wireGameplay() {
    ScreenLinks& l = screenLinks();
    l.resetLevelState.install(resetLevelState);
    l.playTick.install(playTick);
    l.cycleTool.install(cycleTool);
    l.playMessage.install([] { return play.playMessage; });
    l.setPlayMessage.install(showMessage);
    l.guideCaught.install([] { return play.guideCaught; });
    l.hintText.install([] { return play.hintText; });
    l.selectedTool.install([] { return play.selectedTool; });
    l.setSelectedTool.install([](std::int32_t tool) { play.selectedTool = tool; });
    l.setPlayerFacing.install([](std::int32_t directions) {
        // A negative slot means there is no player to turn, and the request is dropped.
        if (level.playerSlot >= 0) setFacing(level.playerSlot, directions);
    });
    l.setPlayerPose.install([](std::int32_t directions) { hud.playerPoseDirection = directions; });
    l.setHudShown.install([](bool shown) { hud.hudShown = shown; });
    l.setHudSlide.install([](std::int32_t position) { hud.hudSlide = position; });
    l.setPauseTime.install([](std::int32_t ms) { hud.pauseTime = ms; });

    PageLinks& pages = pageLinks();
    pages.paintPlayScreen.install(paintPlayScreen);
    pages.paintPauseFade.install(paintPauseFade);
    pages.hudShown.install([] { return hud.hudShown; });
    pages.formatTime.install(formatTime);
    // The link takes the tool first and paintToolActor takes it last, so the arguments are
    // reordered here. The graphics are fetched at each call, so the actor lands on whatever
    // frameGraphics holds at that time.
    pages.paintToolActor.install([](std::int32_t tool, std::int32_t x, std::int32_t y) {
        paintToolActor(frameGraphics.ref(), -1, x, y, tool);
    });

    KitLinks& kit = kitLinks();
    gameHooks().gameplay.initDungeonView = &initDungeonView;
    // The kit's levelBegun and the pages' hudShown read the same flag, so a call to setHudShown
    // changes both answers.
    kit.levelBegun.install([] { return hud.hudShown; });
    kit.updateCamera.install(updateCamera);

    PlayScreenLinks& paint = playScreenLinks();
    // The popup's letters run on the play state's frame count, which the page kit's dropping
    // text keeps in its own two statics while it draws.
    paint.paintTextBlock = [](Ref<Graphics> g, std::int32_t textId, std::int32_t x, std::int32_t y) {
        // Both values must go in before the call, and the frame must come back after it, or a step
        // made while drawing would be lost. The duration is only lent: a change to it is not
        // copied back. The two statics are not restored afterwards.
        animFrame = play.dropTextFrame;
        animLength = play.dropTextDuration;
        paintTextBlock(std::move(g), textId, x, y);
        play.dropTextFrame = animFrame;
    };
    // Fixes the last two arguments, so the play screen supplies the area alone.
    paint.paintTiledBorder = [](LayoutPair area) { paintTiledBorder(area, 0, false); };
    paint.placeMenuColumns = placeMenuColumns;
    paint.goalText = goalText;
}

void wireScreenFlow() {
    wireScreenActions();
    wireScreenConditions();
    wireScreenTexts();
    wireListQueries();
    wireScreenSound();
    registerScreenPainters();
}
}  // namespace

void wireGame() {
    installScreenEngine();
    wireScreenFlow();
    wireFrameActions();
    wireToolkit();
    wireLanguages();
    wireSound();
    kitLinks().paintBackdrop.install(paintBackdrop);
    installPlayHooks();
    wireGameplay();
    gameHooks().applyNumberCode = applyNumberCode;
    registerPainter(35, paintLanguageScreen);
    wireStartup();
    // Handed over last, so that the host cannot make a midlet through these functions before the
    // tables above are filled. It receives functions, not results: each call of the third makes a
    // new GameMidlet, and the code name and the resource list are worked out when asked for.
    MIDletEnvironment::install({initClassesOnce, releaseClasses, [] { return Ref<MIDlet>(new GameMidlet()); },
                                [] { return codeName.ref(); }, &gamePackResources});
}

}  // namespace gild
