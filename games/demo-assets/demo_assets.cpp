/*
 * Builds every generated file of the demo game, in order. Each picture comes from a drawing
 * function and is encoded in one format, and the asset keeps the encoded plane beside its bytes so
 * tests can compare the decoded result. Each sound comes from a tune or effect function and is
 * written as an IMA ADPCM or 16-bit PCM wave file with an empty plane.
 */
#include "games/demo-assets/demo_assets.h"

#include "games/demo-assets/file_formats.h"
#include "games/demo-assets/music.h"
#include "games/demo-assets/pictures.h"

namespace demo {

std::vector<Asset> MakeAssets() {
  // The key colour is packed as red, green, blue bytes from high to low; red 0x12, green 0x34,
  // blue 0x56 give 0x123456.
  const uint32_t key = uint32_t{kKeyR} << 16 | uint32_t{kKeyG} << 8 | kKeyB;
  std::vector<Asset> out;
  auto picture = [&](const char* path, const vorane::Plane& p, std::string bytes) {
    out.push_back({path, std::move(bytes), p});
  };
  // One of each kind the engine reads: PNG, JPEG, and bitmaps both plain and
  // run-length encoded.
  vorane::Plane p = NightSky();
  picture("picture/night.png", p, EncodePng(p));
  p = Hill();
  // Passing the key keeps that colour exact when the RLE8 writer rounds colours to fit its table;
  // the window picture at 757 passes none.
  picture("picture/hill.bmp", p, EncodeBmpRle8(p, {key}));
  p = StarChild();
  picture("picture/hoshinoko.bmp", p, EncodeBmp24(p));
  p = Parts();
  picture("picture/parts.png", p, EncodePng(p));
  p = Town();
  picture("picture/town.jpg", p, EncodeJpeg(p, 90));
  p = Dawn();
  picture("picture/dawn.jpg", p, EncodeJpeg(p, 90));
  p = WindowGlass();
  picture("picture/window.bmp", p, EncodeBmpRle8(p, {}));

  out.push_back({"sound/yoru.wav", EncodeWavIma(NightTune(), kTuneRate, kTuneBlock), {}});
  out.push_back({"sound/asa.wav", EncodeWavIma(DawnTune(), kTuneRate, kTuneBlock), {}});
  out.push_back({"sound/kirari.wav", EncodeWavPcm16(Sparkle(), kEffectRate), {}});
  out.push_back({"sound/suzu.wav", EncodeWavPcm16(Bell(), kEffectRate), {}});
  return out;
}

}  // namespace demo
