#include "engine/rollback.h"

#include "engine/engine.h"

namespace vorane {

Rollback::Mark Rollback::PageMark(const Engine& e) {
  Mark m;
  if (e.choices.state == ChoiceMenu::kWaiting)
    m.kind = 2;
  else if (e.session.text.wait == TextWait::kPage)
    m.kind = 1;
  else if (e.scene.wait_for_key && e.scene.wait_counter >= 1)
    m.kind = 3;
  else
    return m;
  m.mode = e.session.mode;
  m.flow_cursor = e.flow.script.cursor;
  m.scene_cursor = e.scene.script.cursor;
  m.read_pos = e.session.text.read_pos;
  m.scene_path = e.scene.script.path();
  return m;
}

void Rollback::Clear() {
  pages_.clear();
  pos_ = 0;
  bytes_ = 0;
  last_ = {};
  on_page_ = false;
}

void Rollback::AfterTick(Engine& e) {
  const Session& s = e.session;
  if (s.mode < kModeFlowStart || s.mode == kModeHalted) {
    // The title screen or a halted game: no pages, and the next game's
    // first page is a page again even where this one's stood.
    last_ = {};
    on_page_ = false;
    return;
  }
  if (s.game.title != title_ || s.game.start_file != start_file_) {
    Clear();
    title_ = s.game.title;
    start_file_ = s.game.start_file;
  }
  const Mark mark = PageMark(e);
  if (mark.kind == 0) {
    on_page_ = false;
  } else if (!(mark == last_)) {
    // A new page: the game went on from the page shown, so the pages that
    // were ahead of it are not this road's any more.
    DropAhead();
    Page page;
    page.snapshot = TakeSnapshot(e, pages_.empty() ? nullptr : &pages_.back().snapshot);
    page.own_bytes =
        pages_.empty() ? page.snapshot.Bytes() : page.snapshot.BytesBeyond(pages_.back().snapshot);
    bytes_ += page.own_bytes;
    pages_.push_back(std::move(page));
    while (pages_.size() > max_pages_ || (bytes_ > max_bytes_ && pages_.size() > 1)) DropOldest();
    pos_ = pages_.size() - 1;
    on_page_ = true;
    ++taken_;
  }
  last_ = mark;
}

void Rollback::DropAhead() {
  while (!pages_.empty() && pos_ + 1 < pages_.size()) {
    bytes_ -= pages_.back().own_bytes;
    pages_.pop_back();
  }
}

void Rollback::DropOldest() {
  bytes_ -= pages_.front().own_bytes;
  pages_.pop_front();
  if (pos_ > 0) --pos_;
  if (pages_.empty()) return;
  // What the next page shared with the one dropped is its own now.
  Page& first = pages_.front();
  bytes_ -= first.own_bytes;
  first.own_bytes = first.snapshot.Bytes();
  bytes_ += first.own_bytes;
}

bool Rollback::Show(Engine& e, size_t index) {
  if (RestoreSnapshot(e, pages_[index].snapshot, PlayerRecords::kKeep) != SnapshotFault::kNone)
    return false;
  pos_ = index;
  on_page_ = true;
  last_ = PageMark(e);
  // The player stepped through the pages to read them again: auto mode and
  // read skip would carry them off the page at once.
  e.SetAutoMode(false);
  e.SetReadSkip(false);
  return true;
}

bool Rollback::Back(Engine& e) {
  if (pages_.empty() || e.session.mode < kModeFlowStart) return false;
  if (on_page_) return pos_ > 0 && Show(e, pos_ - 1);
  return Show(e, pos_);
}

bool Rollback::Forward(Engine& e) {
  if (!on_page_ || pos_ + 1 >= pages_.size() || e.session.mode < kModeFlowStart) return false;
  return Show(e, pos_ + 1);
}

}  // namespace vorane
