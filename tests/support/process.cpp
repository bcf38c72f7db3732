/*
 * Runs a child program with fork and execvp. The child gets an environment built from this
 * process's variables plus overrides, the requested working folder, /dev/null as input and two
 * temporary files as output and error. The parent waits for it and returns its exit status or
 * signal along with both outputs. It also makes fresh scratch folders and lists folder trees in
 * sorted order.
 */
#include "tests/support/process.h"
#include "tests/support/scratch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace vtest {
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Ran RunProgram(const std::vector<std::string>& argv, const fs::path& cwd,
               const std::map<std::string, std::optional<std::string>>& env) {
  Ran r;
  // Output goes to files, so a program that writes much never blocks on a pipe.
  static int serial = 0;
  // The process id and a serial give each call its own pair of files, even when test programs run
  // in parallel.
  const fs::path base =
      fs::path(::testing::TempDir()) /
      ("vtest-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  const std::string out_file = base.string() + ".out", err_file = base.string() + ".err";

  std::map<std::string, std::string> vars;
  // Entries without '=' are skipped; if a name repeats, the later entry wins.
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : env) {
    // A value sets the variable; nullopt removes it.
    if (v)
      vars[k] = *v;
    else
      vars.erase(k);
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The copies give execvp writable char pointers; they and env_strings stay alive until the exec.
  std::vector<std::string> argv_copy = argv;
  for (auto& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _exit with 127 on any failure, so none of the parent's destructors
    // or exit handlers run in it.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // execvp hands the current environ to the program, so replacing it here gives the child the
    // built variables.
    environ = envp.data();
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int raw = 0;
  // If fork or waitpid fails, status stays -1 and signal 0, and the outputs read below are empty
  // when the files were never made.
  if (pid > 0 && ::waitpid(pid, &raw, 0) == pid) {
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  }
  r.out = ReadAll(out_file);
  r.err = ReadAll(err_file);
  std::error_code ec;
  fs::remove(out_file, ec);
  // Removal errors go to ec and are ignored.
  fs::remove(err_file, ec);
  return r;
}

Ran RunShell(const std::string& command, const fs::path& cwd,
             const std::map<std::string, std::optional<std::string>>& env) {
  return RunProgram({"bash", "-c", command}, cwd, env);
}

fs::path FreshFolder(const std::string& name) {
  static int serial = 0;
  const fs::path dir = ScratchRoot() / ("vorane-" + name + "-" + std::to_string(++serial));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> ListTree(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // With an error_code, a missing or unreadable folder yields an empty or partial list instead of
  // throwing.
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    files.push_back(fs::relative(it->path(), dir).string());
  // Sorted, so the list does not depend on the order the filesystem returns.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vtest
