#pragma once
// The offered languages, the choice made at start-up and on the language screen, and the words
// that exist in all five languages before any text file is read.

#include <cstdint>
#include <functional>

#include "runtime/Array.h"
#include "runtime/String.h"

namespace gild {

// What the language code needs from the application, the records and the screen engine. The
// game fills these at start; a call that finds its hook empty stops the program naming it.
struct LanguageHooks {
    // MIDlet.getAppProperty; by default asked of the application object.
    std::function<StringRef(StringRef key)> appProperty;
    // System.getProperty; by default the runtime's.
    std::function<StringRef(StringRef key)> systemProperty;
    // loadRecord / saveRecord of the record store named by the suffix ("la").
    std::function<void(StringRef suffix)> loadRecord;
    std::function<void(StringRef suffix)> saveRecord;
    // AppHooks.onChange, run after the language selection moves.
    std::function<void(std::int32_t, std::int32_t)> onChange;
};
LanguageHooks& languageHooks();

// The LanguageService operations, in slot order.
std::int32_t getLanguageCount();
StringRef getLanguageCode();
std::int32_t getLanguageIndex();
// Selects offered language n, saves the choice and, unless no language was current before,
// reloads the fonts and the text index and drops every loaded text.
void setLanguage(std::int32_t n);
bool isLanguageScreen();
// Makes offered language n current, wrapping below 0 to the last and past the last to 0.
void selectLanguage(std::int32_t n);

// The offered codes as a comma list from "Multi-Language-Options": the built-in codes it names,
// in its order. No property, or one that names none of them, offers all five.
StringRef offeredLanguageCodes();
// Makes that list the offered one.
void buildOfferedLanguages();
// 1 when the player must choose on the language screen (the device's language, or the first,
// preselected); 0 when the only offered language or the saved choice was taken.
std::int32_t initLanguage();
// The device locale's language when it is one of the built-in codes, else an empty reference.
StringRef deviceLanguage();

// The current language's field of built-in list n (English before any choice).
StringRef builtInText(std::int32_t n);
// The display name of offered language i, or an empty reference.
StringRef languageName(std::int32_t i);
// The display names of all offered languages, in order.
Ref<WordRefArray> buildLanguageNames();

}  // namespace gild
