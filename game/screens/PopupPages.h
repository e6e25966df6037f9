#pragma once
// Pages that show one thing over a backdrop: the tool page with its arrows, the popup of a newly
// earned tool, and the current screen's text panel in a tiled white box over the topic backdrop
// or the menu backdrop.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kToolPageHeading = 311;
inline constexpr std::int32_t kFirstToolName = 312;
inline constexpr std::int32_t kFirstToolInfo = 320;
inline constexpr std::int32_t kToolTipText = 169;  // how a tool is chosen and used
inline constexpr std::int32_t kNewToolTitle = 328;

void paintToolPage();
void paintNewToolPopup();
// side is the tail variant of the box's border.
void paintTopicPopup(bool side);
void paintCentredPopup();

}  // namespace gild
