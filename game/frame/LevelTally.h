#pragma once
// The count-up after a regular level: each valuable class with pieces in turn (one hinted class
// shown tripled), then the doubling pass when the bonus pickup was taken, then the finishing
// event. One call of runTallyStep is one tick; its tick count lives in playFrame.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kTallyDoneEvent = 67;
inline constexpr std::int32_t kTallyFinished = 6;  // the step that posts kTallyDoneEvent
inline constexpr std::int32_t kValuableClasses = 8;

extern std::int32_t tallyStepType;
extern std::int32_t tallyClass;  // -1 before the first, 0..7 counting, 8..10 closing
extern std::int32_t tallyShownValue;
extern std::int32_t tallyTotal;

// One tick; skip ends every step at once and mutes the step sound.
void runTallyStep(bool skip);
void setTallyStep(std::int32_t type);
std::int32_t tallyStepCount(std::int32_t type);
std::int32_t hintIndex();
void nextTallyClass();
void finishTallyClasses();

}  // namespace gild
