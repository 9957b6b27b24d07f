#include "engine/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <system_error>

#include "engine/text_catalogue.h"

namespace vt {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The entry of `dir` whose name equals `part` ignoring case; exact matches win.
bool FindEntry(const fs::path& dir, const std::string& part, std::string& found) {
  std::error_code ec;
  if (fs::exists(dir / part, ec)) {
    found = part;
    return true;
  }
  std::string want = Lower(part);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (Lower(n) == want) {
      found = n;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ResolvePath(const std::string& gameName) {
  bool absolute = !gameName.empty() && gameName[0] == '/';
  fs::path cur = absolute ? fs::path("/") : fs::path(".");
  fs::path out = absolute ? fs::path("/") : fs::path();
  bool searching = true;
  for (const std::string& part : SplitName(gameName)) {
    std::string name = part;
    if (searching && part != "." && part != "..") {
      std::string found;
      if (FindEntry(cur, part, found)) {
        name = found;
      } else {
        searching = false;  // nothing below a missing folder can exist
      }
    }
    cur /= name;
    out /= name;
  }
  return out.string();
}

std::vector<std::string> ListFolder(const std::string& gameFolder) {
  const std::string path = gameFolder.empty() ? "." : ResolvePath(gameFolder);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

bool FileExists(const std::string& gameName) {
  std::string path = ResolvePath(gameName);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  return f.is_open();
}

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// Reads into buf until it is full or the file ends; -1 with errno on an error.
ssize_t ReadFully(int fd, uint8_t* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, buf + got, std::min(kReadBlock, size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, std::min(kReadBlock, size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A name beside `path` that no one else is writing: created with O_EXCL, so it is never an
// old file or a link someone left there.
int CreateTempBeside(const std::string& path, mode_t mode, std::string& temp) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 rng(seed() ^ static_cast<uint32_t>(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".";
    for (int i = 0; i < 8; ++i) temp.push_back(kChars[rng() % (sizeof kChars - 1)]);
    temp += ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself last: the folder's entry is written out too.
int SyncFolder(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return errno;
  // Some file systems cannot sync a folder at all; the file itself is already synced.
  if (fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return 0;
}

}  // namespace

Outcome<std::vector<uint8_t>> ReadWholeFile(const std::string& gameName, uint64_t limit,
                                            const std::string& lead) {
  limit = std::min(limit, kMaxReadFileBytes);
  auto fail = [&](int err, const std::string& words) -> vt::Failure {
    return Fail(
        (lead.empty() ? Tr("Не удалось прочитать файл ") + gameName : lead) + ": " + words + ".",
        "cannot read " + gameName + ": " + SystemErrorReason(err));
  };
  auto failErr = [&](int err) { return fail(err, SystemErrorText(err)); };
  const std::string path = ResolvePath(gameName);
  // Non-blocking so that a pipe under a game file's name cannot hang the open.
  Fd f(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (f.fd < 0) return failErr(errno);
  struct stat st;
  if (fstat(f.fd, &st) != 0) return failErr(errno);
  if (S_ISDIR(st.st_mode)) return failErr(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL, Tr("это не обычный файл"));
  // Refused before anything is read or allocated: a hostile (or sparse) file may claim
  // gigabytes, and no size passes through anything narrower than 64 bits.
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > limit) return failErr(EFBIG);
  // One byte more than the size shows a file that grew meanwhile.
  std::vector<uint8_t> data(static_cast<size_t>(size) + 1);
  ssize_t n = ReadFully(f.fd, data.data(), data.size());
  if (n < 0) return failErr(errno);
  size_t got = static_cast<size_t>(n);
  while (got == data.size()) {  // it grew, or it is a file that tells no size: go on in blocks
    if (data.size() > limit) return failErr(EFBIG);
    data.resize(std::min<size_t>(data.size() + kReadBlock, static_cast<size_t>(limit) + 1));
    n = ReadFully(f.fd, data.data() + got, data.size() - got);
    if (n < 0) return failErr(errno);
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

namespace {
int withheld = 0;  // live WritesWithheld
}  // namespace

WritesWithheld::WritesWithheld() {
  ++withheld;
}

WritesWithheld::~WritesWithheld() {
  --withheld;
}

bool WritesAreWithheld() {
  return withheld > 0;
}

Outcome<> CreateFolder(const std::string& gameFolder) {
  std::error_code ec;
  fs::create_directories(ResolvePath(gameFolder), ec);
  if (ec) {
    return Fail(
        Tr("Не удалось создать папку ") + gameFolder + ": " + SystemErrorText(ec.value()) + ".",
        "cannot make folder " + gameFolder + ": " + SystemErrorReason(ec.value()));
  }
  return {};
}

bool RemoveFile(const std::string& gameName) {
  std::error_code ec;
  return fs::remove(ResolvePath(gameName), ec) && !ec;
}

namespace {

// What a save would replace at `path`: nothing, a plain file (whose permissions the new one
// keeps) or a symbolic link, which is replaced itself and never followed. Refuses a folder,
// another kind of entry or a read-only file: the error code and, when no code says it, the
// words.
bool CheckReplaceable(const std::string& path, mode_t& mode, bool& keepMode, int& err,
                      std::string& words) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return true;
  if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
    words = Tr("это не обычный файл");
    return false;
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      (access(path.c_str(), W_OK) != 0 && errno == EACCES)) {
    err = EACCES;
    words = Tr("файл защищён от записи");
    return false;
  }
  mode = st.st_mode & 07777;
  keepMode = true;
  return true;
}

// Moves `temp` to `path` unless something (a file, a link, a folder) is already there:
// false then, and `temp` stays. Where the file system cannot refuse within the rename, a
// hard link does the same.
bool MoveIntoFreeName(const std::string& temp, const std::string& path, int& err) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    err = errno;
    return false;
  }
  if (link(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    return false;
  }
  unlink(temp.c_str());
  return true;
}

// Writes `data` to a new temporary file beside `path` and puts it in place: over whatever is
// there when `replace`, else only into a free name (false when it is taken, nothing written).
Outcome<bool> WriteBeside(const std::string& gameName, const std::vector<uint8_t>& data,
                          bool replace) {
  auto fail = [&](int err, const std::string& words = {}) -> vt::Failure {
    return Fail(Tr("Не удалось записать файл ") + gameName + ": " +
                    (words.empty() ? SystemErrorText(err) : words) + ".",
                "cannot write " + gameName + ": " + SystemErrorReason(err));
  };
  const std::string path = ResolvePath(gameName);

  // New files get the usual 0666 less the umask (applied by open); an existing file keeps
  // its own permissions, and a read-only one is refused rather than quietly replaced.
  mode_t mode = 0666;
  bool keepMode = false;
  if (replace) {
    int err = 0;
    std::string words;
    if (!CheckReplaceable(path, mode, keepMode, err, words)) return fail(err, words);
  }

  std::string temp;
  Fd f(CreateTempBeside(path, mode, temp));
  if (f.fd < 0) return fail(errno);
  auto failAndRemove = [&](int e) -> vt::Failure {
    if (f.fd >= 0) close(f.Release());
    unlink(temp.c_str());
    return fail(e);
  };
  if (keepMode && fchmod(f.fd, mode) != 0) return failAndRemove(errno);
  if (!WriteFully(f.fd, data.data(), data.size())) return failAndRemove(errno);
  if (fsync(f.fd) != 0) return failAndRemove(errno);
  if (close(f.Release()) != 0) return failAndRemove(errno);
  if (replace) {
    // rename replaces a link at `path` itself: what it points at is never touched.
    if (rename(temp.c_str(), path.c_str()) != 0) return failAndRemove(errno);
  } else {
    int err = 0;
    if (!MoveIntoFreeName(temp, path, err)) {
      unlink(temp.c_str());
      if (err == EEXIST) return false;
      return fail(err);
    }
  }
  const int err = SyncFolder(path);
  if (err != 0) return fail(err);
  return true;
}

}  // namespace

Outcome<> WriteFileReplacing(const std::string& gameName, const std::vector<uint8_t>& data) {
  if (withheld > 0) return {};
  Outcome<bool> written = WriteBeside(gameName, data, true);
  if (!written) return written.Failure();
  return {};
}

Outcome<bool> WriteNewFile(const std::string& gameName, const std::vector<uint8_t>& data) {
  if (withheld > 0) return true;
  return WriteBeside(gameName, data, false);
}

std::string SystemErrorReason(int err) {
  return std::generic_category().message(err);
}

std::string SystemErrorText(int err) {
  switch (err) {
    case ENOENT:
      return Tr("нет такого файла или папки");
    case EACCES:
    case EPERM:
      return Tr("нет доступа");
    case ENOSPC:
      return Tr("на диске не осталось места");
    case EDQUOT:
      return Tr("исчерпана дисковая квота");
    case EISDIR:
      return Tr("это папка, а не файл");
    case EROFS:
      return Tr("файловая система только для чтения");
    case ENOTDIR:
      return Tr("часть пути не является папкой");
    case EFBIG:
      return Tr("файл слишком велик");
    case EIO:
      return Tr("ошибка ввода-вывода");
    case ENAMETOOLONG:
      return Tr("слишком длинное имя");
    case ELOOP:
      return Tr("слишком много символических ссылок");
    case EMFILE:
    case ENFILE:
      return Tr("открыто слишком много файлов");
    case EBUSY:
    case ETXTBSY:
      return Tr("файл занят");
    default:
      return Tr("системная ошибка ") + std::to_string(err);
  }
}

}  // namespace vt
