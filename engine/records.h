// The read-message flag file and the memo file of the running game.
#pragma once

namespace vorane {

class Tmainform;

class GameRecords {
 public:
  explicit GameRecords(Tmainform& m) : m_(m) {}
  void Load();
  void Save();

 private:
  [[maybe_unused]] Tmainform& m_;
};

}  // namespace vorane
