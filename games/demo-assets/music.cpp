#include "games/demo-assets/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "games/demo-assets/file_formats.h"

namespace demo {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;

double Hz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

// A tone: its signal at time t (seconds) after it starts; 0 once it is over.
using Tone = std::function<double(double t)>;

// A music box or celesta: a bright strike with soft upper partials.
Tone Celesta(double f, double level) {
  return [f, level](double t) {
    double env = (1 - std::exp(-t / 0.004)) * std::exp(-t / 1.3);
    double s = std::sin(kTwoPi * f * t) +
               0.30 * std::exp(-t / 0.40) * std::sin(kTwoPi * 2 * f * t) +
               0.08 * std::exp(-t / 0.25) * std::sin(kTwoPi * 3 * f * t) +
               0.05 * std::exp(-t / 0.15) * std::sin(kTwoPi * 4.2 * f * t);
    return level * env * s;
  };
}

// A soft plucked string for the broken chords.
Tone Harp(double f, double level) {
  return [f, level](double t) {
    double env = (1 - std::exp(-t / 0.003)) * std::exp(-t / 0.7);
    double s = std::sin(kTwoPi * f * t) + 0.35 * std::exp(-t / 0.3) * std::sin(kTwoPi * 2 * f * t) +
               0.12 * std::exp(-t / 0.2) * std::sin(kTwoPi * 3 * f * t);
    return level * env * s;
  };
}

// A warm held chord tone that swells and fades, `hold` seconds long.
Tone Pad(double f, double level, double hold) {
  return [f, level, hold](double t) {
    double env = std::min(1.0, t / 0.6) * std::clamp(1 - (t - hold) / 0.8, 0.0, 1.0);
    double s = 0.5 * (std::sin(kTwoPi * f * 1.0015 * t) + std::sin(kTwoPi * f * 0.9985 * t)) +
               0.12 * std::sin(kTwoPi * 2 * f * t);
    return level * env * s;
  };
}

Tone Bass(double f, double level) {
  return [f, level](double t) {
    double env = (1 - std::exp(-t / 0.01)) * std::exp(-t / 1.5);
    return level * env * (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t));
  };
}

// A small bell: the inharmonic partials of a struck metal cup.
Tone SmallBell(double f, double level) {
  return [f, level](double t) {
    static constexpr std::array<std::array<double, 3>, 4> kPartials = {
        {{1.0, 1.0, 0.50}, {2.76, 0.50, 0.25}, {5.40, 0.25, 0.15}, {8.93, 0.12, 0.08}}};
    double s = 0;
    for (const auto& p : kPartials)
      s += p[1] * std::exp(-t / p[2]) * std::sin(kTwoPi * f * p[0] * t);
    return level * (1 - std::exp(-t / 0.002)) * s;
  };
}

// Sound built note by note. In a loop, a note that rings past the end goes on
// from the beginning, so the loop point cannot be heard.
class Track {
 public:
  Track(size_t samples, int rate, bool loop) : v_(samples, 0.0), rate_(rate), loop_(loop) {}
  size_t size() const { return v_.size(); }

  void Add(double start_seconds, double ring_seconds, const Tone& tone) {
    const size_t first = static_cast<size_t>(std::lround(start_seconds * rate_));
    const size_t n = static_cast<size_t>(ring_seconds * rate_);
    for (size_t i = 0; i < n; ++i) {
      size_t at = first + i;
      if (at >= v_.size()) {
        if (!loop_) break;
        at %= v_.size();
      }
      v_[at] += tone(static_cast<double>(i) / rate_);
    }
  }

  // A small room: four combs and two all-pass filters. A loop is passed
  // through three times and the last pass kept, so the echoes of its end are
  // heard at its beginning.
  void Reverb(double wet) {
    const double scale = rate_ / 44100.0;
    std::array<std::vector<double>, 4> combs;
    std::array<size_t, 4> comb_pos{};
    const std::array<int, 4> comb_len = {1557, 1617, 1491, 1422};
    for (size_t k = 0; k < 4; ++k)
      combs[k].assign(static_cast<size_t>(comb_len[k] * scale * 1.3), 0.0);
    std::array<std::vector<double>, 2> alls;
    std::array<size_t, 2> all_pos{};
    const std::array<int, 2> all_len = {556, 225};
    for (size_t k = 0; k < 2; ++k) alls[k].assign(static_cast<size_t>(all_len[k] * scale), 0.0);
    std::vector<double> out(v_.size());
    const int passes = loop_ ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t i = 0; i < v_.size(); ++i) {
        double in = v_[i] * 0.25, sum = 0;
        for (size_t k = 0; k < 4; ++k) {
          double& cell = combs[k][comb_pos[k]];
          double y = cell;
          cell = in + y * 0.80;
          comb_pos[k] = (comb_pos[k] + 1) % combs[k].size();
          sum += y;
        }
        for (size_t k = 0; k < 2; ++k) {
          double& cell = alls[k][all_pos[k]];
          double y = cell - 0.5 * sum;
          cell = sum + 0.5 * y;
          all_pos[k] = (all_pos[k] + 1) % alls[k].size();
          sum = y;
        }
        out[i] = v_[i] + wet * sum;
      }
    }
    v_ = out;
  }

  // To 16-bit samples with the given peak (0..1). A single sound, not a
  // loop, is faded in and out over a few milliseconds against clicks.
  std::vector<int16_t> Samples(double peak) const {
    double top = 0;
    for (double s : v_) top = std::max(top, std::abs(s));
    const double gain = top > 0 ? peak / top : 0;
    const double edge = 0.004 * rate_;
    std::vector<int16_t> out(v_.size());
    for (size_t i = 0; i < v_.size(); ++i) {
      double fade = 1;
      if (!loop_)
        fade = std::min(
            {1.0, static_cast<double>(i) / edge, static_cast<double>(v_.size() - 1 - i) / edge});
      out[i] = static_cast<int16_t>(
          std::clamp(std::lround(v_[i] * gain * fade * 32767), -32767L, 32767L));
    }
    return out;
  }

 private:
  std::vector<double> v_;
  int rate_;
  bool loop_;
};

struct Note {
  double beat;
  double midi;
};
struct Chord {
  double beat, beats;
  std::array<double, 3> tones;  // root position, low octave
};

// Renders a loop of `blocks` ADPCM blocks: a melody on the celesta, the
// chords held on a pad, broken on the harp in eighths, and a bass on the
// first beat of each chord.
std::vector<int16_t> Tune(int blocks, double beats, const std::vector<Note>& melody,
                          const std::vector<Chord>& chords, double melody_level,
                          double melody_octave) {
  const size_t n =
      static_cast<size_t>(blocks) * static_cast<size_t>(ImaSamplesPerBlock(kTuneBlock));
  Track mix(n, kTuneRate, true);
  const double beat = static_cast<double>(n) / kTuneRate / beats;  // seconds
  for (const Note& note : melody)
    mix.Add(note.beat * beat, 4.5, Celesta(Hz(note.midi + melody_octave), melody_level));
  for (const Chord& c : chords) {
    for (double tone : c.tones)
      mix.Add(c.beat * beat, c.beats * beat + 0.9, Pad(Hz(tone), 0.06, c.beats * beat));
    mix.Add(c.beat * beat, 4.0, Bass(Hz(c.tones[0] - 12), 0.30));
    static constexpr std::array<int, 6> kShape = {0, 2, 3, 4, 3, 2};  // tones, then octaves
    for (int e = 0; e < static_cast<int>(c.beats * 2); ++e) {
      int k = kShape[static_cast<size_t>(e % 6)];
      double tone =
          k < 3 ? c.tones[static_cast<size_t>(k)] : c.tones[static_cast<size_t>(k - 3)] + 12;
      mix.Add((c.beat + e * 0.5) * beat, 3.0, Harp(Hz(tone), e == 0 ? 0.20 : 0.14));
    }
  }
  mix.Reverb(0.35);
  return mix.Samples(0.6);
}

}  // namespace

std::vector<int16_t> NightTune() {
  // F major: F Dm Bb C | F Am Bb-C F.
  const std::vector<Note> melody = {{0, 69},  {2, 72},  {3, 74},  {5, 72},  {6, 70},    {7, 74},
                                    {8, 77},  {9, 76},  {12, 77}, {14, 76}, {14.5, 74}, {15, 72},
                                    {17, 69}, {18, 70}, {19, 74}, {20, 76}, {21, 77},   {23, 72}};
  const std::vector<Chord> chords = {
      {0, 3, {53, 57, 60}},  {3, 3, {50, 53, 57}},  {6, 3, {46, 50, 53}},
      {9, 3, {48, 52, 55}},  {12, 3, {53, 57, 60}}, {15, 3, {45, 48, 52}},
      {18, 2, {46, 50, 53}}, {20, 1, {48, 52, 55}}, {21, 3, {53, 57, 60}}};
  return Tune(346, 24, melody, chords, 0.42, 0);
}

std::vector<int16_t> DawnTune() {
  // C major: C G Am F G C, the melody an octave up like a music box.
  const std::vector<Note> melody = {{0, 64},  {1, 67},  {2, 72},  {3, 71},  {5, 67},
                                    {6, 69},  {7, 67},  {8, 64},  {9, 65},  {11, 69},
                                    {12, 67}, {13, 65}, {14, 62}, {15, 60}, {17, 62}};
  const std::vector<Chord> chords = {{0, 3, {48, 52, 55}},  {3, 3, {43, 47, 50}},
                                     {6, 3, {45, 48, 52}},  {9, 3, {41, 45, 48}},
                                     {12, 3, {43, 47, 50}}, {15, 3, {48, 52, 55}}};
  return Tune(259, 18, melody, chords, 0.40, 12);
}

std::vector<int16_t> Sparkle() {
  Track mix(static_cast<size_t>(1.4 * kEffectRate), kEffectRate, false);
  const std::array<double, 5> run = {84, 88, 91, 96, 100};
  for (size_t i = 0; i < run.size(); ++i)
    mix.Add(0.06 * static_cast<double>(i), 1.4, [f = Hz(run[i]), i](double t) {
      double env = (1 - std::exp(-t / 0.002)) * std::exp(-t / 0.35);
      double s = std::sin(kTwoPi * f * t) +
                 0.4 * std::sin(kTwoPi * 2 * f * t) * std::exp(-t / 0.12) +
                 0.2 * std::sin(kTwoPi * 3.01 * f * t) * std::exp(-t / 0.08);
      return (1.0 - 0.1 * static_cast<double>(i)) * env * s;
    });
  mix.Reverb(0.5);
  return mix.Samples(0.7);
}

std::vector<int16_t> Bell() {
  Track mix(static_cast<size_t>(1.0 * kEffectRate), kEffectRate, false);
  mix.Add(0.00, 1.0, SmallBell(Hz(93), 1.0));
  mix.Add(0.16, 0.84, SmallBell(Hz(93), 0.6));
  mix.Add(0.30, 0.70, SmallBell(Hz(97), 0.35));
  mix.Reverb(0.3);
  return mix.Samples(0.6);
}

}  // namespace demo
