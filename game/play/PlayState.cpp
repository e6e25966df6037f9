/*
 * Defines the shared play records, one instance each, starting from their defaults.
 */
#include "game/play/PlayState.h"

namespace gild {

LevelState level;
PlayView playView;
ObjectTableState objectTable;
PlayRules play;
PlayerState player;
KeyLatch keyLatchState;
PathSearch pathSearch;
LockGame lockGame;

}  // namespace gild
