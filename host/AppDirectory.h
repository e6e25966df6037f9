#pragma once
// The application directory and the code name from which the program's file names are formed.
// Every file of the program is appDirectory + "\" + its name.

#include "runtime/String.h"

namespace gild {

// A new counted reference to the directory; empty until start-up has set it.
StringRef appDirectory();
// Start-up sets it once it has found the install folder (tests point it at a folder of their own).
void setAppDirectory(StringRef directory);

// appDirectory() + "\" + name.
StringRef appFilePath(StringRef name);

// The code name the game hands over when it is made ("gild"); empty until then.
StringRef appCodeName();
void setAppCodeName(StringRef name);

// appCodeName() + suffix (".cfg", ".res"); stops the program when no name has been handed over.
StringRef codeNameFile(const char16_t* suffix);

}  // namespace gild
