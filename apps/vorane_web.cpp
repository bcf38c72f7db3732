/*
 * Creates a WebPage and runs it; exits with zero once Run returns.
 */
#include "platform/web/web_page.h"

int main() {
  vorane::WebPage page;
  page.Run();
  return 0;
}
