/*
 * Helpers that let Qt platform tests drive external X11 tools: finding executables on PATH,
 * forking children with a chosen environment and a log file, collecting their output and exit
 * status, and stopping or waiting on them. StartXvfb launches a virtual X server and reads back
 * the display it chose. GrabWindow then runs xwd against a window on that display, and ReadXwd
 * decodes the dump into a Plane, writing blue, green and red into each pixel's first three bytes.
 * Spawn is the shared fork path for RunProgram and StartXvfb, and temporary logs and dumps go into
 * a caller-supplied directory.
 */
#include "tests/platform/qt/x_tools.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace vtest {
namespace fs = std::filesystem;
using vorane::Plane;

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset, only /usr/bin and then /bin are searched; an empty PATH entry yields the bare
  // name, checked relative to the working directory.
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& log, int keep_fd) {
  const pid_t pid = ::fork();
  // The parent gets the child's pid, or -1 if fork failed; everything below runs only in the
  // child.
  if (pid != 0) return pid;
  for (const auto& [k, v] : env) {
    // An empty value removes the variable from the child's environment instead of setting it to an
    // empty string.
    if (v.empty())
      ::unsetenv(k.c_str());
    else
      ::setenv(k.c_str(), v.c_str(), 1);
  }
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  // Closes inherited descriptors 3 to 255 so the child holds only stdio and keep_fd, such as the
  // write end of Xvfb's -displayfd pipe.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) ::close(fd);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The null terminator is required by execvp; the _exit(127) below runs only if exec fails.
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

std::string RunProgram(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, const fs::path& dir,
                       int* status) {
  // Gives each call in this process its own log name, for example run-1.txt and then run-2.txt.
  static int serial = 0;
  const fs::path log = dir / ("run-" + std::to_string(++serial) + ".txt");
  const pid_t pid = Spawn(argv, env, log);
  // Status becomes the exit code, or -1 if the child ended by a signal.
  int st = 0;
  ::waitpid(pid, &st, 0);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(log, std::ios::binary);
  std::string out(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  fs::remove(log);
  return out;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Polls 200 times at 10 ms, about two seconds, before escalating to SIGKILL.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// xwd's format: a big-endian header, the window's name, the colour map, then
// the pixels.
bool ReadXwd(const std::string& bytes, Plane* out, std::string* why) {
  // Reads a big-endian 32-bit field at byte offset at; callers must check the length first.
  auto u32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  auto fail = [why](const char* text) {
    *why = text;
    return false;
  };
  // 100 bytes covers every header field read below, the last being the colour count at offsets 76
  // to 79.
  if (bytes.size() < 100) return fail("short xwd file");
  const uint32_t header = u32(0), format = u32(8), width = u32(16), height = u32(20);
  const uint32_t byte_order = u32(28), bits_per_pixel = u32(44), line = u32(48);
  const uint32_t masks[3] = {u32(56), u32(60), u32(64)};  // red, green, blue
  const uint32_t colours = u32(76);
  if (format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32))
    return fail("not a 24/32-bit ZPixmap dump");
  // Pixels start after the header, whose size is its first field and includes the window name, and
  // after the colour map at 12 bytes per entry.
  const size_t start = header + static_cast<size_t>(colours) * 12;
  if (bytes.size() < start + static_cast<size_t>(line) * height)
    return fail("xwd pixels cut short");
  out->Create(static_cast<int>(width), static_cast<int>(height));
  const size_t step = bits_per_pixel / 8;
  // Shifts value and mask right until the mask's low bit is set, then masks. For example, mask
  // 0xff00 and v 0x123456 give 0x34.
  auto channel = [](uint32_t v, uint32_t mask) {
    while (mask && !(mask & 1)) {
      mask >>= 1;
      v >>= 1;
    }
    return static_cast<uint8_t>(v & mask);
  };
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + static_cast<size_t>(y) * line + x * step;
      uint32_t v = 0;
      for (size_t k = 0; k < step; ++k) {
        const uint32_t b = static_cast<uint8_t>(bytes[at + k]);
        // With byte_order 0 the first byte is least significant, so bytes 56 34 12 00 give
        // 0x00123456; otherwise the first byte is most significant.
        v |= byte_order == 0 ? b << (8 * k) : b << (8 * (step - 1 - k));
      }
      uint8_t* px = out->At(static_cast<int>(x), static_cast<int>(y));
      px[0] = channel(v, masks[2]);
      px[1] = channel(v, masks[1]);
      px[2] = channel(v, masks[0]);
    }
  return true;
}

std::string AsanOptionsWithoutLeakChecks() {
  const char* given = std::getenv("ASAN_OPTIONS");
  // Keeps any existing options, so "abort_on_error=1" becomes "abort_on_error=1:detect_leaks=0".
  return (given && *given ? std::string(given) + ":" : std::string()) + "detect_leaks=0";
}

std::optional<int> WaitForEnd(pid_t pid, int seconds) {
  // Polls every 10 ms, hence seconds*100 tries, and returns the raw wait status rather than a
  // decoded exit code.
  for (int i = 0; i < seconds * 100; ++i) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return st;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

std::string StartXvfb(const fs::path& dir, const std::string& screen, pid_t* pid) {
  // The X server picks a free display and tells us which.
  int fds[2];
  if (::pipe(fds) != 0) return {};
  *pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                "tcp", "-noreset"},
               {}, dir / "xvfb.txt", fds[1]);
  ::close(fds[1]);
  // Because the parent has closed its write end, read returns 0 instead of blocking if Xvfb dies
  // without writing. Digits are collected up to the newline.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  // An empty result signals failure; otherwise "99" becomes ":99".
  return number.empty() ? std::string() : ":" + number;
}

bool GrabWindow(const std::string& display, const std::string& window, const fs::path& dir,
                Plane* out, std::string* why) {
  const fs::path dump = dir / "window.xwd";
  int status = 0;
  // The window id and dump path are passed as $0 and $1, so the shell does not re-parse them. exec
  // replaces sh with xwd, and its stderr lands in RunProgram's log.
  RunProgram({"sh", "-c", "exec xwd -silent -id \"$0\" > \"$1\"", window, dump.string()},
             {{"DISPLAY", display}}, dir, &status);
  std::ifstream in(dump, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A non-zero status fails even if a dump file was written.
  if (status != 0) {
    *why = "xwd failed";
    return false;
  }
  return ReadXwd(bytes, out, why);
}

}  // namespace vtest
