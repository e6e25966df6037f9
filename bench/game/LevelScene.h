#pragma once
// Every level of the demo played headless: the play tick and the paint pass's work short of drawing,
// as the gameplay tests run them, with the player standing still while the guards go their rounds.

namespace gild::bench {

// Plays each level until it ends or for the given ticks. Under callgrind each tick is a dump of its
// own, "ticks". False when a level does not load; frames counts the ticks played.
bool playDemoLevels(int ticks, long& frames);

}  // namespace gild::bench
