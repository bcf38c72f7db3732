#pragma once

#include <filesystem>

namespace vtest {

// The one folder of this test process under the test temp folder; every game,
// program folder and output a test writes goes below it. It is made on first
// use and removed when the process ends, so runs of the suite leave nothing
// behind (a single test copies whole games: left over, they fill the disk).
// VORANE_KEEP_TEST_FILES=1 keeps it to look at after a failure.
std::filesystem::path ScratchRoot();

}  // namespace vtest
