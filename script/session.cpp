#include "script/session.h"

#include <algorithm>

namespace vorane {

void MessageRing::Clear() {
  index_ = 1;
  for (auto& e : entries_) e.clear();
}

void MessageRing::StartEntry() {
  index_ = index_ >= kSize ? 1 : index_ + 1;
  entries_[static_cast<size_t>(index_)].clear();
}

std::vector<std::string> MessageRing::Lines() const {
  std::vector<std::string> out;
  for (int k = 1; k <= kSize; ++k)
    out.push_back(entries_[static_cast<size_t>((index_ - 1 + k) % kSize + 1)]);
  return out;
}

std::vector<std::string> MessageRing::Recent(int n) const {
  std::vector<std::string> out;
  for (int k = n - 1; k >= 0; --k) {
    const int i = ((index_ - 1 - k) % kSize + kSize) % kSize + 1;
    out.push_back(entries_[static_cast<size_t>(i)]);
  }
  return out;
}

void MessageRing::SaveState(ByteWriter& w) const {
  for (int i = 1; i <= kSize; ++i) w.String(entries_[static_cast<size_t>(i)]);
  w.I32(index_);
}

bool MessageRing::LoadState(ByteReader& r) {
  std::array<std::string, kSize + 1> entries;
  for (int i = 1; i <= kSize; ++i) entries[static_cast<size_t>(i)] = r.String();
  const int32_t index = r.I32In(1, kSize);
  if (!r.ok()) return false;
  entries_ = std::move(entries);
  index_ = index;
  return true;
}

namespace {

bool KnownMode(int32_t m) {
  switch (m) {
    case kModeTitleLoad:
    case kModeTitleWait:
    case kModeFlowStart:
    case kModeFlowRun:
    case kModeSceneStart:
    case kModeSceneRun:
    case kModeGraphicRun:
    case kModeTextRun:
    case kModeHalted:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SaveSessionState(ByteWriter& w, const Session& s) {
  w.Bool(s.err.flag);
  w.String(s.err.text);
  w.I32(s.mode);
  w.Bool(s.yield);
  w.Bool(s.game_ended);
  w.String(s.credit_text);
  for (int i = 1; i <= FlagStore::kStringCount; ++i) w.String(s.flags.str[static_cast<size_t>(i)]);
  for (int i = 1; i <= FlagStore::kNumberCount; ++i) w.I32(s.flags.num[static_cast<size_t>(i)]);
  w.Bytes(std::string_view(reinterpret_cast<const char*>(s.flags.msg.data()) + 1,
                           FlagStore::kMessageCount));
  s.ring.SaveState(w);
  w.Strings(s.memo_lines);
  w.String(s.save_point.comment);
  w.String(s.save_point.flow_file);
  w.String(s.save_point.label);
  w.Bool(s.load_request.requested);
  w.Path(s.load_request.path);
  w.U32(s.random.seed());
  const MenuState& m = s.menu;
  w.Bool(m.ime_on);
  w.Bool(m.fast);
  w.Bool(m.skip_enabled);
  w.Bool(m.skip_on);
  w.Bool(m.memo_shown);
  w.I32(m.colour_depth);
  w.Path(s.scene_call.file);
  w.String(s.scene_call.label);
  w.Bool(s.scene_read);
  w.I32(s.scene_message_flag);
  w.Bool(s.choice_request.has_value());
  w.I32(s.choice_request.value_or(0));
  w.Bool(s.save_offered);
  const TextState& t = s.text;
  w.I32(t.red);
  w.I32(t.green);
  w.I32(t.blue);
  w.I32(t.window);
  w.I32(t.read_pos);
  w.Bool(t.line_active);
  w.I32(static_cast<int32_t>(t.wait));
  w.I32(t.pen_x);
  w.I32(t.pen_y);
  w.Bool(t.in_margin);
  w.I32(t.message_speed);
  w.I32(t.tick_count);
}

bool LoadSessionState(ByteReader& r, Session* s) {
  s->err.flag = r.Bool();
  s->err.text = r.String();
  const int32_t mode = r.I32();
  if (!KnownMode(mode)) r.Fail();
  s->mode = static_cast<EngineMode>(mode);
  s->yield = r.Bool();
  s->game_ended = r.Bool();
  s->credit_text = r.String();
  for (int i = 1; i <= FlagStore::kStringCount; ++i)
    s->flags.str[static_cast<size_t>(i)] = r.String();
  for (int i = 1; i <= FlagStore::kNumberCount; ++i) s->flags.num[static_cast<size_t>(i)] = r.I32();
  const std::string_view msg = r.Bytes(FlagStore::kMessageCount);
  if (msg.size() == FlagStore::kMessageCount)
    std::copy(msg.begin(), msg.end(), s->flags.msg.begin() + 1);
  if (!s->ring.LoadState(r)) return false;
  s->memo_lines = r.Strings(SIZE_MAX);
  s->save_point.comment = r.String();
  s->save_point.flow_file = r.String();
  s->save_point.label = r.String();
  s->load_request.requested = r.Bool();
  s->load_request.path = r.Path();
  s->random.set_seed(r.U32());
  MenuState& m = s->menu;
  m.ime_on = r.Bool();
  m.fast = r.Bool();
  m.skip_enabled = r.Bool();
  m.skip_on = r.Bool();
  m.memo_shown = r.Bool();
  m.colour_depth = r.I32();
  if (m.colour_depth != 16 && m.colour_depth != 24 && m.colour_depth != 32) r.Fail();
  s->scene_call.file = r.Path();
  s->scene_call.label = r.String();
  s->scene_read = r.Bool();
  s->scene_message_flag = r.I32();
  const bool asked = r.Bool();
  const int32_t target = r.I32();
  if (asked)
    s->choice_request = target;
  else
    s->choice_request.reset();
  s->save_offered = r.Bool();
  TextState& t = s->text;
  t.red = r.I32In(0, 255);
  t.green = r.I32In(0, 255);
  t.blue = r.I32In(0, 255);
  t.window = r.I32In(0, 9);
  t.read_pos = r.I32In(0, INT32_MAX);
  t.line_active = r.Bool();
  t.wait = static_cast<TextWait>(r.I32In(0, 2));
  t.pen_x = r.I32();
  t.pen_y = r.I32();
  t.in_margin = r.Bool();
  t.message_speed = r.I32();
  t.tick_count = r.I32();
  return r.ok();
}

void TextState::Reset() {
  red = green = blue = 255;
  read_pos = 0;
  line_active = false;
  wait = TextWait::kNone;
  pen_x = pen_y = 0;
  in_margin = false;
  tick_count = 0;
}

}  // namespace vorane
