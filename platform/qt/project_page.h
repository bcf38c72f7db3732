// The engine's own web page: the about box shows it and the help menu opens it.
#pragma once

namespace vorane {

inline constexpr char kProjectPage[] = "https://vorane.org/";

}  // namespace vorane
