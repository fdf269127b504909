// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/photo_date_reader.h"
#include "core/photo_order.h"
#include "support/in_child.h"
#include "support/sample_jpeg.h"
#include "support/scratch_folder.h"

namespace zorvane {
namespace {

using namespace std::string_literals;
using test::GreyJpeg;

// The grey JPEG with `segments` put right after its start-of-image marker.
std::string JpegWith(const std::string& segments) { return GreyJpeg().insert(2, segments); }

// One marker segment: the marker, its length (which counts itself), the payload.
std::string Segment(unsigned char marker, const std::string& payload) {
  // The two length bytes count themselves, the two marker bytes do not, and the high byte goes
  // first. A payload of 65000 gives 65002, written FD EA. A payload may have at most 65533 bytes,
  // since a larger length would not fit the field.
  const std::size_t length = payload.size() + 2;
  return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + payload;
}

// The s suffix keeps both NULs of the Exif header; a plain C string would stop at the first.
// Offsets inside `tiff` count from its own first byte, not from the segment or the file.
std::string ExifSegment(const std::string& tiff) { return Segment(0xE1, "Exif\0\0"s + tiff); }

// Little-endian TIFF bytes, written field by field.
struct Tiff {
  // These four bytes and the offset of the first IFD make up the 8-byte header, which is why the
  // tests begin with u32(8): IFD0 then follows immediately.
  std::string bytes = "II*\0"s;

  // Low byte first, as the II header announces: 0x8769 becomes 69 87. The writers return the
  // object, so calls chain in file order.
  Tiff& u16(unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
    return *this;
  }
  Tiff& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
  // One IFD entry; types: 2 text, 3 short, 4 long.
  Tiff& entry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    // An entry takes 2 + 2 + 4 + 4 = 12 bytes. With its 2-byte count and the 4-byte offset of the
    // next IFD, an IFD of one entry takes 18, so one that starts at 8 ends at 26, the offset used
    // for the second IFD below.
    return u16(tag).u16(type).u32(count).u32(value);
  }
  Tiff& text(const std::string& value) {
    bytes += value;
    return *this;
  }
  Tiff& padTo(std::size_t size) {
    // Fills with NULs up to `size`, counted from the start of the bytes, so text added next lands
    // exactly at that offset. A size below the current one would cut bytes off.
    bytes.resize(size, '\0');
    return *this;
  }
};

constexpr unsigned kExifIfdTag = 0x8769, kDateTimeOriginalTag = 0x9003;

std::string RandomBytes(std::size_t count, unsigned key) {
  std::mt19937 generator(key);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string Shown(const std::optional<PhotoDate>& date) {
  // One string carries source, time and fraction, so a single comparison covers them all and the
  // result can come back from a child process as text.
  if (!date) return "none";
  const char* source = date->source == PhotoDateSource::kDateTimeOriginal    ? "original"
                       : date->source == PhotoDateSource::kDateTimeDigitized ? "digitized"
                                                                             : "modified";
  const LocalTime& t = date->time;
  char text[80];
  std::snprintf(text, sizeof text, "%s %04d-%02d-%02d %02d:%02d:%02d.%09u", source, t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.nanosecond);
  return text;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// How `path` reads, read in a child process that is killed after 10 s: a hang or a crash fails
// the one case instead of the whole program.
std::string ReadInChild(const std::string& path) {
  return test::InChild([&] {
    // Set before the reader exists, so the limit covers its construction too. Each call builds a
    // new reader, so a case cannot depend on what an earlier file left behind.
    alarm(10);
    PhotoDateReader reader;
    return Shown(reader.read(path));
  });
}

TEST(PhotoDateParse, ExifDateAndTime) {
  const struct {
    const char* dateTime;
    // Digits after a decimal point, not a count: "5" is 500000000 ns and "007" is 7000000. Digits
    // past the ninth are dropped, spaces at the end are ignored, and a text that starts with
    // something else, as "x5" does, gives zero without refusing the date.
    const char* subSeconds;
    const char* shown;  // as a date taken, "none" when refused
  } cases[] = {
      {"2021:05:06 07:08:09", "", "original 2021-05-06 07:08:09.000000000"},
      {"2021:05:06 07:08:09", "25", "original 2021-05-06 07:08:09.250000000"},
      {"2021:05:06 07:08:09", "5", "original 2021-05-06 07:08:09.500000000"},  // a fraction
      {"2021:05:06 07:08:09", "007", "original 2021-05-06 07:08:09.007000000"},
      {"2021:05:06 07:08:09", "1234567891", "original 2021-05-06 07:08:09.123456789"},
      {"2021:05:06 07:08:09", "12  ", "original 2021-05-06 07:08:09.120000000"},
      {"2021:05:06 07:08:09", "x5", "original 2021-05-06 07:08:09.000000000"},
      {"2021-05-06T07:08:09", "", "original 2021-05-06 07:08:09.000000000"},
      {"2016:12:31 23:59:60", "", "original 2016-12-31 23:59:60.000000000"},
      {"2021:05:06 07:08:09\n", "", "original 2021-05-06 07:08:09.000000000"},
      {"0000:00:00 00:00:00", "", "none"},  // what cameras write for no date
      {"    :  :     :  :  ", "", "none"},
      {"2021:00:06 07:08:09", "", "none"},
      {"2021:13:06 07:08:09", "", "none"},
      {"2021:05:32 07:08:09", "", "none"},
      {"2021:05:06 24:00:00", "", "none"},
      {"2021:05:06 07:60:09", "", "none"},
      {"2021:05:06 07:08:61", "", "none"},
      {"2021:05:06 07:08:0", "", "none"},
      {"2021:05:06", "", "none"},
      {"", "", "none"},
      {"2021:05:06 07:08:-9", "", "none"},
  };
  for (const auto& c : cases) {
    const std::optional<LocalTime> time = ParseExifDateTime(c.dateTime, c.subSeconds);
    // Shown takes a PhotoDate, so the bare time is given a source here, the same one for all
    // cases; a refused time stays empty and shows as none.
    const std::optional<PhotoDate> date =
        time ? std::optional<PhotoDate>({*time, PhotoDateSource::kDateTimeOriginal}) : std::nullopt;
    EXPECT_EQ(Shown(date), c.shown) << '"' << c.dateTime << "\" \"" << c.subSeconds << '"';
  }
}

TEST(PhotoOrder, EarliestFirstEqualTimesInListOrderDatelessLast) {
  // Distinct times, earliest first, differing in each field in turn.
  const LocalTime times[] = {
      {2022, 12, 31, 23, 59, 59, 900000000},
      {2023, 1, 1, 0, 0, 0, 0},
      {2023, 1, 1, 0, 0, 0, 1},
      {2023, 1, 1, 0, 0, 1, 0},
      {2023, 1, 1, 0, 1, 0, 0},
      {2023, 1, 1, 1, 0, 0, 0},
      {2023, 1, 2, 0, 0, 0, 0},
      {2023, 2, 1, 0, 0, 0, 0},
  };
  // One past the last index in `times`, so ranks 0 to 7 name a time and 8 means no date. Since the
  // times ascend, comparing ranks is the same as comparing dates, with the dateless last.
  const int kDateless = static_cast<int>(std::size(times));
  // Many more entries than a sort orders by insertion, so an unstable sort shows.
  std::mt19937 generator(7);
  std::vector<int> ranks;
  std::vector<std::optional<PhotoDate>> dates;
  for (int i = 0; i < 300; ++i) {
    const int rank = static_cast<int>(generator() % (std::size(times) + 1));
    ranks.push_back(rank);
    if (rank == kDateless) {
      dates.push_back(std::nullopt);
    } else {
      // The source is random because it must not affect the order: a modification time and a date
      // taken that name the same time count as equal.
      dates.push_back(PhotoDate{times[rank], static_cast<PhotoDateSource>(generator() % 3)});
    }
  }

  const std::vector<std::size_t> order = OrderByDate(dates);
  ASSERT_EQ(order.size(), dates.size());
  // Sorted, the result must read 0 to 299: each index once, none missing. This comes first because
  // the loop below uses the same values to index `ranks`.
  std::vector<std::size_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i);
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Checking neighbours is enough: if each pair is in order, so is the whole. With 300 entries
    // on 9 ranks an ordered result must have equal neighbours, and among them the lower list index
    // must come first.
    const int before = ranks[order[i - 1]], after = ranks[order[i]];
    EXPECT_LE(before, after) << i;
    if (before == after) {
      EXPECT_LT(order[i - 1], order[i]) << i;
    }
  }
}

// Gives each test its own scratch folder, a fixed time zone and files with a known modification
// time. That time is the fallback: a test that expects kModifiedShown says that no usable date was
// found in the file. The zone is set in SetUp, before a test body can call SetModified, whose
// mktime depends on it.
class PhotoDateTest : public ::testing::Test {
 protected:
  // A local time at which no offset changes, so every local time names one moment.
  static constexpr LocalTime kModified{2000, 1, 2, 3, 4, 5, 500000000};
  static constexpr const char* kModifiedShown = "modified 2000-01-02 03:04:05.500000000";

  void SetUp() override {
    // Three hours behind UTC all year round, so a modification time read as UTC shows.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
    // The sign in TZ runs opposite to the usual one: 3 means that three hours are added to local
    // time to get UTC. The name in angle brackets is only a label. tzset makes the C library take
    // up the new value.
    setenv("TZ", "<-03>3", 1);
    tzset();
  }
  void TearDown() override {
    // TZ belongs to the whole process, so it goes back to what it was, and to being absent if it
    // was absent; an empty TZ would not mean the same.
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // Writes `bytes` to `name` under the root, modified at kModified; returns the path.
  std::string Write(const std::string& name, const std::string& bytes) {
    tree_.file(name, bytes);
    const std::string path = root_ + name;
    // Comes after the write, which sets the modification time to the present. WriteTags changes
    // the file again, so a test that tags a file and still needs a known time must call
    // SetModified afterwards.
    SetModified(path, kModified);
    return path;
  }

  // Sets Exif text values in the file with libexiv2.
  static void WriteTags(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& tags) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    for (const auto& [key, value] : tags) image->exifData()[key] = value;
    image->writeMetadata();
  }

  static void SetModified(const std::string& path, const LocalTime& time) {
    tm local{};
    // tm counts years from 1900 and months from 0, so 2000-01-02 becomes year 100, month 0, day 2.
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // A negative value leaves it to mktime to work out whether summer time applies.
    local.tm_isdst = -1;
    SetModified(path, timespec{mktime(&local), static_cast<long>(time.nanosecond)});
  }
  static void SetModified(const std::string& path, const timespec& time) {
    // The call takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }

  test::ScratchFolder tree_;
  // Built from tree_, so tree_ must stay declared above it: members are initialised in the order
  // of declaration.
  const std::string root_ = tree_.root() + "/";
  std::optional<std::string> savedZone_;
  PhotoDateReader reader_;
};

TEST_F(PhotoDateTest, TwoCamerasShotsInTheOrderTheyWereTaken) {
  // In the list's order (by name). Files with dates are modified in the reverse order of the
  // list, so that reading their modification times instead would give another order.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> tags;  // none: a JPEG without metadata
    std::optional<LocalTime> modified;                      // none: no file at all
    const char* shown;
  } files[] = {
      {"A_0001.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:00:00"}},
       LocalTime{2023, 7, 14, 12, 59},
       "original 2023-07-14 10:00:00.000000000"},
      {"A_0002.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:05:00"},
        {"Exif.Photo.DateTimeDigitized", "2023:07:14 09:00:00"}},
       LocalTime{2023, 7, 14, 12, 58},
       "original 2023-07-14 10:05:00.000000000"},
      {"A_0003.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:10:00"}},
       LocalTime{2023, 7, 14, 12, 57},
       "original 2023-07-14 10:10:00.000000000"},
      {"B_0001.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:02:00"}},
       LocalTime{2023, 7, 14, 12, 56},
       "original 2023-07-14 10:02:00.000000000"},
      {"B_0002.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:07:00"}},
       LocalTime{2023, 7, 14, 12, 55},
       "original 2023-07-14 10:07:00.000000000"},
      {"B_0003.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:12:00"}},
       LocalTime{2023, 7, 14, 12, 54},
       "original 2023-07-14 10:12:00.000000000"},
      {"C_1.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:03:00"},
        {"Exif.Photo.SubSecTimeOriginal", "5"}},
       LocalTime{2023, 7, 14, 12, 53},
       "original 2023-07-14 10:03:00.500000000"},
      {"C_2.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:03:00"},
        {"Exif.Photo.SubSecTimeOriginal", "25"},
        {"Exif.Photo.SubSecTimeDigitized", "75"}},
       LocalTime{2023, 7, 14, 12, 52},
       "original 2023-07-14 10:03:00.250000000"},
      {"D.jpg",
       {{"Exif.Photo.DateTimeDigitized", "2023:07:14 10:04:00"},
        {"Exif.Photo.SubSecTimeDigitized", "1"}},
       LocalTime{2023, 7, 14, 12, 51},
       "digitized 2023-07-14 10:04:00.100000000"},
      {"E_1.jpg",
       {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"},
        {"Exif.Photo.DateTimeDigitized", "2023:07:14 10:08:00"}},
       LocalTime{2023, 7, 14, 12, 50},
       "digitized 2023-07-14 10:08:00.000000000"},
      {"E_2.jpg",
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:08:00"}},
       LocalTime{2023, 7, 14, 12, 49},
       "original 2023-07-14 10:08:00.000000000"},
      {"gone.jpg", {}, std::nullopt, "none"},
      {"N_1.jpg",
       {},
       LocalTime{2023, 7, 14, 10, 6, 0, 1},
       "modified 2023-07-14 10:06:00.000000001"},
      {"N_2.jpg", {}, LocalTime{2023, 7, 14, 10, 8}, "modified 2023-07-14 10:08:00.000000000"},
      {"\xFF\xFE.jpg",  // not valid UTF-8
       {{"Exif.Photo.DateTimeOriginal", "2023:07:14 10:01:00"}},
       LocalTime{2023, 7, 14, 12, 48},
       "original 2023-07-14 10:01:00.000000000"},
  };
  std::vector<std::string> before;
  for (const auto& file : files) {
    if (!file.modified) continue;
    const std::string path = Write(file.name, GreyJpeg());
    if (!file.tags.empty()) WriteTags(path, file.tags);
    // Done last, because tagging the file modifies it. The contents are kept only after this, when
    // the file is in its final state.
    SetModified(path, *file.modified);
    before.push_back(Contents(path));
  }

  std::vector<std::optional<PhotoDate>> dates;
  for (const auto& file : files) {
    dates.push_back(reader_.read(root_ + file.name));
    EXPECT_EQ(Shown(dates.back()), file.shown) << file.name;
  }
  std::vector<std::string> ordered;
  // OrderByDate returns indices into the list, turned back into names here. C_2 at .25 s comes
  // before C_1 at .5 s although it is listed after it; E_1, E_2 and N_2 all stand at 10:08:00 and
  // keep their list order, though each date has a different source.
  for (std::size_t index : OrderByDate(dates)) ordered.push_back(files[index].name);
  EXPECT_EQ(ordered, (std::vector<std::string>{"A_0001.jpg", "\xFF\xFE.jpg", "B_0001.jpg",
                                               "C_2.jpg", "C_1.jpg", "D.jpg", "A_0002.jpg",
                                               "N_1.jpg", "B_0002.jpg", "E_1.jpg", "E_2.jpg",
                                               "N_2.jpg", "A_0003.jpg", "B_0003.jpg", "gone.jpg"}));

  // Reading wrote nothing: the same bytes, and the same dates when read again.
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    if (!files[i].modified) continue;
    // gone.jpg has no entry in `before`, so `next` advances only for the files that were written,
    // in the order they were stored.
    EXPECT_EQ(Contents(root_ + files[i].name), before[next++]) << files[i].name;
    EXPECT_EQ(Shown(reader_.read(root_ + files[i].name)), files[i].shown) << files[i].name;
  }
}

TEST_F(PhotoDateTest, MetadataPastTheFirstBlock) {
  const std::string exif = [&] {
    const std::string path = Write("dated.jpg", GreyJpeg());
    WriteTags(path, {{"Exif.Photo.DateTimeOriginal", "2021:05:06 07:08:09"}});
    const std::string bytes = Contents(path);
    // Takes everything from byte 2 up to the first FF DB, a quantization table marker: found at
    // 100, it would give the 98 bytes from 2 to 99.
    return bytes.substr(2, bytes.find("\xFF\xDB") - 2);  // its Exif segment, right after SOI
  }();
  ASSERT_EQ(exif.substr(0, 2), "\xFF\xE1");
  const std::string comment = Segment(0xFE, std::string(65000, 'c'));
  // A comment segment after which the next segment starts `lead` bytes into the file.
  const auto commentOf = [](std::size_t lead) { return Segment(0xFE, std::string(lead - 6, 'c')); };

  // commentOf takes off 6 bytes: 2 for the start of image, 2 for the marker, 2 for the length. So
  // with kBlockSize - 20 the block ends 20 bytes into the Exif segment, and with kBlockSize - 3 it
  // ends between the two length bytes. In the TIFF case the Exif IFD at 26 takes 2 + 2 * 12 + 4 =
  // 30 bytes, so the digitized date begins at 56.
  const struct {
    const char* name;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"Exif segment across the end of the block",
       JpegWith(commentOf(PhotoDateReader::kBlockSize - 20) + exif),
       "original 2021-05-06 07:08:09.000000000"},
      {"Exif segment wholly past the block", JpegWith(comment + comment + exif),
       "original 2021-05-06 07:08:09.000000000"},
      {"a segment holding the bytes of a start of scan, Exif past the block",
       JpegWith(Segment(0xFE, "\xFF\xDA"s + std::string(65000, 'c')) + comment + exif),
       "original 2021-05-06 07:08:09.000000000"},
      {"segment length field across the end of the block",
       JpegWith(commentOf(PhotoDateReader::kBlockSize - 3) + exif),
       "original 2021-05-06 07:08:09.000000000"},
      {"header in the block, no Exif, long picture", JpegWith(comment) + std::string(100000, '\0'),
       kModifiedShown},
      {"Exif in the block, a cut segment after it", JpegWith(exif + comment + comment),
       "original 2021-05-06 07:08:09.000000000"},
      // TIFF: IFD0 at 8 points at the Exif IFD at 26; DateTimeDigitized lies in the block,
      // DateTimeOriginal past it.
      {"TIFF with DateTimeOriginal past the block",
       Tiff()
           .u32(8)
           .u16(1)
           .entry(kExifIfdTag, 4, 1, 26)
           .u32(0)
           .u16(2)
           .entry(kDateTimeOriginalTag, 2, 20, 70000)
           .entry(0x9004, 2, 20, 56)
           .u32(0)
           .text("2019:01:01 00:00:00\0"s)
           .padTo(70000)
           .text("2021:05:06 07:08:09\0"s)
           .bytes,
       "original 2021-05-06 07:08:09.000000000"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("file", c.bytes);
    EXPECT_EQ(ReadInChild(path), c.shown) << c.name;
    EXPECT_EQ(Contents(path), c.bytes) << c.name;
  }
}

TEST_F(PhotoDateTest, DamagedOrHostileFilesGiveTheModificationTime) {
  const std::string jpeg = [&] {
    const std::string path = Write("dated.jpg", GreyJpeg());
    WriteTags(path, {{"Exif.Photo.DateTimeOriginal", "2021:05:06 07:08:09"}});
    return Contents(path);
  }();
  // IFD0 at 8 whose Exif IFD pointer and next-IFD pointer both lead back to itself.
  const std::string selfLoop = Tiff().u32(8).u16(1).entry(kExifIfdTag, 4, 1, 8).u32(8).bytes;
  // IFD0 at 8 and IFD1 at 26, each naming the other as the next.
  const std::string twoLoop = Tiff()
                                  .u32(8)
                                  .u16(1)
                                  .entry(0x0100, 3, 1, 8)
                                  .u32(26)
                                  .u16(1)
                                  .entry(0x0101, 3, 1, 8)
                                  .u32(8)
                                  .bytes;
  // IFD0 declaring 65535 entries in a few bytes.
  const std::string manyEntries = Tiff().u32(8).u16(0xFFFF).entry(0x0100, 3, 1, 8).u32(0).bytes;
  // DateTimeOriginal declaring 2^31 - 1 characters far past the end.
  const std::string hugeValue = Tiff()
                                    .u32(8)
                                    .u16(1)
                                    .entry(kExifIfdTag, 4, 1, 26)
                                    .u32(0)
                                    .u16(1)
                                    .entry(kDateTimeOriginalTag, 2, 0x7FFFFFFF, 0x7FFFFFF0)
                                    .u32(0)
                                    .bytes;
  // The s suffixes matter: as plain C strings the pieces would end at their first NUL, and the
  // IHDR length, written 0, 0, 0, 13, would vanish together with the chunk's name.
  const std::string png = "\x89PNG\r\n\x1A\n"s + "\0\0\0\x0DIHDR"s +
                          "\0\0\0\x08\0\0\0\x08\x08\0\0\0\0"s + "\0\0\0\0"s +
                          "\x7F\xFF\xFF\xF0zTXt"s;  // a chunk declaring 2 GiB

  // The first 40 bytes of the JPEG hold 28 bytes of TIFF, fewer than the header and two IFDs need
  // (8 + 18 + 18), so no date survives. A cut 4 bytes before the end only touches the picture, and
  // the date stays. Tiff(selfLoop) starts from finished bytes, with their own header, in place of
  // the default four.
  const struct {
    const char* name;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"empty", "", kModifiedShown},
      {"random bytes", RandomBytes(4096, 1), kModifiedShown},
      {"not an image", "2021:05:06 07:08:09 is no photo\n", kModifiedShown},
      // Short files whose type libexiv2 cannot even tell without throwing.
      {"one byte", "x", kModifiedShown},
      {"RIFF and nothing else", "RIFF", kModifiedShown},
      {"a short note", "not an image", kModifiedShown},
      {"sixteen letters", "abcdefghijklmnop", kModifiedShown},
      {"JPEG cut inside its Exif segment", jpeg.substr(0, 40), kModifiedShown},
      {"JPEG cut inside its picture", jpeg.substr(0, jpeg.size() - 4),
       "original 2021-05-06 07:08:09.000000000"},
      {"JPEG start and nothing else", "\xFF\xD8", kModifiedShown},
      {"segment declaring 64 KiB in a short file",
       "\xFF\xD8\xFF\xE1\xFF\xFF"s + "Exif\0\0"s + selfLoop, kModifiedShown},
      {"Exif IFD pointing back at IFD0", JpegWith(ExifSegment(selfLoop)), kModifiedShown},
      {"IFD0 and IFD1 naming each other next", JpegWith(ExifSegment(twoLoop)), kModifiedShown},
      {"IFD declaring 65535 entries", JpegWith(ExifSegment(manyEntries)), kModifiedShown},
      {"date declaring 2 GiB", JpegWith(ExifSegment(hugeValue)), kModifiedShown},
      {"random bytes in an Exif segment", JpegWith(ExifSegment("II*\0"s + RandomBytes(3000, 2))),
       kModifiedShown},
      // Larger than the block: read as whole files.
      {"TIFF loop, 200 KiB", Tiff(selfLoop).padTo(200 * 1024).bytes, kModifiedShown},
      {"TIFF two-IFD loop, 200 KiB", Tiff(twoLoop).padTo(200 * 1024).bytes, kModifiedShown},
      {"TIFF date declaring 2 GiB, 200 KiB", Tiff(hugeValue).padTo(200 * 1024).bytes,
       kModifiedShown},
      {"TIFF header and random bytes, 200 KiB", "II*\0\x08\0\0\0"s + RandomBytes(200 * 1024, 3),
       kModifiedShown},
      {"PNG chunk declaring 2 GiB, 100 KiB", png + std::string(100 * 1024, '\0'), kModifiedShown},
  };
  for (const auto& c : cases) {
    // One name serves all cases: each replaces the bytes of the one before and sets the
    // modification time anew, so the fallback stays the same.
    const std::string path = Write("file", c.bytes);
    EXPECT_EQ(ReadInChild(path), c.shown) << c.name;
  }
}

TEST_F(PhotoDateTest, WhatIsNotAPhotoFile) {
  const std::string photo = Write("photo.jpg", GreyJpeg());
  WriteTags(photo, {{"Exif.Photo.DateTimeOriginal", "2021:05:06 07:08:09"}});
  const std::string plain = Write("plain.jpg", GreyJpeg());
  // 2021-05-03 00:00:00 UTC, three hours later than the local time.
  SetModified(plain, timespec{1620000000, 5});
  tree_.link("link.jpg", "photo.jpg");
  tree_.link("dangling.jpg", "nowhere.jpg");
  // Opening a FIFO for reading normally waits until some process opens it for writing, and none
  // does here; a reader that waited would be ended by the child's alarm.
  tree_.fifo("fifo.jpg");
  SetModified(root_ + "fifo.jpg", kModified);
  tree_.folder("folder.jpg");
  SetModified(root_ + "folder.jpg", kModified);

  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"plain.jpg", "modified 2021-05-02 21:00:00.000000005"},
      {"link.jpg", "original 2021-05-06 07:08:09.000000000"},  // followed
      {"dangling.jpg", "none"},
      {"missing.jpg", "none"},
      {"fifo.jpg", kModifiedShown},  // never waits for a writer
      {"folder.jpg", kModifiedShown},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInChild(root_ + c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace zorvane
