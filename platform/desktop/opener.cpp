#include "platform/desktop/opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorane {

bool OpenWithDesktopOpener(const std::string& target, const std::string& program) {
  // A double fork leaves no zombie behind: the grandchild is adopted by init,
  // and the child we wait for exits at once.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    setsid();
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()),
                          nullptr};
    execvp(program.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vorane
