// Runs a program of the build as a player or an author would from a shell,
// for the tests of the programs' command lines, of the guide's examples and
// of the installed package.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

struct Ran {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
};

// Runs `argv` (argv[0] a path or a name looked up in PATH) in the folder `cwd`
// with the environment of this process changed by `env`: a value sets a
// variable, none removes it. Standard input is empty; standard output and
// error are collected.
Ran RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
               const std::map<std::string, std::optional<std::string>>& env = {});

// Runs a shell command line with bash, as RunProgram does.
Ran RunShell(const std::string& command, const std::filesystem::path& cwd,
             const std::map<std::string, std::optional<std::string>>& env = {});

// A fresh, empty folder of this test under the test temp dir.
std::filesystem::path FreshFolder(const std::string& name);

// The files below `dir` (relative paths), folders included.
std::vector<std::string> ListTree(const std::filesystem::path& dir);

}  // namespace vtest
