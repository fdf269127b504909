/*
 * Maps a theme's icon cache and finds in it which of the theme's folders hold a given icon name.
 * The constructor checks the header and the folders' times, and sets valid_ only once all of that
 * has passed. Lookup then hashes the name, walks one bucket's chain and turns the matching entry's
 * folder indexes into names. Both read through Read16, Read32 and String, which check bounds and
 * clear valid_ on failure, so valid() has to be asked again after a Lookup before an empty answer
 * means "no such icon".
 */
#include "platform/posix/icon_theme_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvane {
namespace {

// Strictly newer: equal times count as unchanged.
bool NewerThan(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The hash gtk-update-icon-cache files the names under.
unsigned NameHash(std::string_view name) {
  // Needs a non-empty name, which Lookup ensures. Bytes from 0x80 up are sign-extended, and each
  // step is hash * 31 + byte: "ab" gives 97 * 31 + 98 = 3105.
  unsigned hash = static_cast<unsigned>(static_cast<signed char>(name[0]));
  for (size_t i = 1; i < name.size(); ++i) {
    hash = (hash << 5) - hash + static_cast<unsigned>(static_cast<signed char>(name[i]));
  }
  return hash;
}

}  // namespace

IconThemeCache::IconThemeCache(const std::string& themeDir) {
  const std::string file = themeDir + "/icon-theme.cache";
  struct stat dir {
  }, cache{};
  if (stat(themeDir.c_str(), &dir) != 0) return;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (fstat(fd, &cache) != 0 || cache.st_size < 12 || NewerThan(dir.st_mtim, cache.st_mtim)) {
    close(fd);
    return;
  }
  void* map = mmap(nullptr, static_cast<size_t>(cache.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return;
  // Set before the checks, because the Read functions need them and the destructor must unmap a
  // refused file too.
  data_ = static_cast<const unsigned char*>(map);
  size_ = static_cast<size_t>(cache.st_size);

  unsigned major = 0;
  // Each offset is read before it is followed. Zero buckets are refused because Lookup divides by
  // that number.
  if (!Read16(0, major) || major != 1 || !Read32(4, hashOffset_) ||
      !Read32(size_t{hashOffset_}, buckets_) || buckets_ == 0 || !Read32(8, dirList_) ||
      !Read32(size_t{dirList_}, dirCount_)) {
    return;
  }
  for (unsigned i = 0; i < dirCount_; ++i) {
    unsigned offset = 0;
    std::string_view name;
    struct stat sub {};
    if (!Read32(size_t{dirList_} + 4 + 4 * size_t{i}, offset) || !String(offset, name)) return;
    // A listed folder that does not exist holds nothing the cache could miss.
    if (stat((themeDir + "/" + std::string(name)).c_str(), &sub) != 0) {
      if (errno == ENOENT) continue;
      return;
    }
    if (NewerThan(sub.st_mtim, cache.st_mtim)) return;
  }
  valid_ = true;
}

IconThemeCache::~IconThemeCache() {
  if (data_ != nullptr) munmap(const_cast<unsigned char*>(data_), size_);
}

bool IconThemeCache::Read16(size_t offset, unsigned& value) {
  if (offset + 2 > size_ || (offset & 1) != 0) return valid_ = false;
  // Numbers are stored high byte first: 0x01 0x02 is 258.
  value = static_cast<unsigned>(data_[offset] << 8 | data_[offset + 1]);
  return true;
}

bool IconThemeCache::Read32(size_t offset, unsigned& value) {
  if (offset + 4 > size_ || (offset & 3) != 0) return valid_ = false;
  value = static_cast<unsigned>(data_[offset]) << 24 |
          static_cast<unsigned>(data_[offset + 1]) << 16 |
          static_cast<unsigned>(data_[offset + 2]) << 8 | data_[offset + 3];
  return true;
}

bool IconThemeCache::String(size_t offset, std::string_view& value) {
  if (offset >= size_) return valid_ = false;
  const void* end = std::memchr(data_ + offset, '\0', size_ - offset);
  if (end == nullptr) return valid_ = false;
  // The view points into the mapping, so it must not outlive this object.
  value = std::string_view(reinterpret_cast<const char*>(data_ + offset),
                           static_cast<const unsigned char*>(end) - (data_ + offset));
  return true;
}

std::vector<std::string_view> IconThemeCache::Lookup(std::string_view name) {
  std::vector<std::string_view> folders;
  if (!valid_ || name.empty()) return folders;
  unsigned chain = 0;
  // The bucket count comes first, then 4 bytes per bucket: hash 3105 with 11 buckets is bucket 3,
  // at hashOffset_ + 16.
  if (!Read32(size_t{hashOffset_} + 4 + 4 * size_t{NameHash(name) % buckets_}, chain)) {
    return folders;
  }
  // Each entry: next entry, name, image list. An empty bucket and the end of a chain hold an
  // offset no entry can have (gtk-update-icon-cache writes 0xffffffff). A damaged file could
  // loop: entries start at multiples of 4, so a longer chain than that visits one twice.
  for (size_t steps = 0; chain != 0 && size_t{chain} + 12 <= size_; ++steps) {
    if (steps > size_ / 4) {
      valid_ = false;
      return {};
    }
    unsigned nameOffset = 0, images = 0, count = 0;
    std::string_view entry;
    if (!Read32(size_t{chain} + 4, nameOffset) || !String(nameOffset, entry)) return {};
    if (entry == name) {
      if (!Read32(size_t{chain} + 8, images) || !Read32(images, count)) return {};
      for (unsigned i = 0; i < count; ++i) {
        unsigned dirIndex = 0, dirOffset = 0;
        std::string_view folder;
        // Image records are 8 bytes each after a 4-byte count, and begin with the folder's index.
        if (!Read16(size_t{images} + 4 + 8 * size_t{i}, dirIndex) || dirIndex >= dirCount_ ||
            !Read32(size_t{dirList_} + 4 + 4 * size_t{dirIndex}, dirOffset) ||
            !String(dirOffset, folder)) {
          // An index out of range fails no read, so valid_ is cleared here.
          valid_ = false;
          return {};
        }
        folders.push_back(folder);
      }
      return folders;
    }
    if (!Read32(chain, chain)) return {};
  }
  return folders;
}

}  // namespace zorvane
