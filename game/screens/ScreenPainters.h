#pragma once
// The painter of every menu, page and popup screen. Most are one page frame of the kit with a
// title and a backdrop; the rest are below. The painters of the loading, start and splash
// screens (24, 47, 107, 122, 123, 124) and of the language page (35) are the frame's own.

#include <cstdint>
#include <functional>

namespace gild {

inline constexpr std::int32_t kTimedStepDone = 67;
inline constexpr std::int32_t kTickMillis = 60;
inline constexpr std::int32_t kSplashImage = 63;

// The painter of screen n, or an empty function for the screens painted elsewhere.
std::function<void()> screenPainter(std::int32_t screen);
// Registers every painter of screenPainter and the world pages' actions, conditions and text.
void registerScreenPainters();

// The splash image centred in the viewport, moved by the menu camera's height off its rest; a
// released or missing image draws nothing.
void drawSplashImage();
// The figures' target for the side (true) or centred layout of a topic page.
std::int32_t figureTargetFor(bool side);

void paintMainMenu();
void paintPlayOverlay();
void paintPlayDialog();
void paintSplashImagePage();
void paintNoticeImagePage();
void paintCelebrationPage();
void paintLevelTimePage();
void paintWorldResultPage();
void paintFinalRankPage();
void paintTopicPagePopup();
void awaitTopicSide();
void paintTopicTextBox();
void slideOutWorldOverlay();
void paintWorldInfoPage();
void paintWorldListPage();
void paintInfoDialogPage();

}  // namespace gild
