// Why a script file may not read as its author meant. The engine reads every
// script as Shift_JIS with CR LF line ends; a file saved the Linux way (UTF-8,
// LF alone) is read all the same, byte for byte, and its fault then shows as
// some other message ("解析がファイルの末端まで達しました." for a flow whose
// lines all ran into one). The checker, the runner and the desktop engine add
// this hint beside such a message; nothing here changes how a file is read.
#pragma once

#include <string>
#include <string_view>

namespace vorane {

// The hint for the bytes of a script file, or empty when the file
// looks like Shift_JIS with CR LF. A file is taken for UTF-8 when it is valid
// UTF-8 and holds a byte above 0x7F (Shift_JIS Japanese text almost never is);
// its line ends are wrong when some LF has no CR before it. Bytes after 0x1A
// are not read by the engine and not looked at; a file with control bytes
// other than tab, CR and LF is no text and gets no hint.
// `file` names the file in the shell command that mends it (Shift_JIS text).
std::string ScriptFileHint(std::string_view bytes, const std::string& file);

// The hint for the file at an engine path (found as the engine finds it), or
// empty when there is none or the file cannot be read.
std::string ScriptFileHintAt(std::string_view sjis_path);

// The hint for the file that an engine error text names on its first line,
// or empty. For the runner and the desktop engine, which show the text.
std::string ErrorFileHint(std::string_view error_text);

}  // namespace vorane
