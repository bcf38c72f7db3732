// vorane-run: plays a game headless, tick by tick, and reports how it ended.
#pragma once

#include <cstdint>
#include <functional>

namespace vorane {

// Exit status: 0 the game reached END; 1 stopped by --ticks or by running out
// of answers; 2 bad usage or the game could not be started; 3 a script error
// was reported (a tick that ran past --max-passes is one). With --check: 0 no
// finding, 1 findings, 2 bad usage or a game menu file that cannot be read.
int RunHeadless(int argc, char** argv);

// What a test may do and see while the run plays: after_tick is called after
// each tick with its number (to edit the game's files under a watching run).
struct RunHooks {
  std::function<void(int64_t tick)> after_tick;
  // Told of each reload of a watched game: the tick it went back to, and
  // whether the replay reached the place it was at.
  std::function<void(int64_t tick, bool same_place)> reloaded;
};
int RunHeadless(int argc, char** argv, const RunHooks& hooks);

}  // namespace vorane
