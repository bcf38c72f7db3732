/*
 * Stands in for the device's wave list until Open. Before then, Load, SetVolume, SetLooped and
 * SetPlayerLevels are recorded in seven named slots, and Play and Stop are dropped. Open builds
 * the real list through the factory and replays the records. After that, every call is forwarded.
 */
#include "platform/qt/deferred_wave_list.h"

namespace vorane {

// Reuses the slot already holding this name, else claims the first empty one, so repeated calls
// for one name update a single record.
DeferredWaveList::Item* DeferredWaveList::Find(std::string_view item) {
  for (Item& it : items_)
    if (it.name == item) return &it;
  for (Item& it : items_) {
    if (it.name.empty()) {
      it.name = std::string(item);
      return &it;
    }
  }
  return nullptr;  // more names than the engine has items: left to the real list
}

void DeferredWaveList::Open() {
  if (real_) return;
  real_ = factory_();
  // A factory that returns null leaves the list unopened, so calls go on being recorded and a
  // later Open tries again.
  if (!real_) return;
  if (levels_) real_->SetPlayerLevels(*levels_);
  for (Item& it : items_) {
    // A slot named only by SetVolume or SetLooped, with no wave loaded, is not replayed.
    if (it.name.empty() || !it.wave) continue;
    real_->Load(it.name, *it.wave, it.looped, it.source);
    if (it.volume) real_->SetVolume(it.name, *it.volume);
    it.wave.reset();  // the real list keeps its own copy
  }
}

void DeferredWaveList::Load(std::string_view item, const Wave& wave, bool looped,
                            std::string_view source) {
  if (real_) return real_->Load(item, wave, looped, source);
  if (Item* it = Find(item)) {
    it->wave = wave;
    it->source = std::string(source);
    it->looped = looped;
    it->volume.reset();  // a new item has full volume
  }
}

void DeferredWaveList::Play(std::string_view item) {
  if (real_) real_->Play(item);
}

void DeferredWaveList::Stop(std::string_view item) {
  if (real_) real_->Stop(item);
}

void DeferredWaveList::SetVolume(std::string_view item, int32_t centibels) {
  if (real_) return real_->SetVolume(item, centibels);
  if (Item* it = Find(item)) it->volume = centibels;
}

void DeferredWaveList::SetLooped(std::string_view item, bool looped) {
  if (real_) return real_->SetLooped(item, looped);
  if (Item* it = Find(item)) it->looped = looped;
}

void DeferredWaveList::SetPlayerLevels(const SoundLevels& levels) {
  if (real_) return real_->SetPlayerLevels(levels);
  levels_ = levels;
}

}  // namespace vorane
