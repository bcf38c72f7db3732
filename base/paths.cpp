#include "base/paths.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/sjis.h"

namespace vorane {
namespace fs = std::filesystem;

std::string NormalizeSeparators(std::string_view sjis_path) {
  std::string out(sjis_path);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c)) {
      ++i;  // the trail byte is part of the character, whatever its value
    } else if (c == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Finds an entry of `dir` named `name` without regard to ASCII case. An exact
// match wins; otherwise the first case-insensitive match in name order, so the
// choice does not depend on the order the folder listing happens to return.
bool FindNoCase(const fs::path& dir, const std::string& name, std::string* found) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return false;
  bool any = false;
  std::string best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (entry == name) {
      *found = entry;
      return true;
    }
    if (EqualNoCase(entry, name) && (!any || entry < best)) {
      best = entry;
      any = true;
    }
  }
  if (any) *found = best;
  return any;
}

}  // namespace

fs::path ResolvePath(std::string_view sjis_path) {
  std::string utf8 = SjisToUtf8(NormalizeSeparators(sjis_path));
  fs::path exact(utf8);
  std::error_code ec;
  if (utf8.empty() || fs::exists(exact, ec)) return exact;

  // Walk the components, repairing letter case where the exact name is missing.
  fs::path result;
  bool lost = false;  // once a component is missing, keep the rest as written
  for (const fs::path& part : exact) {
    std::string comp = part.string();
    if (comp.empty()) continue;
    if (result.empty() && part == exact.root_path()) {
      result = part;
      continue;
    }
    if (comp == "/") continue;
    if (lost || comp == "." || comp == "..") {
      result /= comp;
      continue;
    }
    fs::path direct = result / comp;
    if (fs::exists(direct, ec)) {
      result = direct;
      continue;
    }
    std::string found;
    if (FindNoCase(result, comp, &found)) {
      result /= found;
    } else {
      result /= comp;
      lost = true;
    }
  }
  return result;
}

bool FileExists(std::string_view sjis_path) {
  std::error_code ec;
  return fs::is_regular_file(ResolvePath(sjis_path), ec);
}

bool FolderExists(std::string_view sjis_path) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(sjis_path), ec);
}

std::string PathToSjis(const fs::path& p) {
  return Utf8ToSjis(p.string());
}

bool ReadWholeFile(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  if (fs::is_directory(p, ec)) return false;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  *out = std::move(data);
  return true;
}

bool WriteFileAtomic(const fs::path& p, std::string_view data) {
  fs::path tmp = p;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace vorane
