/*
 * Maps device paths to host paths and converts between UTF-16 and UTF-8. hostPath converts the
 * text first, then puts it under rootFolder, which prefers the override set by setRootFolder to
 * the environment. The override is shared state under rootLock; the environment is read afresh on
 * each call without an override.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <mutex>

namespace ce {

namespace {
std::mutex rootLock;
std::string rootOverride;

// A variable that is set but empty counts as unset. Without HOME the folder is relative to the
// current one.
std::string environmentRoot() {
    if (const char* root = std::getenv("GILD_ROOT"); root != nullptr && *root != '\0') return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
        return std::string(data) + "/gildmoor-run";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.local/share/gildmoor-run";
}

// Expects a code point up to 0x10FFFF that is no surrogate; toUtf8 sees to that. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string rootFolder() {
    std::string root;
    {
        std::lock_guard<std::mutex> guard(rootLock);
        root = rootOverride;
    }
    if (root.empty()) root = environmentRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

void setRootFolder(std::string folder) {
    std::lock_guard<std::mutex> guard(rootLock);
    rootOverride = std::move(folder);
}

std::string hostPath(const std::u16string& devicePath) {
    std::string path = toUtf8(devicePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    // Tested on devicePath, because in path a leading "\" has become "/" too.
    if (!devicePath.empty() && devicePath.front() == u'/') return path;
    std::size_t start = path.find_first_not_of('/');
    std::string rest = start == std::string::npos ? std::string() : path.substr(start);
    std::string root = rootFolder();
    if (rest.empty()) return root;
    // With root "/data", both "\a\b" and "a\b" give "/data/a/b". Root "/" already ends in the
    // separator, so adding another would give "//a/b".
    return root == "/" ? "/" + rest : root + "/" + rest;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes the lead byte asks for; -1 marks a byte that can't start a
        // character.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Refuses characters written in more bytes than they need, such as C0 80 for 0. Testing ok
        // first keeps an extra of -1 from indexing kLeast.
        if (ok && (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out += u'\uFFFD';
            // Skips just the one byte, so what follows is still decoded: C3 41 gives U+FFFD and
            // then "A".
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return out;
}

}  // namespace ce
