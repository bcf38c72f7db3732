/*
 * Plays the seven named sound items through SDL_mixer. Load converts a decoded wave into
 * device-format bytes with an SDL audio stream, keeps those bytes in the item, and wraps them in a
 * mixer chunk that does not own them. Looped items play on their own reserved channel; one-shots
 * go to a group of shared channels and steal the oldest when all are busy. Each item's mixer
 * volume is the engine's centibels combined with the player's group level, and it is recomputed
 * whenever either changes. If the opener or the mixer query fails, ok_ stays false: every
 * operation returns at once, and State reports an empty item.
 */
#include "platform/sdl/sdl_wave_list.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorane {

// The header's copy of full volume must equal SDL_mixer's, or CentibelsToMixVolume would scale to
// the wrong range.
static_assert(kMixMaxVolume == MIX_MAX_VOLUME);

namespace {

// The format asked of the mixer; the constructor then reads back the format that was actually
// opened.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44100 Hz
constexpr int kPoolGroup = 1;       // mixer group tag of the shared channels

// Accepted source rates: anything a WAV file plausibly carries.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

// Lowercases ASCII letters only; every other byte, non-ASCII included, is compared as it is.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Unequal lengths fail before any byte is compared.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Moves whatever the stream has ready to the end of `out`.
bool Drain(SDL_AudioStream* stream, std::vector<uint8_t>* out) {
  // Loops because one Get may deliver less than was available; it ends when nothing is left or a
  // Get returns 0.
  for (;;) {
    int avail = SDL_AudioStreamAvailable(stream);
    if (avail <= 0) return true;
    size_t at = out->size();
    // Grows first so SDL writes straight into the vector; the size is then trimmed to what Get
    // actually delivered.
    out->resize(at + static_cast<size_t>(avail));
    int got = SDL_AudioStreamGet(stream, out->data() + at, avail);
    // On error the unfilled append is undone, so out keeps only bytes already drained.
    if (got < 0) {
      out->resize(at);
      return false;
    }
    out->resize(at + static_cast<size_t>(got));
    if (got == 0) return true;
  }
}

// Feeds interleaved 16-bit frames through an SDL audio stream into `to`.
bool StreamConvert(const int16_t* samples, size_t frames, int channels, int rate,
                   const DeviceFormat& to, std::vector<uint8_t>* out, std::string* why) {
  // The source is always signed 16-bit native-endian; one stream resamples and remixes to the
  // device's format, channels and rate.
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), rate,
                                               to.format, static_cast<Uint8>(to.channels), to.rate);
  if (!stream) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // Bytes per device frame, e.g. 16-bit stereo: 2 x 2 = 4.
  const size_t frame_bytes =
      static_cast<size_t>(SDL_AUDIO_BITSIZE(to.format) / 8) * static_cast<size_t>(to.channels);
  // Expected output length, rounded to the nearest frame with a 64-bit product: 11025 frames from
  // 22050 Hz to 44100 Hz gives (11025 x 44100 + 11025) / 22050 = 22050.
  const size_t want_frames = static_cast<size_t>(
      (static_cast<unsigned long long>(frames) * static_cast<unsigned>(to.rate) +
       static_cast<unsigned>(rate) / 2) /
      static_cast<unsigned>(rate));
  const size_t want = want_frames * frame_bytes;
  out->clear();
  // Fed in blocks (SDL counts bytes in an int), drained as it goes.
  constexpr size_t kBlockFrames = 65536;
  // Source samples per frame; block offsets count frames, so they are multiplied by this to index
  // samples.
  const size_t in_frame = static_cast<size_t>(channels);
  bool fine = true;
  // At most 65536 frames of 8 channels, 1 MiB, per Put, which keeps the byte count well inside an
  // int.
  for (size_t done = 0; fine && done < frames; done += kBlockFrames) {
    size_t n = std::min(kBlockFrames, frames - done);
    fine = SDL_AudioStreamPut(stream, samples + done * in_frame,
                              static_cast<int>(n * in_frame * sizeof(int16_t))) == 0 &&
           Drain(stream, out);
  }
  // A resampling stream keeps its last stretch back even when flushed (SDL
  // 2.26 loses it), so silence is fed behind the sound until everything
  // that belongs to it has come out; the surplus is cut below.
  const std::vector<int16_t> silence(4096 * in_frame, 0);
  // At most 64 rounds of 4096 silent frames, stopping once the expected length is reached, so the
  // loop ends even if the stream keeps holding bytes back.
  for (int round = 0; fine && round < 64 && out->size() < want; ++round)
    fine = SDL_AudioStreamPut(stream, silence.data(),
                              static_cast<int>(silence.size() * sizeof(int16_t))) == 0 &&
           Drain(stream, out);
  // The flush pushes out whatever is left; any extra silence is trimmed below with the rest.
  if (fine) fine = SDL_AudioStreamFlush(stream) == 0 && Drain(stream, out);
  // The error text is read here, before the stream is freed.
  if (!fine && why) *why = SDL_GetError();
  SDL_FreeAudioStream(stream);
  // A failure leaves out empty, never with a partial conversion.
  if (!fine) {
    out->clear();
    return false;
  }
  // Cuts the silence tail back to the expected length; a shorter result is kept as it is.
  if (out->size() > want) out->resize(want);
  // Then drops any partial frame so the mixer gets whole frames only.
  out->resize(out->size() - out->size() % frame_bytes);
  return true;
}

}  // namespace

// Worked example: -600 gives 10^-0.3 = 0.501, times 128 = 64.1, so 64.
int CentibelsToMixVolume(int32_t centibels) {
  if (centibels >= 0) return kMixMaxVolume;
  if (centibels <= -10000) return 0;
  double gain = std::pow(10.0, static_cast<double>(centibels) / 2000.0);
  long v = std::lround(gain * kMixMaxVolume);
  // The clamp keeps any rounding inside 0..128.
  return static_cast<int>(std::clamp(v, 0L, static_cast<long>(kMixMaxVolume)));
}

// The index is also the item's slot in items_ and the number of its reserved mixer channel.
int WaveItemIndex(std::string_view item) {
  for (size_t i = 0; i < kWaveItemNames.size(); ++i)
    if (SameName(item, kWaveItemNames[i])) return static_cast<int>(i);
  return -1;
}

bool ConvertWave(const Wave& wave, const DeviceFormat& to, std::vector<uint8_t>* out,
                 std::string* why) {
  // Emptied up front so that every early failure leaves out empty.
  out->clear();
  // A format of 0 marks a device that never opened.
  if (to.format == 0 || to.channels < 1 || to.rate < 1) {
    if (why) *why = "no device format to convert to";
    return false;
  }
  // One to eight channels are accepted.
  if (wave.channels < 1 || wave.channels > 8) {
    if (why) *why = "unsupported channel count " + std::to_string(wave.channels);
    return false;
  }
  if (wave.rate < kMinRate || wave.rate > kMaxRate) {
    if (why) *why = "unsupported sample rate " + std::to_string(wave.rate);
    return false;
  }
  const size_t channels = static_cast<size_t>(wave.channels);
  // Integer division drops a trailing partial frame: 201 stereo samples give 100 frames.
  const size_t frames = wave.samples.size() / channels;
  // An empty wave succeeds with no bytes.
  if (frames == 0) return true;
  if (StreamConvert(wave.samples.data(), frames, wave.channels, wave.rate, to, out, why))
    return true;
  // Mono and stereo have no fallback, so their failure stands.
  if (wave.channels <= 2) return false;
  // SDL mixes down only the usual speaker layouts; anything else is folded
  // to mono here and converted from that.
  std::vector<int16_t> mono(frames);
  // Averages each frame's channels in a long, so a sum of up to eight int16 values cannot overflow
  // and the mean stays in int16 range.
  for (size_t f = 0; f < frames; ++f) {
    long sum = 0;
    for (size_t c = 0; c < channels; ++c) sum += wave.samples[f * channels + c];
    mono[f] = static_cast<int16_t>(sum / static_cast<long>(channels));
  }
  return StreamConvert(mono.data(), frames, 1, wave.rate, to, out, why);
}

// Initialises SDL audio, then opens the mixer; if the mixer fails, the subsystem is shut again so
// the failure leaves nothing initialised.
bool SdlWaveList::OpenDevice(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kChunkFrames) != 0) {
    if (why) *why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

std::unique_ptr<SdlWaveList> SdlWaveList::Create() {
  return std::make_unique<SdlWaveList>();
}

SdlWaveList::SdlWaveList(Opener opener) {
  std::string why;
  // A null opener counts as a failure, and its own reason is set below.
  bool opened = opener && opener(&why);
  if (opened) {
    int rate = 0;
    Uint16 fmt = 0;
    int channels = 0;
    // The mixer is asked rather than the opener believed; the real rate, format and channels are
    // stored, since they may differ from the request.
    if (Mix_QuerySpec(&rate, &fmt, &channels) != 0 && rate > 0 && channels > 0) {
      format_ = DeviceFormat{rate, fmt, channels};
      ok_ = true;
    } else {
      why = "the mixer reports no open device";
    }
  } else if (!opener) {
    why = "no way to open a device was given";
  }
  // One line on standard error, then a silent list: with ok_ false, the other members return at
  // once and the destructor closes nothing.
  if (!ok_) {
    std::fprintf(stderr, "vorane: no sound device (%s); running without sound\n",
                 why.empty() ? "unknown reason" : why.c_str());
    return;
  }
  // 7 item channels plus 16 shared ones gives 23 channels.
  const int total = kItemCount + kPoolChannels;
  Mix_AllocateChannels(total);
  // Channel volumes stay at full; loudness is set per chunk instead.
  Mix_Volume(-1, MIX_MAX_VOLUME);
  // Channels 0..kItemCount-1 belong to the items' looped plays; reserving them
  // keeps one-shot plays (channel -1) off them.
  Mix_ReserveChannels(kItemCount);
  // Channels 7 to 22 form the pool group that Play searches for its oldest one-shot once every
  // channel is busy.
  Mix_GroupChannels(kItemCount, total - 1, kPoolGroup);
}

// Only a list that opened the device closes it.
SdlWaveList::~SdlWaveList() {
  if (!ok_) return;
  // Halts every channel, then frees each item's chunk and bytes, then closes the mixer and SDL
  // audio in the reverse of the opening order.
  Mix_HaltChannel(-1);
  for (int i = 0; i < kItemCount; ++i) Free(i);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlWaveList::Find(std::string_view item) {
  int index = WaveItemIndex(item);
  // emplace reports a new entry only the first time a name is seen, so each unknown name is warned
  // about once.
  if (index < 0 && unknown_names_.emplace(item).second)
    std::fprintf(stderr, "vorane: no sound item named \"%.*s\"; ignored\n",
                 static_cast<int>(item.size()), item.data());
  return index;
}

void SdlWaveList::Halt(int index) {
  // Channels are matched by chunk pointer, so the reserved channel and any pool channels sounding
  // this item are all halted.
  Mix_Chunk* chunk = items_[static_cast<size_t>(index)].chunk;
  if (!chunk) return;
  for (int ch = 0; ch < kItemCount + kPoolChannels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) Mix_HaltChannel(ch);
}

void SdlWaveList::Free(int index) {
  Item& it = items_[static_cast<size_t>(index)];
  // Halted before the chunk is freed so that no channel is left sounding it.
  Halt(index);
  if (it.chunk) Mix_FreeChunk(it.chunk);  // the samples stay ours
  it.chunk = nullptr;
  it.pcm.clear();
  // shrink_to_fit gives back the old sound's memory instead of keeping its capacity.
  it.pcm.shrink_to_fit();
}

int SdlWaveList::CountPlaying(int index) const {
  // Counts the same way Halt matches: every channel whose current chunk is this item's.
  Mix_Chunk* chunk = items_[static_cast<size_t>(index)].chunk;
  if (!chunk) return 0;
  int n = 0;
  for (int ch = 0; ch < kItemCount + kPoolChannels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) ++n;
  return n;
}

void SdlWaveList::Load(std::string_view item, const Wave& wave, bool looped,
                       std::string_view source) {
  // Load frees the old sound and resets the loop flag and centibels first, so a wave that fails to
  // convert leaves the item empty, not holding the old sound.
  if (!ok_) return;
  int index = Find(item);
  if (index < 0) return;
  Free(index);
  Item& it = items_[static_cast<size_t>(index)];
  it.looped = looped;
  it.centibels = 0;
  // Applied before any chunk exists, so the stored volume carries the player's level even when no
  // sound results.
  ApplyVolume(index);
  std::string why;
  if (!ConvertWave(wave, format_, &it.pcm, &why)) {
    std::fprintf(stderr, "vorane: sound \"%.*s\" from %.*s cannot be played: %s\n",
                 static_cast<int>(item.size()), item.data(), static_cast<int>(source.size()),
                 source.data(), why.c_str());
    it.pcm.clear();
    return;
  }
  if (it.pcm.empty()) return;  // a sound of no length plays nothing
  // The mixer counts bytes in 32 bits; a longer sound is cut to whole frames.
  const size_t frame_bytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_.format) / 8) *
                             static_cast<size_t>(format_.channels);
  // The largest whole-frame byte count that fits in 32 bits: with 4-byte frames, 4294967295 / 4 *
  // 4 = 4294967292.
  const size_t limit = std::numeric_limits<Uint32>::max() / frame_bytes * frame_bytes;
  if (it.pcm.size() > limit) it.pcm.resize(limit);
  // The chunk points into it.pcm, so pcm must stay untouched for as long as the chunk lives.
  it.chunk = Mix_QuickLoad_RAW(it.pcm.data(), static_cast<Uint32>(it.pcm.size()));
  if (!it.chunk) {
    std::fprintf(stderr, "vorane: sound \"%.*s\" from %.*s cannot be played: %s\n",
                 static_cast<int>(item.size()), item.data(), static_cast<int>(source.size()),
                 source.data(), Mix_GetError());
    it.pcm.clear();
    return;
  }
  // The second application gives the new chunk its volume.
  ApplyVolume(index);
}

void SdlWaveList::ApplyVolume(int index) {
  Item& it = items_[static_cast<size_t>(index)];
  // The player's gain for this item, looked up by its fixed name.
  const double gain = PlayerGain(levels_, kWaveItemNames[static_cast<size_t>(index)]);
  // Nothing plays louder than full, whatever the engine asked for.
  it.volume = CentibelsToMixVolume(PlayedCentibels(std::min(it.centibels, 0), gain));
  // The chunk's volume applies to every channel sounding it, at once.
  if (it.chunk) Mix_VolumeChunk(it.chunk, it.volume);
}

void SdlWaveList::Play(std::string_view item) {
  if (!ok_) return;
  int index = Find(item);
  if (index < 0) return;
  Item& it = items_[static_cast<size_t>(index)];
  if (!it.chunk) return;
  // A looped item always plays on the channel numbered by its index, which the constructor
  // reserved.
  if (it.looped) {
    // Its own channel: a play while it sounds goes on from where it is.
    if (Mix_Playing(index) && Mix_GetChunk(index) == it.chunk) return;
    // A loop count of -1 repeats until halted.
    Mix_PlayChannel(index, it.chunk, -1);
    return;
  }
  // Channel -1 takes any free unreserved channel, which means the pool; a negative result means
  // none was free.
  if (Mix_PlayChannel(-1, it.chunk, 0) >= 0) return;
  // Every shared channel is busy: the oldest one-shot gives way.
  int oldest = Mix_GroupOldest(kPoolGroup);
  // No channel in the group is playing, so there is nothing to take over.
  if (oldest < 0) return;
  Mix_HaltChannel(oldest);
  // The previous sound on that channel is cut off and the new one starts from its beginning.
  Mix_PlayChannel(oldest, it.chunk, 0);
}

void SdlWaveList::Stop(std::string_view item) {
  if (!ok_) return;
  int index = Find(item);
  if (index < 0) return;
  Halt(index);
}

void SdlWaveList::SetVolume(std::string_view item, int32_t centibels) {
  if (!ok_) return;
  int index = Find(item);
  if (index < 0) return;
  // Stored as given, even above 0; ApplyVolume caps it, so 500 plays like 0.
  items_[static_cast<size_t>(index)].centibels = centibels;
  ApplyVolume(index);
}

// The levels are kept even without a device; with one, every item is recomputed, so sounds already
// playing change at once.
void SdlWaveList::SetPlayerLevels(const SoundLevels& levels) {
  levels_ = levels;
  if (!ok_) return;
  for (int i = 0; i < kItemCount; ++i) ApplyVolume(i);
}

void SdlWaveList::SetLooped(std::string_view item, bool looped) {
  if (!ok_) return;
  int index = Find(item);
  if (index < 0) return;
  Item& it = items_[static_cast<size_t>(index)];
  // An unchanged flag leaves the sound going; a real change halts every channel sounding the item,
  // whether reserved or pooled.
  if (it.looped == looped) return;
  Halt(index);
  it.looped = looped;
}

SdlWaveList::ItemState SdlWaveList::State(std::string_view item) const {
  ItemState st;
  // WaveItemIndex rather than Find, because State is const and never warns.
  int index = WaveItemIndex(item);
  if (!ok_ || index < 0) return st;
  const Item& it = items_[static_cast<size_t>(index)];
  st.loaded = it.chunk != nullptr;
  st.looped = it.looped;
  // The chunk's own setting is what the mixer applies.
  st.volume = it.chunk ? Mix_VolumeChunk(it.chunk, -1) : it.volume;
  const size_t frame_bytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_.format) / 8) *
                             static_cast<size_t>(format_.channels);
  // Length in device frames is the byte count divided by the frame size; it is 0 when there is no
  // chunk.
  st.frames = it.chunk ? it.pcm.size() / frame_bytes : 0;
  st.playing = CountPlaying(index);
  return st;
}

}  // namespace vorane
