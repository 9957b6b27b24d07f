#pragma once
// The title picture's pieces, shared by the title (ImageList 3) and the desktop icon.
#include <string>

#include "gen/art_draw.h"
#include "gen/art_image.h"
#include "gen/art_source.h"

namespace gen::art {

// The pinwheel colours of a palette: blades r y g b, their shades R Y G B, pin p.
PinwheelColors PinwheelColorsOf(const Palette& pal, const std::string& user);

// One title letter: its grid blown up `scale` times, shaded in bands from the top-left,
// extruded `depth` pixels to the bottom-right and outlined. The picture has one pixel of
// room for the outline on every side; the letter's face starts at (1, 1).
Image LogoLetter(const Grid& glyph, const Palette& pal, const std::string& user, int scale,
                 int depth);

}  // namespace gen::art
