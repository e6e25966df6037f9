/*
 * Creates the game's built-in strings once at start, hands the word lists on to BuiltInTexts, and
 * drops them again on release. initFixedTexts must run before fillBuiltInTexts, which otherwise
 * would copy empty references.
 */
#include "game/frame/FixedTexts.h"

#include "game/frame/GameStatics.h"

namespace gild {

Static<StringRef> builtInLanguageCodes;
Static<StringRef> builtInLanguageNames;
Static<StringRef> defaultLanguageCode;
Static<StringRef> codeName;
// Fields are separated by commas, so no text may contain one itself. With positions counted from
// 0, "de" is 1 in the language codes, and field 1 of entry 6 is "Ja".
Static<StringRef> fixedTexts[kBuiltInTextCount];

std::int32_t layoutWidth = 0;
std::int32_t layoutHeight = 0;

namespace {
// Guards initFixedTexts against a second run, which would also put the layout size back to its
// start values.
bool fixedTextsReady = false;

// English, German, Spanish, French, Italian; "º" is unit 186.
constexpr const char16_t* kFixedTexts[kBuiltInTextCount] = {
    u"Game suspended,Spiel unterbrochen,Partida suspendida,Jeu interrompu,Gioco sospeso",
    u"Enable Sounds?,Ton an?,¿Activar sonido?,Activer le son ?,Abilitare il suono?",
    u"Loading,Laden,Cargando,Chargement,Caricamento",
    u"Select,Wählen,Selec.,Sélect.,Selez.",
    u"Exit,Been.,Salir,Quit.,Esci",
    u"Continue,Weiter,Continúa,Contin.,Continua",
    u"Yes,Ja,Sí,Oui,Sì",
    u"No,Nein,No,Non,No",
    u"More,Mehr,Más,Plus,Altro",
    u"Back,Zurück,Atrás,Retour,Ind.",
    u"Accept,Akzept,Aceptar,Accepter,Accetta",
    u"Start,Start,Com.,Lancer,Avvia",
    u"The game is not playable in this mode. Please rotate your display.,"
    u"In diesem Format ist das Spiel nicht spielbar. Bitte das Bildschirmformat wechseln.,"
    u"No es posible jugar en este modo. Por favor cambia a vista normal.,"
    u"Le jeu ne fonctionne pas dans ce mode. Basculer l'affichage S.V.P.,"
    u"Non è possibile usare il gioco in questa modalità. Ruota lo schermo per continuare.",
    u"st,.,\u00BA,er,\u00BA",
    u"nd,.,\u00BA,e,\u00BA",
    u"rd,.,\u00BA,e,\u00BA",
    u"th,.,\u00BA,e,\u00BA",
};
}  // namespace

void initFixedTexts() {
    if (fixedTextsReady) return;
    fixedTextsReady = true;
    builtInLanguageCodes = String::fromLiteral(u"en,de,es,fr,it");
    builtInLanguageNames = String::fromLiteral(u"English,Deutsch,Espa\u00F1ol,Fran\u00E7ais,Italiano");
    defaultLanguageCode = String::fromLiteral(u"en");
    codeName = String::fromLiteral(u"gild");
    for (std::int32_t n = 0; n < kBuiltInTextCount; ++n) fixedTexts[n] = String::fromLiteral(kFixedTexts[n]);
    layoutWidth = 480;
    layoutHeight = 800;
}

void releaseFixedTexts() {
    builtInLanguageCodes.ref().clear();
    builtInLanguageNames.ref().clear();
    defaultLanguageCode.ref().clear();
    codeName.ref().clear();
    for (auto& text : fixedTexts) text.ref().clear();
    // Lets a later initFixedTexts create the strings again; it then sets the layout size to 480 by
    // 800 as well.
    fixedTextsReady = false;
}

void fillBuiltInTexts() {
    if (!BuiltInTexts) return;
    // Stops at the shorter of the two lists, so a smaller BuiltInTexts is filled as far as it
    // goes.
    for (std::int32_t n = 0; n < kBuiltInTextCount && n < BuiltInTexts->length; ++n)
        (*BuiltInTexts.get())[n] = fixedTexts[n].ref();
}

}  // namespace gild
