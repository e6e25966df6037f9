/*
 * Keeps the offered languages and the current choice in shared statics. At start initLanguage
 * builds the list and takes the sole language or the saved one; failing both, it preselects one
 * and reports that the player must choose. selectLanguage sets index and code together, and
 * setLanguage adds the saving and reloading. Built-in texts and names are comma lists in the order
 * of builtInLanguageCodes, so a language's position there, not in the offered list, picks its
 * field.
 */
#include "game/ui/Languages.h"

#include "game/frame/FixedTexts.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/FontFile.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"
#include "runtime/Missing.h"
#include "runtime/System.h"

namespace gild {

namespace {

constexpr std::int32_t kLanguageScreen = 35;

bool isEmptyText(const StringRef& s) { return !s || s->length() == 0; }

StringRef appProperty(StringRef key) {
    auto& hook = languageHooks().appProperty;
    if (!hook) missing("MIDlet.getAppProperty");
    return hook(std::move(key));
}

void saveLanguageRecord() {
    auto& hook = languageHooks().saveRecord;
    if (!hook) missing("saveRecord");
    hook(languageStoreSuffix.ref());
}

void loadLanguageRecord() {
    auto& hook = languageHooks().loadRecord;
    if (!hook) missing("loadRecord");
    hook(languageStoreSuffix.ref());
}

}  // namespace

LanguageHooks& languageHooks() {
    // The system property lookup is the one hook filled here; the others stay empty until
    // installed.
    static LanguageHooks hooks = [] {
        LanguageHooks h;
        h.systemProperty = [](StringRef key) { return System::getProperty(std::move(key)); };
        return h;
    }();
    return hooks;
}

std::int32_t getLanguageCount() { return languageCount; }

StringRef getLanguageCode() { return languageCode.ref(); }

std::int32_t getLanguageIndex() { return languageIndex; }

bool isLanguageScreen() { return currentScreen == kLanguageScreen; }

void selectLanguage(std::int32_t n) {
    if (n < 0) n = languageCount - 1;
    if (n >= languageCount) n = 0;
    languageIndex = n;
    languageCode = commaField(languageCodes.ref(), n);
}

void setLanguage(std::int32_t n) {
    // Read before selectLanguage overwrites the code.
    const bool noneBefore = isEmptyText(languageCode.ref());
    selectLanguage(n);
    saveLanguageRecord();
    if (noneBefore) return;
    // The fonts carry per-language glyph corrections.
    loadFonts(languageCount, languageIndex);
    // Index first, then the loaded texts are cleared, since they belong to the previous language;
    // the count of texts to load is taken last and sets textsDone to 1 if nothing is needed.
    loadTextIndex();
    if (texts)
        for (std::int32_t id = 0; id < texts->length; ++id) (*texts.get())[id].clear();
    textsDone = countTextsToLoad() == 0 ? 1 : 0;
}

StringRef offeredLanguageCodes() {
    StringRef value = appProperty(languageOptionsKey.ref());
    StringRef offered;
    if (value) {
        StringRef trimmed = value->trim();
        StringBufferRef result = StringBuffer::construct(16);
        const std::int32_t fields = commaFieldCount(trimmed);
        for (std::int32_t i = 0; i < fields; ++i) {
            StringRef field = commaField(trimmed, i);
            // A code outside the built-in list is dropped, as it would have no field in the
            // built-in texts.
            if (!field || commaListIndex(builtInLanguageCodes.ref(), field) < 0) continue;
            if (result->length() > 0) result->appendChar(u',');
            result->append(field);
        }
        if (result->length() > 0) offered = result->toString();
    }
    // Nothing usable named: every built-in language, as without the property.
    return offered ? offered : builtInLanguageCodes.ref();
}

void buildOfferedLanguages() { languageCodes = offeredLanguageCodes(); }

std::int32_t initLanguage() {
    buildOfferedLanguages();
    languageCount = commaFieldCount(languageCodes.ref());
    // The load hook returns nothing; its result is read from languageIndex, so -1 stands for no
    // saved choice.
    languageIndex = -1;
    if (languageCount == 1) {
        selectLanguage(0);
        return 0;
    }
    loadLanguageRecord();
    // The saved index may come from a longer list: 4 with three languages offered is ignored, and
    // the device's language is tried instead.
    if (languageIndex >= 0 && languageIndex < languageCount) {
        selectLanguage(languageIndex);
        return 0;
    }
    StringRef device = deviceLanguage();
    // A device language can be built in and still not be offered; the match is then -1 and the
    // first offered language is preselected.
    const std::int32_t match = device ? commaListIndex(languageCodes.ref(), device) : -1;
    if (match >= 0) {
        selectLanguage(match);
    } else {
        languageIndex = -1;
        selectLanguage(0);
    }
    return 1;
}

StringRef deviceLanguage() {
    auto& hook = languageHooks().systemProperty;
    StringRef locale = hook ? hook(String::fromLiteral(u"microedition.locale")) : StringRef();
    if (isEmptyText(locale)) return nullptr;
    // Cuts off the region: "en-GB" and "en_GB" both give "en", and a locale without either sign is
    // taken whole.
    std::int32_t cut = locale->indexOfChar(u'-');
    if (cut < 0) cut = locale->indexOfChar(u'_');
    StringRef language = cut < 0 ? locale : locale->substring(0, cut);
    if (isEmptyText(language) || !builtInLanguageCodes.ref() || builtInLanguageCodes->indexOf(language) < 0)
        return nullptr;
    return language;
}

StringRef builtInText(std::int32_t n) {
    if (!BuiltInTexts || n < 0 || n >= BuiltInTexts->length) return nullptr;
    const std::int32_t position =
        isEmptyText(languageCode.ref()) ? 0 : commaListIndex(builtInLanguageCodes.ref(), languageCode.ref());
    return commaField((*BuiltInTexts.get())[n], position);
}

StringRef languageName(std::int32_t i) {
    StringRef code = commaField(languageCodes.ref(), i);
    if (!code) return nullptr;
    return commaField(builtInLanguageNames.ref(), commaListIndex(builtInLanguageCodes.ref(), code));
}

Ref<WordRefArray> buildLanguageNames() {
    Ref<WordRefArray> names(new WordRefArray(languageCount > 0 ? languageCount : 0));
    if (!names || names->data == nullptr) return names;
    for (std::int32_t i = 0; i < languageCount; ++i) (*names)[i] = languageName(i);
    return names;
}

}  // namespace gild
