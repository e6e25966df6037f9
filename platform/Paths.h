#pragma once
// The device's folders on the host. The device root "\" is one host folder:
//   $GILD_ROOT when set, else $XDG_DATA_HOME/gildmoor-run, else ~/.local/share/gildmoor-run.
// A device path "\a\b" names <root>/a/b; a path that starts with "/" is already a host path
// (an install folder given as GILD_INSTALL_DIR) and only has its "\" turned into "/".

#include <string>
#include <string_view>

namespace ce {

// The game's default install folder on the device.
inline constexpr const char16_t* kDefaultInstallDir = u"\\Program Files\\Zelthawave\\Gildmoor Run";

// The host folder that stands for the device root, without a trailing "/".
std::string rootFolder();
// Tests point the root elsewhere; an empty text goes back to the environment's choice.
void setRootFolder(std::string folder);

// The host path (UTF-8) of a device path (UTF-16).
std::string hostPath(const std::u16string& devicePath);

// UTF-16 <-> UTF-8; unpaired surrogates and malformed bytes become U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace ce
