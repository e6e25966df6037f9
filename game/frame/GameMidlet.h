#pragma once
// The game's one application object. Its operations are the game's life cycle and the
// interfaces through which the rest of the game reaches it; the bodies that belong to other parts
// of the game are reached through GameHooks (GameHooks.h), filled by the program at start.

#include <cstdint>

#include "game/frame/GameHooks.h"
#include "host/MIDlet.h"
#include "runtime/Object.h"
#include "runtime/String.h"
#include "runtime/Timer.h"

namespace gild {

class Graphics;

namespace classid {
inline constexpr ClassId GameMidlet = GameBase + 0x1b;
inline constexpr ClassId InertSink = GameBase + 0x02;
inline constexpr ClassId ScreenTextRouter = GameBase + 0x0b;
inline constexpr ClassId MarkerInterface = GameBase + 0x11;
inline constexpr ClassId TimerSlotHandlers = GameBase + 0x1e;
inline constexpr ClassId InertHooks = GameBase + 0x27;
inline constexpr ClassId RecordSerializer = GameBase + 0x2a;
inline constexpr ClassId InertCallbacks = GameBase + 0x2f;
inline constexpr ClassId FrameLoop = GameBase + 0x39;
inline constexpr ClassId AudioFactory = GameBase + 0x3b;
inline constexpr ClassId ListModel = GameBase + 0x3c;
inline constexpr ClassId InertQueries = GameBase + 0x43;
inline constexpr ClassId ScreenTextProvider = GameBase + 0x46;
inline constexpr ClassId AppHooks = GameBase + 0x4f;
inline constexpr ClassId ScreenCallbacks = GameBase + 0x54;
inline constexpr ClassId LanguageService = GameBase + 0x5a;
inline constexpr ClassId SplashSteps = GameBase + 0x62;
inline constexpr ClassId ViewTickTask = GameBase + 0x0c;
inline constexpr ClassId StateTickTask = GameBase + 0x17;
}  // namespace classid

// Each interface answers its own id while the object is being made; the finished GameMidlet
// answers them all.
template <ClassId Id>
class GameInterface : public virtual Object {
public:
    static constexpr ClassId kClassId = Id;
    bool isInstance(ClassId id) override { return id == Id; }
    void* castTo(ClassId id) override { return id == Id ? this : nullptr; }
};

class FrameLoop : public GameInterface<classid::FrameLoop> {
public:
    virtual void createFrameTimer() = 0;
    virtual void startFrameTask() = 0;
    virtual void stopFrameTask() = 0;
    virtual void stopFrameTaskAtShutdown() = 0;
    virtual void tickAndPaint(Ref<Graphics> g, std::int32_t width, std::int32_t height) = 0;
    virtual void dropGraphics(Ref<Graphics> g) = 0;
};

class AudioFactory : public GameInterface<classid::AudioFactory> {
public:
    virtual void loadSoundTable() = 0;
    virtual Ref<Object> newSoundPlayer() = 0;
    virtual Ref<Object> newSoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType,
                                         std::int32_t priority, bool repeat, bool flag, std::int32_t dataOwner,
                                         std::int32_t dataOffset) = 0;
    virtual bool isAnySoundPlaying() = 0;
};

class RecordSerializer : public GameInterface<classid::RecordSerializer> {
public:
    // The record of the store named by the suffix, built in or parsed from the buffer (SavedRecords.h).
    virtual std::int32_t writeRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) = 0;
    virtual std::int32_t readRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) = 0;
    virtual void resetRecord(StringRef suffix) = 0;
    virtual void markRecordStored(StringRef suffix) = 0;
};

class AppHooks : public GameInterface<classid::AppHooks> {
public:
    virtual void onStart() {}
    // Non-zero when the key was consumed.
    virtual std::int32_t softKeyAction(std::int32_t keyCode) = 0;
    virtual std::int32_t onChange() { return 0; }
    virtual void onFrame(std::int32_t) {}
};

class LanguageService : public GameInterface<classid::LanguageService> {
public:
    virtual std::int32_t languageCount() = 0;
    virtual StringRef languageCode() = 0;
    virtual std::int32_t languageIndex() = 0;
    virtual void setLanguage(std::int32_t index) = 0;
    virtual bool isLanguageScreen() = 0;
    virtual void selectLanguage(std::int32_t n) = 0;
};

class ScreenTextRouter : public GameInterface<classid::ScreenTextRouter> {
public:
    virtual StringRef screenText() = 0;
};

class ScreenTextProvider : public GameInterface<classid::ScreenTextProvider> {
public:
    // Operation n (0..17) in table order.
    virtual StringRef providedText(std::int32_t operation) = 0;
};

class ListModel : public GameInterface<classid::ListModel> {
public:
    // Operations counted from 1 in table order.
    virtual std::int32_t listNumber(std::int32_t operation, std::int32_t i) = 0;
    virtual StringRef listText(std::int32_t operation, std::int32_t i) = 0;
};

class TimerSlotHandlers : public GameInterface<classid::TimerSlotHandlers> {
public:
    // Handler n (0..3); all do nothing: the one that would run every loading step is not wired.
    virtual void timerSlotHandler(std::int32_t) {}
};

class SplashSteps : public GameInterface<classid::SplashSteps> {
public:
    // Slots 0..8 the steps' begin, paint and end; slot 9 forwardGamePaint.
    virtual void splashStep(std::int32_t slot) = 0;
};

// The 262 slots the screen engine reaches the game through: 0..123 paint screens 1..124, 124
// paints screen 125, 125..206 run actions 1..82, 207..260 test conditions 1..54, 261 takes a
// typed number code.
class ScreenCallbacks : public GameInterface<classid::ScreenCallbacks> {
public:
    static constexpr std::int32_t kSlotCount = 262;
    static constexpr std::int32_t kFirstAction = 124;
    static constexpr std::int32_t kFirstCondition = 206;
    static constexpr std::int32_t kNumberCodeSlot = 261;
    // The slot's result: an action's result, a condition as 0 or 1, 0 for painters and the code.
    virtual std::int32_t callSlot(std::int32_t slot, std::int32_t argument) = 0;
};

class InertCallbacks : public GameInterface<classid::InertCallbacks> {};
class InertQueries : public GameInterface<classid::InertQueries> {};
class InertSink : public GameInterface<classid::InertSink> {};
class InertHooks : public GameInterface<classid::InertHooks> {};
class MarkerInterface : public GameInterface<classid::MarkerInterface> {};

class GameMidlet : public MIDlet,
                   public FrameLoop,
                   public AudioFactory,
                   public InertCallbacks,
                   public InertQueries,
                   public RecordSerializer,
                   public AppHooks,
                   public LanguageService,
                   public InertSink,
                   public ScreenTextRouter,
                   public ScreenTextProvider,
                   public ListModel,
                   public TimerSlotHandlers,
                   public Runnable,
                   public InertHooks,
                   public SplashSteps,
                   public ScreenCallbacks,
                   public MarkerInterface {
public:
    static constexpr ClassId kClassId = classid::GameMidlet;

    GameMidlet() = default;
    ~GameMidlet() override;

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    // MIDlet.
    void destroyApp(bool unconditional) override;
    void pauseApp() override;
    void startApp() override;

    // Primary table operations whose bodies belong to the loader and the saved records.
    std::int32_t runLoadTask(std::int32_t task);
    std::int32_t runPreLoadTask(std::int32_t task);
    std::int32_t isNumberCodeUsed();

    // FrameLoop.
    void createFrameTimer() override;
    void startFrameTask() override;
    void stopFrameTask() override;
    void stopFrameTaskAtShutdown() override { stopFrameTask(); }
    void tickAndPaint(Ref<Graphics> g, std::int32_t width, std::int32_t height) override;
    void dropGraphics(Ref<Graphics> g) override { g.clear(); }

    // The painting entry of a frame; the suspended screen.
    void paintFrame(Ref<Graphics> g, std::int32_t width, std::int32_t height);
    void drawSuspendedScreen(Ref<Graphics> g);

    // AudioFactory.
    void loadSoundTable() override;
    Ref<Object> newSoundPlayer() override;
    Ref<Object> newSoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType, std::int32_t priority,
                                 bool repeat, bool flag, std::int32_t dataOwner, std::int32_t dataOffset) override;
    bool isAnySoundPlaying() override;

    // RecordSerializer.
    std::int32_t writeRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) override;
    std::int32_t readRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) override;
    void resetRecord(StringRef suffix) override;
    void markRecordStored(StringRef suffix) override;

    // AppHooks.
    std::int32_t softKeyAction(std::int32_t keyCode) override;

    // LanguageService.
    std::int32_t languageCount() override;
    StringRef languageCode() override;
    std::int32_t languageIndex() override;
    void setLanguage(std::int32_t index) override;
    bool isLanguageScreen() override;
    void selectLanguage(std::int32_t n) override;

    // ScreenTextRouter and ScreenTextProvider.
    StringRef screenText() override;
    StringRef providedText(std::int32_t operation) override;

    // ListModel.
    std::int32_t listNumber(std::int32_t operation, std::int32_t i) override;
    StringRef listText(std::int32_t operation, std::int32_t i) override;

    // Runnable: fireTimerSlot.
    void run() override;

    // SplashSteps.
    void splashStep(std::int32_t slot) override;

    // ScreenCallbacks.
    std::int32_t callSlot(std::int32_t slot, std::int32_t argument) override;

    Ref<Timer> frameTimer;
    Ref<TimerTask> frameTask;
};

// A new reference to the application instance, or empty before the first start has stored it.
Ref<GameMidlet> gameInstance();

// The ScreenCallbacks slots by number, through the instance.
void paintScreenNumber(std::int32_t screen);
// An action code 1..82 runs its action and gives its result; any other code is returned as it is.
std::int32_t runActionCode(std::int32_t code);
// A stored condition byte: bits 0-6 pick condition 1..54 (0 and above 54 hold without a call),
// bit 7 inverts.
bool evaluateConditionCode(std::int32_t code);

// Keeps the application as the game's instance and makes the game screen (not yet current).
void initDisplay(Ref<GameMidlet> app);

// Class initialisation and release, run by the host around the application's life.
void initClassesOnce();
void releaseClasses();

// Life cycle (GameState: 0 not started, 1 running, 2 suspended).
// The first start, for the application itself (its startApp).
void firstStart(Ref<GameMidlet> self);
void resumeGame();
void pauseGame();
void shutdownGame();

// The frame task: makes the game screen tick.
class ViewTickTask : public TimerTask {
public:
    static constexpr ClassId kClassId = classid::ViewTickTask;
    bool isInstance(ClassId id) override { return id == kClassId || id == classid::Object; }
    void* castTo(ClassId id) override;
    void run() override;
};

// Watches the suspended state; made only by a re-arm path that never runs.
class StateTickTask : public TimerTask {
public:
    static constexpr ClassId kClassId = classid::StateTickTask;
    bool isInstance(ClassId id) override { return id == kClassId || id == classid::Object; }
    void* castTo(ClassId id) override;
    void run() override;
};

// Timer slots: markers in TimerSlots that nothing fires.
void scheduleTimerSlot(std::int32_t n);
std::int32_t firstFreeTimerSlot();
bool isTimerSlotRearmed(std::int32_t n);
void clearTimerSlot(std::int32_t n);

// The current screen's list, routed by screen number.
std::int32_t selectedItem();
void selectItem(std::int32_t i);
std::int32_t itemCount();
std::int32_t listItemFlags(std::int32_t i);
StringRef itemText(std::int32_t i);
// The list-model screens: 5, 18, 36, 38, 39, 91, 120.
bool isListModelScreen(std::int32_t screen);

}  // namespace gild
