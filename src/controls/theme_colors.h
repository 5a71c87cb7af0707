#pragma once

// The theme's colours that C++ writes too (into styled text), defined here
// once: Theme.qml reads the blue through ThemeColors (theme_colors_qml.h)
// and makes its highlight of it, as kHighlight is made here.
namespace orvet::theme {

// Links, card titles, the query's words in the hits: a blue that reads on
// white, on the frame and on the hover shades (the lighter Material blue
// #2196F3 reads at 3.1:1 only).
inline constexpr auto kBlue = "#1565C0";
// The query's words in titles and texts.
inline constexpr auto kHighlight = kBlue;

} // namespace orvet::theme
