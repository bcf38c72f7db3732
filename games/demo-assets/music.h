// The demo game's music and sound effects, synthesised from notes.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// The tunes are mono at 44100 Hz (the rate the desktop plays at, so nothing
// is resampled and the loop point stays seamless) and are stored as IMA
// ADPCM in blocks of kTuneBlock bytes; their lengths fill whole blocks.
constexpr int kTuneRate = 44100;
constexpr int kTuneBlock = 1024;
// The effects are short, mono 16-bit PCM at 22050 Hz.
constexpr int kEffectRate = 22050;

// A quiet lullaby in F major, 3/4, eight bars, about 16 seconds a loop.
std::vector<int16_t> NightTune();
// A music box at dawn in C major, 3/4, six bars, about 12 seconds a loop.
std::vector<int16_t> DawnTune();
// A rising run of little bells: a shooting star, a word that was found.
std::vector<int16_t> Sparkle();
// A small bell rung twice: the star child's voice.
std::vector<int16_t> Bell();

}  // namespace demo
