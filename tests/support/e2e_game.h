// The game folders of tests/e2e/ made ready to play through the real
// vorane-run: copied with their scripts converted to Shift_JIS, their expect
// file read into one plan per run. The end-to-end test checks the plans'
// statements; the golden test replays the same runs and compares whole
// outputs byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vtest {

// One run of vorane-run: its own arguments, input schedule and checks.
struct RunPlan {
  std::vector<std::string> args;
  std::string schedule;
  std::vector<std::string> checks;
  std::set<int64_t> shot_ticks;  // the ticks its pixel statements look at
};

// A game folder of tests/e2e copied for its runs, with what its expect file
// asks of each run.
struct PreparedGame {
  std::filesystem::path work, game;
  std::vector<std::string> program_args;
  std::vector<RunPlan> runs;
};

std::string ReadFile(const std::filesystem::path& p);
std::string ShellQuote(const std::string& s);
// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line);

// Copies case `name` of `e2e_dir` into a fresh work folder (its name holds
// `purpose` and the process id) and reads its expect file. Fails the running
// test on a statement that names something missing.
void Prepare(const std::filesystem::path& e2e_dir, const std::filesystem::path& data_dir,
             const std::string& name, const std::string& purpose, PreparedGame* p);

// The shell command of run n: `runner` with the program folder, the run's
// arguments and input schedule, then `extra`, the game folder, and standard
// output and error sent to files of the work folder tagged with n.
std::string RunCommand(const std::string& runner, const PreparedGame& p, size_t n,
                       const std::vector<std::string>& extra);
// What that command wrote to standard output and standard error.
std::filesystem::path StdoutFile(const PreparedGame& p, size_t n);
std::filesystem::path StderrFile(const PreparedGame& p, size_t n);

}  // namespace vtest
