// Routines whose owners are not in the game yet: reaching one stops the game naming it. Each line
// goes when its routine is written.

#include "game/play/ActorRoutines.h"
#include "game/play/PlayRoutines.h"
#include "runtime/Missing.h"

namespace gild {

void paintPlayer(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintPlayer"); }
void paintGuard(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintGuard"); }
void paintWatcher(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintWatcher"); }
void paintBonus(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintBonus"); }
void paintToolActor(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { missing("paintToolActor"); }
void paintTutorialGuide(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintTutorialGuide"); }
void paintExit(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintExit"); }
void paintType10Actor(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("paintType10Actor"); }

}  // namespace gild

