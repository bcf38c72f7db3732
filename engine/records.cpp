/*
 * Load and Save of GameRecords are both empty and do nothing.
 */
#include "engine/records.h"

namespace vorane {

void GameRecords::Load() {}
void GameRecords::Save() {}

}  // namespace vorane
