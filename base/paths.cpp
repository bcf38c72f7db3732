#include "base/paths.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

namespace {

// Resolves the script's part of a path under `base`, a folder taken as the
// operating system names it.
fs::path ResolveUnder(const fs::path& base, std::string_view script_part) {
  const std::string sjis = NormalizeSeparators(script_part);
  const std::string utf8 = SjisToUtf8(sjis);
  std::error_code ec;
  if (utf8.empty()) return base;
  const fs::path direct = base.empty() ? fs::path(utf8) : base / fs::path(utf8).relative_path();
  if (fs::exists(direct, ec)) return direct;

  // Walk the components ('/' is never a trail byte, so splitting the
  // Shift_JIS bytes is safe). Each one is tried as written, then without
  // regard to letter case; both in UTF-8 and, for games unpacked with their
  // original Shift_JIS file names, as the raw bytes.
  fs::path result = base;
  if (base.empty() && sjis[0] == '/') result = fs::path("/");
  bool lost = false;  // once a component is missing, keep the rest as written
  size_t start = 0;
  while (start <= sjis.size()) {
    size_t end = sjis.find('/', start);
    if (end == std::string::npos) end = sjis.size();
    const std::string raw = sjis.substr(start, end - start);
    start = end + 1;
    if (raw.empty()) continue;
    const std::string comp = SjisToUtf8(raw);
    if (lost || raw == "." || raw == "..") {
      result /= comp;
      continue;
    }
    std::string found;
    if (fs::exists(result / comp, ec)) {
      result /= comp;
    } else if (FindNoCase(result, comp, &found)) {
      result /= found;
    } else if (raw != comp && fs::exists(result / raw, ec)) {
      result /= raw;
    } else if (raw != comp && FindNoCase(result, raw, &found)) {
      result /= found;
    } else {
      result /= comp;
      lost = true;
    }
  }
  return result;
}

}  // namespace

fs::path ResolvePath(std::string_view sjis_path) {
  std::string folder;
  std::string_view rest;
  if (UnwrapOsName(sjis_path, &folder, &rest)) return ResolveUnder(fs::path(folder), rest);
  return ResolveUnder(fs::path(), sjis_path);
}

std::string EngineFolder(const fs::path& folder) {
  std::string raw = folder.string();
  if (raw.empty() || raw.back() != '/') raw.push_back('/');
  return WrapOsName(raw);
}

bool OsPathToShiftJis(const fs::path& p, std::string* sjis) {
  bool ok = true;
  const std::string& raw = p.native();
  std::string out = Utf8ToSjis(raw, &ok);
  if (ok && SjisToUtf8(out) == raw) {
    *sjis = std::move(out);
    return true;
  }
  return false;
}

fs::path OsPathFromShiftJis(std::string_view sjis) {
  fs::path as_utf8(SjisToUtf8(sjis));
  std::error_code ec;
  if (fs::exists(as_utf8, ec)) return as_utf8;
  // A folder kept under its raw Shift_JIS name.
  fs::path as_raw{std::string(sjis)};
  if (fs::exists(as_raw, ec)) return as_raw;
  return as_utf8;
}

bool FileExists(std::string_view sjis_path) {
  std::error_code ec;
  return fs::is_regular_file(ResolvePath(sjis_path), ec);
}

bool FolderExists(std::string_view sjis_path) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(sjis_path), ec);
}

std::filesystem::path XdgFolder(const char* variable, const std::filesystem::path& under_home) {
  const char* value = std::getenv(variable);
  if (value && std::filesystem::path(value).is_absolute()) return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "") / under_home;
}

bool ReadWholeFile(const fs::path& p, std::string* out) {
  // Opened without blocking, so a FIFO cannot hang the engine; only a regular
  // file (or a link to one) is read, and never beyond the size it had when
  // opened, so a device such as /dev/zero cannot grow memory without end.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  *out = std::move(data);
  return true;
}

std::shared_ptr<const FileBuffer> FileBuffer::Read(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  const size_t mapped = size == 0 ? 1 : size;
  void* data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (data == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, static_cast<char*>(data) + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // an error, or the file shrank meanwhile
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return std::shared_ptr<const FileBuffer>(new FileBuffer(data, got, mapped));
}

std::shared_ptr<const FileBuffer> FileBuffer::Hold(std::string bytes) {
  std::shared_ptr<FileBuffer> b(new FileBuffer(nullptr, bytes.size(), 0));
  b->held_ = std::move(bytes);
  b->data_ = b->held_.data();
  return b;
}

FileBuffer::~FileBuffer() {
  if (mapped_ > 0) ::munmap(data_, mapped_);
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
