// zelk-thumbnailer: the desktop thumbnailer, `zelk-thumbnailer -s SIZE PAGE
// OUT.png`. File managers start it once per file, so a plain PDG page (most
// of what it is asked for) is made here with the codecs, libjpeg and zlib
// alone, no Qt loaded. Everything else (other pages, damaged pages, errors,
// the usage line) goes to zelk-thumbnail-full, which this program becomes
// with the same arguments.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/lean_thumbnail.h"

namespace {

// The largest page file taken here; larger ones go to the full command,
// which has the page loader's caps and messages.
constexpr off_t kMaxLeanPageBytes = 64 << 20;
constexpr int kMaxSize = 4096;

bool EndsWithPdg(const char* path) {
  const size_t n = std::strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".pdg") == 0;
}

// SIZE as the full command reads it, in its plain form only: digits, 1 to
// kMaxSize.
int ParseSize(const char* text) {
  if (*text == '\0' || std::strlen(text) > 4) return 0;
  int size = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    size = size * 10 + (*c - '0');
  }
  return size >= 1 && size <= kMaxSize ? size : 0;
}

bool ReadPage(const char* path, std::vector<uint8_t>& bytes, struct stat& info) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            info.st_size <= kMaxLeanPageBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) done += static_cast<size_t>(got);
    }
  }
  close(fd);
  return ok;
}

// Writes the PNG whole under a temporary name beside OUT and renames it over
// OUT, as the full command does. Only a new file or a regular file that is
// not the page is written here; anything else is the full command's to judge.
bool WriteOut(const char* out, const std::vector<uint8_t>& png, const struct stat& page) {
  struct stat existing {};
  mode_t mode = 0;
  if (lstat(out, &existing) == 0) {
    if (!S_ISREG(existing.st_mode) || existing.st_nlink != 1 ||
        (existing.st_dev == page.st_dev && existing.st_ino == page.st_ino))
      return false;
    mode = existing.st_mode & 07777;
  } else if (errno == ENOENT) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else {
    return false;
  }
  std::string temporary = std::string(out) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = fchmod(fd, mode) == 0;
  while (ok && done < png.size()) {
    const ssize_t put = write(fd, png.data() + done, png.size() - done);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) done += static_cast<size_t>(put);
  }
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), out) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool Lean(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "-s") != 0) return false;
  const int size = ParseSize(argv[2]);
  const char* page = argv[3];
  const char* out = argv[4];
  // Options and the language option are the full command's.
  if (size == 0 || page[0] == '-' || out[0] == '-' || !EndsWithPdg(page)) return false;
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (!ReadPage(page, bytes, info)) return false;
  const std::vector<uint8_t> png = zelk::tools::LeanPdgThumbnail(bytes.data(), bytes.size(), size);
  return !png.empty() && WriteOut(out, png, info);
}

// zelk-thumbnail-full beside this program (the build tree) or in the
// program folder under lib (installed).
std::string FullProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  std::string dir(self);
  dir.erase(dir.find_last_of('/') + 1);
  for (const char* relative : {"zelk-thumbnail-full", "../lib/zelk-viewer/zelk-thumbnail-full"}) {
    const std::string candidate = dir + relative;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (Lean(argc, argv)) return 0;
  const std::string full = FullProgram();
  if (!full.empty()) execv(full.c_str(), argv);
  std::fprintf(stderr, "zelk-thumbnailer: cannot run zelk-thumbnail-full: %s\n",
               full.empty() ? "not found" : std::strerror(errno));
  return 1;
}
