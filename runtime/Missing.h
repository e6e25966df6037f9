#pragma once
// A call into a piece of the game that does not exist yet stops the program, naming what is missing.

namespace gild {

[[noreturn]] void missing(const char* operation);

}  // namespace gild
