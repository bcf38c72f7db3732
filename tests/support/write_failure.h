// Makes file writes of this process fail, as a full disk does, while an
// instance lives: no file may grow beyond `bytes`. Unlike a read-only folder
// this holds for root too, so the tests of failed writes run everywhere.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

// WebAssembly builds (the unit tests run in node) have no file size limit: a
// test that needs a full disk starts with this and is left to the native
// build there.
#ifdef __EMSCRIPTEN__
#define VTEST_NEEDS_FILE_SIZE_LIMIT() GTEST_SKIP() << "needs setrlimit: native builds only"
#else
#define VTEST_NEEDS_FILE_SIZE_LIMIT() static_cast<void>(0)
#endif

namespace vtest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace vtest
