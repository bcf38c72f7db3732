// Rollback: the pages the player has seen, kept as snapshots, so that the
// wheel (or Page Up) can step back one page at a time and the wheel down (or
// Page Down) forward again through the pages already seen. A page is a place
// where the game waits for the player at a whole page: the page wait of the
// text, a choice, or a wait for a key. Going on from a page shown again (a
// click, or another choice) drops the pages ahead of it: the game then makes
// its own new pages.
//
// Each page is taken the moment it is first shown, beside the page before it,
// so a plane that did not change is shared and not deflated again. The ring
// keeps at most kMaxPages pages and at most kMaxBytes bytes (unless told
// otherwise); the oldest go first. Read flags and the memo are the player's records: stepping back
// never takes them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/snapshot.h"

namespace vorane {

class Engine;

class Rollback {
 public:
  static constexpr size_t kMaxPages = 200;
  static constexpr size_t kMaxBytes = size_t{56} << 20;
  explicit Rollback(size_t max_pages = kMaxPages, size_t max_bytes = kMaxBytes)
      : max_pages_(max_pages), max_bytes_(max_bytes) {}

  // Called after each tick: takes the page when one has just begun.
  void AfterTick(Engine& engine);
  // Shows the page before the one shown; a game that has gone on since the
  // page it shows (its text runs on) goes back to that page first. False when
  // there is none to go back to (nothing changes then).
  bool Back(Engine& engine);
  // Shows the next page already seen, after Back. False when the page shown
  // is the newest.
  bool Forward(Engine& engine);
  // Forgets every page (another game, a load).
  void Clear();

  size_t pages() const { return pages_.size(); }
  // The page shown among pages(), 0 the oldest; pages() - 1 when the newest.
  size_t position() const { return pos_; }
  // The bytes the pages hold, a plane shared by pages counted once.
  size_t bytes() const { return bytes_; }
  // The pages taken since the start, dropped ones too.
  uint64_t taken() const { return taken_; }

  // Where a game waits at a page: what kind of wait and where in its
  // scripts, so that two pages one after the other (even within one tick)
  // are told apart. kind 0: no page.
  struct Mark {
    int kind = 0;
    int32_t mode = 0;
    int flow_cursor = 0, scene_cursor = 0;
    int32_t read_pos = 0;
    std::string scene_path;
    bool operator==(const Mark&) const = default;
  };
  static Mark PageMark(const Engine& engine);

 private:
  struct Page {
    Snapshot snapshot;
    size_t own_bytes = 0;  // the bytes not shared with the page before
  };
  bool Show(Engine& engine, size_t index);
  void DropAhead();
  void DropOldest();

  size_t max_pages_, max_bytes_;
  std::deque<Page> pages_;
  size_t pos_ = 0;
  size_t bytes_ = 0;
  uint64_t taken_ = 0;
  // The page the game was at after the last tick (kind 0: none), and whether
  // the game still stands on the page pos_ (nothing has gone on since).
  Mark last_;
  bool on_page_ = false;
  // The game the pages belong to.
  std::string title_, start_file_;
};

}  // namespace vorane
