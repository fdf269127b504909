#pragma once
// The icon-theme.cache file that gtk-update-icon-cache writes into a theme folder: which of the
// theme's folders hold an icon of a given name, found without touching those folders.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

class IconThemeCache {
 public:
  /// Maps `themeDir`/icon-theme.cache. It counts as valid under the rules Qt's theme loader
  /// applies: format version 1, and neither the theme folder nor any folder it lists changed
  /// after the cache was written (here to the nanosecond, stricter than Qt's milliseconds).
  explicit IconThemeCache(const std::string& themeDir);
  ~IconThemeCache();
  IconThemeCache(const IconThemeCache&) = delete;
  IconThemeCache& operator=(const IconThemeCache&) = delete;

  bool valid() const { return valid_; }

  /// The theme folders ("16x16/mimetypes"...) holding an icon named `name`, in the cache's own
  /// order. Sets valid() to false when the file turns out to be damaged.
  std::vector<std::string_view> Lookup(std::string_view name);

 private:
  bool Read16(size_t offset, unsigned& value);
  bool Read32(size_t offset, unsigned& value);
  bool String(size_t offset, std::string_view& value);

  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  bool valid_ = false;
  // From the file's header: where its hash table and folder list are, and their sizes.
  unsigned hashOffset_ = 0, buckets_ = 0, dirList_ = 0, dirCount_ = 0;
};

}  // namespace zorvane
