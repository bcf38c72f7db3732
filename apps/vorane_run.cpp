/*
 * Passes the command line to RunHeadless and exits with its status.
 */
#include "platform/headless/runner.h"

int main(int argc, char** argv) {
  return vorane::RunHeadless(argc, argv);
}
