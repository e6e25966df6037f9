#pragma once
// The desktop's message box as the program draws it itself, in the system font: the caption over
// a rule, the text wrapped at spaces, and an OK button. The box is a window of the game's own
// process, so it goes when the game goes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

struct MessageBoxPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    std::vector<std::u16string> lines;  // as drawn: the caption's lines, then the text's
    int captionLines = 0;
    int buttonX = 0;
    int buttonY = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;

    bool onButton(int x, int y) const {
        return x >= buttonX && x < buttonX + buttonWidth && y >= buttonY && y < buttonY + buttonHeight;
    }
};

// The box as narrow as its lines allow and no wider than `widest` (the game's window), unless even
// the button needs more.
MessageBoxPicture drawMessageBox(std::u16string_view caption, std::u16string_view text, int widest);

// Lines of at most `width` pixels in the system font, broken at spaces; a line feed always breaks,
// and a word wider than a line is cut where the line is full.
std::vector<std::u16string> wrapText(std::u16string_view text, int width);

}  // namespace ce
