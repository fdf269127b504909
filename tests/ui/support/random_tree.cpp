// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/random_tree.h"

#include <algorithm>
#include <set>

namespace zorvane::test {

// The state only moves on by a fixed odd step, wrapping at 64 bits, and the mixing is applied to a
// copy. The state alone therefore determines every later number, and it repeats only after all
// 2^64 values.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Every step of the mixing can be reversed, so two different case numbers never give the same key.
std::uint64_t ReplayKeyOfCase(std::uint64_t caseNumber) {
  // Neighbouring case numbers should not start from neighbouring states.
  Rng mix(caseNumber ^ 0x5A6F7276616E65ull);
  return mix.Next();
}

std::string RandomPrefix(Rng& rng) {
  static const std::vector<std::string> kPrefixes = {"foto", "FOTO",  "p",   "x", " ",
                                                     "ação", "foto0", "a.b", "-", "IMG_"};
  return rng.Pick(kPrefixes);
}

// The order of the draws is part of what a key means: adding, removing or moving one changes the
// tree that an already printed key builds. Some draws depend on earlier results, so the number of
// them differs from case to case.
RandomCase BuildRandomCase(Rng& rng, ScratchFolder& tree) {
  static const std::vector<std::string> kExtensions = {"jpg", "JPG", "Jpg", "jpG"};
  static const std::vector<std::string> kFolders = {"sub",     "2005",      "album.jpg",
                                                    ".oculta", "sub/inner", "Sub"};
  // The name with \x80 is written as two literals because the b after it is a hex digit and would
  // be read as part of the escape.
  static const std::vector<std::string> kNames = {"foto1.jpg",
                                                  "FOTO2.JPG",
                                                  "foto10.jpg",
                                                  "foto01.jpg",
                                                  "Foto3.Jpg",
                                                  "IMG_0231.JPG",
                                                  "a.jpg",
                                                  "b.jpg",
                                                  "arquivo.tar.jpg",
                                                  "nome com espaço.jpg",
                                                  " .jpg",
                                                  "a\nb.jpg",
                                                  "f\xE9rias.jpg",
                                                  "\xFF\xFE.jpg",
                                                  "a\x80"
                                                  "b.JPG",
                                                  "x\xC3(.jpg",  // not UTF-8
                                                  ".foto4.jpg",
                                                  ".jpg",  // hidden
                                                  "foto5.png",
                                                  "jpg",
                                                  "foto6.jpeg",
                                                  "foto7.jpg.bak",
                                                  "foto8.jp",
                                                  "x.jpgx"};  // no match
  static const std::vector<std::string> kTargetExtensions = {".jpg", ".JPG"};

  RandomCase c;
  c.extension = rng.Pick(kExtensions);
  c.prefix = RandomPrefix(rng);
  c.subfolders = rng.Chance(60);

  // The root is the empty string and the others end in '/', so folder + name is a relative path in
  // both cases.
  std::vector<std::string> folders = {""};
  const std::size_t extraFolders = rng.Below(4);
  for (std::size_t i = 0; i < extraFolders; ++i) {
    const std::string& f = rng.Pick(kFolders);
    // A folder picked twice is entered once, so there may be fewer extra folders than drawn.
    // Picking sub/inner does not list sub, which then gets no names of its own.
    if (std::find(folders.begin(), folders.end(), f + "/") == folders.end()) {
      tree.folder(f);
      folders.push_back(f + "/");
    }
  }

  // Counts on across folders, so no two files share their content and a moved file can be
  // recognised by it.
  std::size_t serial = 0;
  for (const std::string& folder : folders) {
    // The set drops names drawn twice and gives a fixed creation order.
    std::set<std::string> names;
    const std::size_t plain = rng.Below(8);
    for (std::size_t i = 0; i < plain; ++i) names.insert(rng.Pick(kNames));
    // Names the run itself may want to give: prefix, a number, maybe its padding, an extension.
    const std::size_t taken = rng.Below(4);
    for (std::size_t i = 0; i < taken; ++i) {
      // Numbers run from 1 to 12; only those of one digit draw for the zero, so 7 may become 07
      // while 12 stays as it is.
      std::string number = std::to_string(1 + rng.Below(12));
      if (number.size() == 1 && rng.Chance(50)) number = "0" + number;
      names.insert(c.prefix + number + rng.Pick(kTargetExtensions));
    }
    if (rng.Chance(10)) names.insert(std::string(251, 'L') + ".jpg");  // 255 bytes, the limit
    // Folders are already made; a name of one of them is left to the folder.
    for (const std::string& name : names) {
      if (tree.exists(folder + name)) continue;
      tree.file(folder + name, "content " + std::to_string(++serial) + "\n");
      ++c.files;
    }
    if (rng.Chance(30)) {
      // The link may dangle, point at a folder, or point at one of the names in its own folder.
      std::vector<std::string> targets = {"nowhere", "..", "."};
      targets.insert(targets.end(), names.begin(), names.end());
      if (!tree.exists(folder + "link.jpg")) {
        tree.link(folder + "link.jpg", rng.Pick(targets));
        ++c.files;
      }
    }
    if (rng.Chance(10) && !tree.exists(folder + "loop")) {
      // A link to its own folder would send a walk that follows links round in circles.
      tree.link(folder + "loop", ".");
      ++c.files;
    }
    if (rng.Chance(10) && !tree.exists(folder + "pipe.jpg")) {
      tree.fifo(folder + "pipe.jpg");
      ++c.files;
    }
    if (rng.Chance(10) && !tree.exists(folder + ".pipe.jpg")) {
      tree.fifo(folder + ".pipe.jpg");  // hidden and special: the walk leaves it out
      ++c.files;
    }
  }
  return c;
}

std::vector<std::string> ExpectedFound(const Snapshot& before, const std::string& root,
                                       const std::string& extension, bool subfolders) {
  // Changes the bytes a to z only, so the bytes of accented letters stay as they are and the
  // locale has no say.
  auto upper = [](std::string s) {
    for (char& ch : s) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return s;
  };
  const std::string tail = "." + upper(extension);
  std::vector<std::string> found;
  for (const auto& [relative, node] : before) {
    // For sub/a.jpg the name is a.jpg; an entry without a slash lies in the root itself.
    const std::size_t slash = relative.rfind('/');
    if (!subfolders && slash != std::string::npos) continue;
    const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    if (node == "d") continue;
    if (name.starts_with('.') && (node == "p" || node == "?")) continue;
    // The length test comes first because the subtraction would wrap for a shorter name. With the
    // tail .JPG, the name jpg is too short, .jpg matches as a whole, and foto6.jpeg fails because
    // its last four bytes are jpeg.
    if (name.size() < tail.size() || upper(name.substr(name.size() - tail.size())) != tail)
      continue;
    found.push_back(root + "/" + relative);
  }
  return found;
}

}  // namespace zorvane::test
