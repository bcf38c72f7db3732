// The demo game's pictures, drawn from fixed formulas and a fixed random
// sequence: the same bytes on every run.
#pragma once

#include "graphics/plane.h"

namespace demo {

// The transparent key of the keyed pictures: magenta. Its product
// (blue x green x red) is 0, so every drawn pixel keeps all three channels at
// 1 or more, or it would vanish with the key.
constexpr uint8_t kKeyR = 255, kKeyG = 0, kKeyB = 255;

// Where the hill picture is placed over the night sky (its top edge).
constexpr int kHillTop = 200;

vorane::Plane NightSky();     // 640x480: gradient, stars, moon
vorane::Plane Hill();         // 640x280 on the key: the hill and its tree
vorane::Plane StarChild();    // 512x128 on the key: four faces of 128x128
vorane::Plane Parts();        // 640x352: glows, sparkles, streak, comet, cloud shadow
vorane::Plane Town();         // 640x480: the town at night
vorane::Plane Dawn();         // 640x480: the hill at sunrise
vorane::Plane WindowGlass();  // 640x480: the window picture for the star child's words

}  // namespace demo
