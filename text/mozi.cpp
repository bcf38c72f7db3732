/*
 * Resets the wait mode, and each step only asks the main form to yield.
 */
#include "text/mozi.h"

#include "engine/mainform.h"

namespace vorane {

void TMOZI::Reset() { wait_mode = 0; }

void TMOZI::Step() { m_.yield = 1; }

}  // namespace vorane
