// vorane-run: plays a game headless, tick by tick, and reports how it ended.
#pragma once

namespace vorane {

// Exit status: 0 the game reached END; 1 stopped by --ticks or by running out
// of answers; 2 bad usage or the game could not be started; 3 a script error
// was reported (a tick that ran past --max-passes is one). With --check: 0 no
// finding, 1 findings, 2 bad usage or a game menu file that cannot be read.
int RunHeadless(int argc, char** argv);

}  // namespace vorane
