#pragma once
// A text panel: a fixed rectangle of the layout in which a text is laid out in lines and shown a
// page at a time. The text and the paging state are shared by all panels, since only the panel of
// the current screen shows text at any time.

#include <cstdint>

#include "game/frame/ClassStubs.h"
#include "game/frame/FrameStatics.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kPanelLines = 128;
inline constexpr std::int32_t kPanelCount = 7;
inline constexpr std::int32_t kKeyRepeatDelay = 800;

class TextPanel : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::GameBase + 0x22;

    TextPanel();
    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    // The class table, in slot order.
    virtual bool isAtEnd();
    virtual std::int32_t pageElement();
    virtual void tick();
    virtual void layout();
    virtual void updateStart();
    virtual void repeatKeys();
    virtual void pageBack();
    virtual void unused7() {}
    virtual void unused8() {}
    virtual void unused9() {}
    virtual void setMore(bool flag);
    virtual void clearLines();
    virtual void reset();
    virtual void unused13() {}
    virtual void keyPage(std::int32_t directions, std::int32_t time);
    virtual void unused15() {}

    void setText(StringRef text);
    StringRef getText();
    void draw(Ref<Graphics> graphics);
    void scrollForward();
    void scrollBack();

    static void initStatics();
    static void releaseStatics();
    // Empties the text all panels share, with its lines and page, when the screen showing it is left.
    static void clearText();

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bodyFont = 0;
    std::int32_t headingFont = 0;
    std::int32_t pageElementNumber = 0;
    std::int32_t sizeWord = 0;
    std::int32_t positionWord = 0;
    std::int8_t pageMarks = 0;
};

extern Static<StringRef> panelText;
extern std::int32_t panelTextLength;
extern bool panelHasHints;
extern Static<Ref<ShortArray>> panelLineLengths;
extern std::int32_t panelFirstLine;
extern std::int32_t panelStart;
extern std::int32_t panelVisibleLines;
extern bool panelMore;
extern std::int32_t panelLastChange;

// Gives the panel its area, fonts and the page-on element 12, starts it over and stores it in the
// panel table at index.
void placePanel(Ref<TextPanel> panel, std::int32_t index, std::int32_t size, std::int32_t position,
                std::int32_t bodyFont, std::int32_t headingFont);

// The panel of the current screen, screenTextPanel, is in ScreenPanels.h.

}  // namespace gild
