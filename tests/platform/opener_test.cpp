/*
 * OpenWithDesktopOpener hands a target to an opener program. The test swaps in a small shell
 * script that logs its argument count and first argument, and checks that the target arrives as
 * one argument without passing through a shell.
 */
#include "platform/desktop/opener.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vorane {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Opener, TargetIsOneArgumentAndNeverAShellCommand) {
  fs::path dir = vtest::ScratchRoot() / "vorane-opener";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A stand-in opener that records how many arguments it got and the first one.
  fs::path fake = dir / "fake-open";
  fs::path log = dir / "log";
  std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << log.string() << "'\n";
  chmod(fake.c_str(), 0755);
  // The target holds ;, & and $( ). If a shell read it, the touch would run and the text would
  // split into several arguments.
  const std::string target =
      "http://example.com/?a=1&b=2; touch " + (dir / "pwned").string() + " $(id)";
  ASSERT_TRUE(OpenWithDesktopOpener(target, fake.string()));
  // The opener may finish after the call returns, so the log is polled for up to two seconds, then
  // given 20 ms more to finish writing.
  for (int i = 0; i < 200 && !fs::exists(log); ++i) usleep(10000);
  usleep(20000);
  EXPECT_EQ(ReadAll(log), "1\n" + target);
  // No file from the touch command exists, so no shell ran the target.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

}  // namespace
}  // namespace vorane
