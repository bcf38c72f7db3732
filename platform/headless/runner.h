// vorane-run: plays a game headless, tick by tick, and reports how it ended.
#pragma once

namespace vorane {

// Exit status: 0 the game reached END; 1 stopped by --ticks, by running out of
// answers or by --max-passes; 2 bad usage or the game could not be started;
// 3 a script error was reported. With --check: 0 no finding, 1 findings, 2 bad
// usage or a game menu file that cannot be read.
int RunHeadless(int argc, char** argv);

}  // namespace vorane
