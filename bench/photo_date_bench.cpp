// SPDX-License-Identifier: GPL-3.0-or-later
// Ordering 10,000 photos by the moment they were taken, against the exiv2 command reading the
// same date from the same files.
//
//   photo_date_bench   (folders under $ZORVANE_BENCH_DIR, /tmp/zorvane-bench when not set)
//
// Two folders are made on the first run and kept: photos-10k, small JPEG files with the usual
// camera tags, their dates in another order than their names; photos-10k-3mib, the same files
// made as long as a camera's by a sparse tail of 3 MiB, so that the reader reads its whole first
// block. Each contender runs once to warm the caches, then kRepeat times in turn; the medians
// and their ratios are printed, in wall and processor time.
// Contenders: PhotoDateReader over every file then OrderByDate; `exiv2 -g
// Exif.Photo.DateTimeOriginal -Pv` over all the files in one process (through xargs); libexiv2
// opening each file by its path, in this process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_times.h"
#include "core/photo_date_reader.h"
#include "core/photo_order.h"
#include "support/sample_jpeg.h"

extern char** environ;

namespace {

constexpr int kRepeat = 9;
constexpr int kFiles = 10000;

// The place in time order of the photo at each place in name order: two shots a second, the
// second half a second after the first.
std::vector<int> TakenRanks() {
  std::vector<int> ranks(kFiles);
  std::iota(ranks.begin(), ranks.end(), 0);
  std::shuffle(ranks.begin(), ranks.end(), std::mt19937(20230714));
  return ranks;
}

std::string FileName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%05d.jpg", index);
  return name;
}

// The grey JPEG with the tags a camera writes, dated by `rank`.
std::string Photo(int rank) {
  auto image = Exiv2::ImageFactory::open(zorvane::test::kGreyJpeg, sizeof zorvane::test::kGreyJpeg);
  image->readMetadata();
  Exiv2::ExifData& exif = image->exifData();
  const int seconds = 8 * 3600 + rank / 2;
  char date[32];
  std::snprintf(date, sizeof date, "2023:07:14 %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  const char* subSeconds = rank % 2 ? "50" : "00";
  exif["Exif.Image.Make"] = "Zorvane";
  exif["Exif.Image.Model"] = "Bench Camera";
  exif["Exif.Image.Orientation"] = std::uint16_t(1);
  exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.ResolutionUnit"] = std::uint16_t(2);
  exif["Exif.Image.Software"] = "Firmware 1.0";
  exif["Exif.Image.DateTime"] = date;
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
  exif["Exif.Photo.ISOSpeedRatings"] = std::uint16_t(200);
  exif["Exif.Photo.DateTimeOriginal"] = date;
  exif["Exif.Photo.DateTimeDigitized"] = date;
  exif["Exif.Photo.SubSecTimeOriginal"] = subSeconds;
  exif["Exif.Photo.SubSecTimeDigitized"] = subSeconds;
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(50, 1);
  exif["Exif.Photo.Flash"] = std::uint16_t(16);
  exif["Exif.Photo.ColorSpace"] = std::uint16_t(1);
  exif["Exif.Photo.PixelXDimension"] = std::uint16_t(8);
  exif["Exif.Photo.PixelYDimension"] = std::uint16_t(8);
  image->writeMetadata();
  Exiv2::BasicIo& io = image->io();
  io.open();
  const Exiv2::DataBuf bytes = io.read(static_cast<long>(io.size()));
  return std::string(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
}

// Makes the photos in `folder` unless they are there; with `length`, each is made that long by a
// sparse tail.
bool MakeFolder(const std::string& folder, const std::vector<int>& ranks, off_t length) {
  if (access((folder + "/.complete").c_str(), F_OK) == 0) return true;
  std::system(("mkdir -p '" + folder + "'").c_str());
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder + "/" + FileName(i);
    {
      std::ofstream out(path, std::ios::binary);
      out << Photo(ranks[i]);
      if (!out) return false;
    }
    if (length > 0 && truncate(path.c_str(), length) != 0) return false;
  }
  std::ofstream(folder + "/.complete") << "";
  return true;
}

std::vector<std::size_t> ReadAndOrder(zorvane::PhotoDateReader& reader,
                                      const std::vector<std::string>& paths) {
  std::vector<std::optional<zorvane::PhotoDate>> dates;
  dates.reserve(paths.size());
  for (const std::string& path : paths) dates.push_back(reader.read(path));
  return zorvane::OrderByDate(dates);
}

// libexiv2 opening each file by its path and reading it itself; returns the dates found.
std::size_t ByPath(const std::vector<std::string>& paths) {
  const Exiv2::ExifKey key("Exif.Photo.DateTimeOriginal");
  std::size_t found = 0;
  for (const std::string& path : paths) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    found += image->exifData().findKey(key) != image->exifData().end();
  }
  return found;
}

// xargs running exiv2 over the NUL-separated names in `list`, its output going to `out`; returns
// the exit status (exiv2 answers 0 when it found the tag in every file).
int Exiv2Command(const std::string& list, const char* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, list.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // As many names per process as the system takes: all of them, here.
  const char* argv[] = {
      "xargs", "-0", "-s", "2000000", "exiv2", "-g", "Exif.Photo.DateTimeOriginal", "-Pv", nullptr};
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, "xargs", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

// Checks that every contender finds every date, then times them; 0 when the answers agree.
int RunFolder(const std::string& folder, const std::vector<int>& ranks) {
  std::vector<std::string> paths;
  std::string names;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(folder + "/" + FileName(i));
    names += paths.back() + '\0';
  }
  const std::string list = "/tmp/zorvane-photo-date-bench-list";
  std::ofstream(list, std::ios::binary) << names;

  // The same answer from each, or the comparison means nothing.
  zorvane::PhotoDateReader reader;
  std::vector<std::size_t> expected(kFiles);
  for (int i = 0; i < kFiles; ++i) expected[ranks[i]] = i;
  const bool ordered = ReadAndOrder(reader, paths) == expected;
  std::size_t fromMetadata = 0;
  for (const std::string& path : paths) fromMetadata += reader.read(path)->fromMetadata();
  const std::string printed = "/tmp/zorvane-photo-date-bench-out";
  const int status = Exiv2Command(list, printed.c_str());
  std::size_t commandDates = 0;
  {
    std::ifstream in(printed);
    for (std::string line; std::getline(in, line);) {
      commandDates += line.find("2023:07:14") != line.npos;
    }
  }
  std::remove(printed.c_str());
  const std::size_t byPathDates = ByPath(paths);
  struct stat first {};
  stat(paths[0].c_str(), &first);
  std::printf(
      "%s: %d files of %lld bytes; reader: %zu dates from metadata, order %s; exiv2 command: %zu "
      "dates (status %d); libexiv2 by path: %zu dates\n",
      folder.c_str(), kFiles, static_cast<long long>(first.st_size), fromMetadata,
      ordered ? "right" : "WRONG", commandDates, status, byPathDates);
  if (!ordered || fromMetadata != kFiles || commandDates != kFiles || byPathDates != kFiles) {
    return 1;
  }

  std::vector<Times> ours, command, byPath;
  for (int r = 0; r < kRepeat; ++r) {
    ours.push_back(Measure([&] { ReadAndOrder(reader, paths); }));
    command.push_back(Measure([&] { Exiv2Command(list, "/dev/null"); }));
    byPath.push_back(Measure([&] { ByPath(paths); }));
  }
  std::remove(list.c_str());
  for (double Times::*field : {&Times::wall, &Times::cpu}) {
    const double o = Median(ours, field), c = Median(command, field), p = Median(byPath, field);
    std::printf(
        "%s, medians of %d: read and order %.1f ms, exiv2 command %.1f ms, libexiv2 by path "
        "%.1f ms\n",
        field == &Times::wall ? "wall time" : "processor time", kRepeat, o * 1e3, c * 1e3, p * 1e3);
    std::printf("  read and order / exiv2 command %.2f (goal <= 2.0), / libexiv2 by path %.2f\n",
                o / c, o / p);
  }
  return 0;
}

}  // namespace

int main() {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  const char* benchDir = std::getenv("ZORVANE_BENCH_DIR");
  const std::string root = benchDir != nullptr ? benchDir : "/tmp/zorvane-bench";
  const std::vector<int> ranks = TakenRanks();
  int status = 0;
  for (const auto& [name, length] : {std::pair<const char*, off_t>{"photos-10k", 0},
                                     std::pair<const char*, off_t>{"photos-10k-3mib", 3 << 20}}) {
    const std::string folder = root + "/" + name;
    if (!MakeFolder(folder, ranks, length)) {
      std::fprintf(stderr, "could not make the photos in %s\n", folder.c_str());
      return 1;
    }
    status |= RunFolder(folder, ranks);
  }
  return status;
}
