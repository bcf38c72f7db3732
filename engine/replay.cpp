#include "engine/replay.h"

namespace vorane {

void PageTrail::AfterTick(const Engine& engine) {
  const Rollback::Mark mark = Rollback::PageMark(engine);
  if (mark.kind != 0 && mark != last_) pages_.push_back(mark);
  last_ = mark;
}

bool PageTrail::LeftTrail(const PageTrail& before) const {
  // The cursors may move when a page's text is edited; the page stays the
  // same page.
  const size_t n = pages_.size();
  if (n == 0) return false;
  if (n > before.pages_.size()) return true;
  const Rollback::Mark& now = pages_[n - 1];
  const Rollback::Mark& then = before.pages_[n - 1];
  return now.kind != then.kind || now.mode != then.mode || now.scene_path != then.scene_path;
}

void PageTrail::Clear() {
  pages_.clear();
  last_ = {};
}

}  // namespace vorane
