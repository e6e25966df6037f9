#pragma once
// The application directory and the code name from which the program's file names are formed.
// Every file of the program is appDirectory + "\" + its name.

#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

// A new counted reference to the directory; empty until start-up has set it.
StringRef appDirectory();
// Start-up sets it once it has found the install folder (tests point it at a folder of their own).
void setAppDirectory(StringRef directory);

// appDirectory() + "\" + name.
StringRef appFilePath(StringRef name);

// "gild": one of the game's fixed texts (game/frame), set by its class initialisation before the
// application object is made.
extern Static<StringRef> codeName;
// codeName + suffix (".cfg", ".res"); stops the program when class initialisation has not set it.
StringRef codeNameFile(const char16_t* suffix);

}  // namespace gild
