// Fixed texts of the engine are written in the sources as UTF-8 literals, so
// they stay readable, and converted once to the Shift_JIS bytes the engine uses.
#pragma once

#include <string>

#include "base/sjis.h"

// SJ("テキスト") is a const std::string& holding the Shift_JIS bytes of the literal.
// Each use site converts once, on first use.
#define SJ(lit)                                                          \
  ([]() -> const std::string& {                                          \
    static const std::string vorane_sj_text = ::vorane::Utf8ToSjis(lit); \
    return vorane_sj_text;                                               \
  }())
