// Running real programs on an X server of the test's own (Xvfb): starting
// and stopping them, and reading the X server's window dumps (xwd).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphics/plane.h"

namespace vtest {

std::optional<std::filesystem::path> FindProgram(const std::string& name);

// Starts a program with extra environment (an empty value unsets the
// variable); its output goes to `log`. Descriptors other than 0-2 and
// `keep_fd` are closed in the child.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& log, int keep_fd = -1);

// Runs a program to its end and returns its output; `status` gets its exit
// status (-1 when a signal ended it).
std::string RunProgram(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env,
                       const std::filesystem::path& dir, int* status);

// The environment's ASAN_OPTIONS with leak checks off, for the real program:
// its exit status must tell how it ended, and what the X server's and the
// input method's libraries keep at exit is not ours (our own code's leaks are
// the unit tests' business).
std::string AsanOptionsWithoutLeakChecks();

// SIGTERM, then SIGKILL after two seconds.
void Stop(pid_t pid);

// Waits up to `seconds` for the program to end; its wait status, or nullopt.
std::optional<int> WaitForEnd(pid_t pid, int seconds);

// Starts Xvfb on a free display (":N" is returned, empty on failure).
std::string StartXvfb(const std::filesystem::path& dir, const std::string& screen, pid_t* pid);

// An X window dump (xwd's format) as a picture.
bool ReadXwd(const std::string& bytes, vorane::Plane* out, std::string* why);

// Grabs the window with xwd.
bool GrabWindow(const std::string& display, const std::string& window,
                const std::filesystem::path& dir, vorane::Plane* out, std::string* why);

}  // namespace vtest
