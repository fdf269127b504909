// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/photo_date_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exiv2/exiv2.hpp>

namespace zorvane {
namespace {

std::optional<PhotoDate> ExifDate(const Exiv2::ExifData& exif) {
  static const struct {
    const char* dateTime;
    const char* subSeconds;
    PhotoDateSource source;
  } kTags[] = {
      {"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal",
       PhotoDateSource::kDateTimeOriginal},
      {"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized",
       PhotoDateSource::kDateTimeDigitized},
  };
  for (const auto& tag : kTags) {
    const auto dateTime = exif.findKey(Exiv2::ExifKey(tag.dateTime));
    if (dateTime == exif.end()) continue;
    const auto subSeconds = exif.findKey(Exiv2::ExifKey(tag.subSeconds));
    const std::optional<LocalTime> time = ParseExifDateTime(
        dateTime->toString(), subSeconds != exif.end() ? subSeconds->toString() : std::string());
    if (time) return PhotoDate{*time, tag.source};
  }
  return std::nullopt;
}

// libexiv2 reports damage by throwing, mostly its own errors, but the standard library's may pass
// through it too (an allocation for a declared length): any of them means no date from the file.
std::optional<PhotoDate> ExifDate(Exiv2::Image::AutoPtr image) {
  image->readMetadata();
  return ExifDate(image->exifData());
}

std::optional<PhotoDate> FromBlock(const unsigned char* data, std::size_t size) {
  try {
    return ExifDate(Exiv2::ImageFactory::open(data, static_cast<long>(size)));
  } catch (...) {
    return std::nullopt;
  }
}

// The type libexiv2 sees in the first bytes. Its probes throw on many short files (a few letters,
// "RIFF" alone), which are then of no type it reads.
int TypeOf(const unsigned char* data, long size) {
  try {
    return Exiv2::ImageFactory::getType(data, size);
  } catch (...) {
    return Exiv2::ImageType::none;
  }
}

// By the descriptor's own entry in /proc rather than by the path: that names the file already
// checked to be a regular one even when the path has since been given to a fifo (which would
// block libexiv2's fopen) or to another file.
std::optional<PhotoDate> FromWholeFile(int fd) {
  try {
    return ExifDate(Exiv2::ImageFactory::open("/proc/self/fd/" + std::to_string(fd), false));
  } catch (...) {
    return std::nullopt;
  }
}

// Where the marker segments of a JPEG that lie whole in the block end, walked as libexiv2 walks
// them: stray bytes and fill bytes skipped before each marker, a length after every marker but
// start of scan and end of image. `complete` tells whether the walk ended in the block, that is
// whether the block holds every segment libexiv2 reads for the metadata.
std::size_t JpegSegmentsEnd(const unsigned char* data, std::size_t size, bool* complete) {
  std::size_t end = 2;  // past SOI
  *complete = true;
  for (std::size_t at = end;;) {
    while (at < size && data[at] != 0xFF) ++at;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) break;
    const unsigned char marker = data[at++];
    if (marker == 0xDA || marker == 0xD9) return at;
    if (at + 2 > size) break;
    const std::size_t length = data[at] << 8 | data[at + 1];
    // Too short to be a segment: libexiv2 stops there, in the block as in the whole file.
    if (length < 2) return at;
    if (at + length > size) break;
    at += length;
    end = at;
  }
  *complete = false;
  return end;
}

std::optional<PhotoDate> ModificationTime(const struct stat& status) {
  return ModificationDate(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
}

// The first `capacity` bytes of the file, fewer at its end; -1 on a read error.
long ReadBlock(int fd, unsigned char* block, std::size_t capacity) {
  std::size_t filled = 0;
  while (filled < capacity) {
    const ssize_t n = ::read(fd, block + filled, capacity - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return static_cast<long>(filled);
}

}  // namespace

// Two bytes more than a block, for the marker that closes a cut JPEG header.
PhotoDateReader::PhotoDateReader() : block_(new unsigned char[kBlockSize + 2]) {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
}

PhotoDateReader::~PhotoDateReader() = default;

std::optional<PhotoDate> PhotoDateReader::read(const std::string& path) {
  // O_NONBLOCK so that opening a fifo with no writer returns at once; it changes nothing for the
  // regular files that are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat status {};
  if (fd < 0) {
    // Not readable by us, but its date can still be known.
    return FileModificationDate(path);
  }
  std::optional<PhotoDate> date;
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (S_ISREG(status.st_mode)) {
    // Up to the size fstat gave, which spares the read that would only find the end of a short
    // file; a file that tells no size (as some special file systems do) is read up to a block.
    const bool sized = status.st_size > 0 && static_cast<std::size_t>(status.st_size) < kBlockSize;
    const long size =
        ReadBlock(fd, block_.get(), sized ? static_cast<std::size_t>(status.st_size) : kBlockSize);
    if (size > 0) {
      const unsigned char* block = block_.get();
      // A short read is the whole file even when it has just grown or shrunk.
      const bool whole = static_cast<std::size_t>(size) < kBlockSize || status.st_size <= size;
      // Only the type is looked at from the block when the file is bigger: the types libexiv2
      // knows tell themselves in their first bytes.
      const int type = TypeOf(block, size);
      if (type == Exiv2::ImageType::none) {
        // Nothing libexiv2 could read, from the block or from the whole file.
      } else if (whole) {
        date = FromBlock(block, static_cast<std::size_t>(size));
      } else if (type == Exiv2::ImageType::jpeg) {
        // A JPEG keeps its metadata in segments ahead of the picture, each at most 64 KiB long,
        // and libexiv2 takes the first Exif segment. When the segments run past the block, the
        // block is cut after the last whole one and closed with a start-of-scan marker, so that
        // libexiv2 reads the whole ones instead of failing on the cut one: a date found there is
        // the one the whole file gives, and only when none is found is the whole file read.
        bool complete = false;
        const std::size_t end = JpegSegmentsEnd(block, kBlockSize, &complete);
        if (complete) {
          date = FromBlock(block, kBlockSize);
        } else {
          block_[end] = 0xFF;
          block_[end + 1] = 0xDA;
          date = FromBlock(block, end + 2);
          if (!date) date = FromWholeFile(fd);
        }
      } else {
        // TIFF and the raw formats built on it point at their values by offsets from the start
        // of the file, anywhere in it (a block could hold DateTimeDigitized and miss
        // DateTimeOriginal); PNG, WebP and the others keep their metadata in chunks that may lie
        // past the block. Only the whole file gives a trustworthy answer.
        date = FromWholeFile(fd);
      }
    }
  }
  if (!date) date = ModificationTime(status);
  ::close(fd);
  return date;
}

}  // namespace zorvane
