// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue of hostile inputs given to the real window: odd prefixes, extensions and folders,
// odd file names, files that change between search and rename, folders that may not be read or
// written, runs stopped or the window closed part way. Each row states its outcome (a message, or
// what is found and renamed); after every row nothing is lost: every file that was there is still
// in its own folder with its content, and nothing else appeared.
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "support/in_child.h"
#include "support/rename_plan.h"
#include "support/scratch_folder.h"
#include "support/window_driver_client.h"
#include "support/window_fixture.h"
#include "support/window_steps.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

const QString kDone = "O processo foi concluído com sucesso !";
const QString kNothing = "Nenhum arquivo foi encontrado !";
const QString kCancelled = "Processo de Busca Cancelado";
QString Found(int n) { return QStringLiteral("Foram encontrados %1 arquivos.").arg(n); }
QString NotRenamed(int n) {
  return QStringLiteral("O processo terminou, mas %1 arquivo(s) não foram renomeados !").arg(n);
}

// One row's world: a window, a scratch tree, and what the tree held before the row acted.
struct Scene {
  WindowFixture f;
  ScratchFolder tree;
  Snapshot before;
  bool snapped = false;
  std::set<std::string> removedByRow;  // entries the row itself took away (another program)

  QString root() const { return QString::fromStdString(tree.root()); }
  void snap() {
    before = tree.snapshot();
    snapped = true;
  }
  /// Types the fields (the prefix key by key, any character) and searches.
  void search(const QString& folder, const QString& extension, const QString& prefix,
              bool subfolders = false) {
    f.fill(folder, extension, {}, subfolders);
    TypeText(f.child("prefixo"), prefix);
    WaitIdle();
    f.search();
  }
  void checkAll() { QTest::mouseClick(f.child<QCheckBox>("sel_tudo"), Qt::LeftButton); }
  /// Clicks "&Iniciar"; the messages of the search are forgotten first.
  void rename() {
    WaitIdle();
    f.messages.texts.clear();
    f.messages.details.clear();
    f.rename();
  }
  /// The tree as a run over the found list, all rows checked, with `prefix` must leave it.
  Snapshot planned(const std::string& prefix) {
    const std::vector<bool> all(f.window().foundFiles().size(), true);
    return PlanRename(before, tree.root(), f.window().foundFiles(), all, prefix).after;
  }
  QStringList said() { return f.messages.texts; }
  QString details() { return f.messages.details.join('\n'); }
  Snapshot now() const { return tree.snapshot(); }
};

// What a paste into a line edit does with the text (through the clipboard and Ctrl+V).
void Paste(QWidget* edit, const QString& text) {
  static_cast<QLineEdit*>(edit)->clear();
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Two files to rename, in the tree's root.
void TwoFiles(Scene& s) {
  s.tree.file("a.jpg", "A");
  s.tree.file("b.jpg", "B");
  s.snap();
}

// Searches the tree for jpg with `prefix` pasted, checks all and renames.
void RenameAllWithPastedPrefix(Scene& s, const QString& prefix) {
  s.search(s.root(), "jpg", "x");
  Paste(s.f.child("prefixo"), prefix);
  s.checkAll();
  s.rename();
}

// A tree for the extension rows: one name per odd extension.
void OddExtensions(Scene& s) {
  for (const char* name : {"a.jpg", "x.j", "y.[", "z..jpg", "w.    ", "noext", "v.Jpg"}) {
    s.tree.file(name, name);
  }
  s.snap();
}

// Searches with `extension`, expects `names` (in list order) and renames them all with p.
void SearchOddExtension(Scene& s, const QString& extension, const QStringList& names) {
  s.search(s.root(), extension, "p");
  QStringList listed;
  for (const QString& path : s.f.listed()) listed << path.mid(s.root().size() + 1);
  QCOMPARE(listed, names);
  if (names.isEmpty()) {
    QCOMPARE(s.said(), QStringList{kNothing});
    return;
  }
  QCOMPARE(s.said(), QStringList{Found(names.size())});
  s.checkAll();
  s.rename();
  QCOMPARE(s.said(), QStringList{kDone});
  QCOMPARE(s.now(), s.planned("p"));
}

// The window driver and the fault library where the user the driver runs as can run them (nobody
// for root; an ordinary user reaches its own build). A build inside a folder closed to others
// (root's home, mode 0700) is out of nobody's reach: the two files are then copied, once, into a
// folder of their own.
class DriverForNobody {
 public:
  static const DriverForNobody& Get() {
    static const DriverForNobody files;
    return files;
  }
  std::string driver = ZORVANE_WINDOW_DRIVER;
  std::string shim = ZORVANE_FAULT_SHIM;

 private:
  DriverForNobody() {
    const std::string reach = InChild([&] {
      if (!ActAsNobody()) return std::string("cannot act as nobody");
      return std::string(access(driver.c_str(), X_OK) == 0 && access(shim.c_str(), R_OK) == 0
                             ? "reached"
                             : "closed");
    });
    if (reach == "reached") return;
    copies_ = std::make_unique<ScratchFolder>();
    chmod(copies_->root().c_str(), 0755);
    for (std::string* file : {&driver, &shim}) {
      const std::string copy = copies_->path(std::filesystem::path(*file).filename());
      std::filesystem::copy_file(*file, copy);
      std::filesystem::permissions(copy, std::filesystem::perms(0755));
      *file = copy;
    }
  }
  std::unique_ptr<ScratchFolder> copies_;
};

// Runs the window driver (another process) as the user nobody, so that folder permissions
// count; as an ordinary user it runs as that user. The tree is handed over to that user.
struct OrdinaryUser {
  int uid = -1, gid = -1;
  explicit OrdinaryUser(ScratchFolder& tree) {
    if (geteuid() != 0) return;
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return;
    uid = static_cast<int>(nobody->pw_uid);
    gid = static_cast<int>(nobody->pw_gid);
    chmod(tree.root().c_str(), 0755);
    for (const auto& [path, node] : tree.snapshot()) {
      if (lchown(tree.path(path).c_str(), uid, gid) != 0) QWARN("lchown failed");
    }
    if (lchown(tree.root().c_str(), uid, gid) != 0) QWARN("lchown failed");
  }
  bool usable() const { return geteuid() != 0 || uid != -1; }
  DriverRun run(const std::string& folder, bool subfolders) const {
    DriverRequest request;
    request.folder = folder;
    request.extension = "jpg";
    request.prefix = "p";
    request.subfolders = subfolders;
    request.uid = uid;
    request.gid = gid;
    const DriverForNobody& files = DriverForNobody::Get();
    return RunWindowDriver(files.driver, files.shim, request);
  }
};

// Puts a folder's mode back when the row ends, so that the check after the row can read it.
struct ModeGuard {
  std::string path;
  ~ModeGuard() { chmod(path.c_str(), 0755); }
};

struct Row {
  const char* name;
  std::function<void(Scene&)> run;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Prefixes.
      {"prefix \"/\" is refused before any file is touched",
       [](Scene& s) {
         TwoFiles(s);
         RenameAllWithPastedPrefix(s, "/");
         QCOMPARE(s.said().size(), 1);
         QVERIFY(s.said().first().startsWith("O prefixo não pode conter o caractere \"/\""));
         QCOMPARE(s.now(), s.before);
       }},
      {"prefix \"../x\" is refused before any file is touched",
       [](Scene& s) {
         TwoFiles(s);
         s.tree.folder("x");  // would have been the place the files went to
         s.snap();
         RenameAllWithPastedPrefix(s, "../x");
         QCOMPARE(s.said().size(), 1);
         QVERIFY(s.said().first().startsWith("O prefixo não pode conter"));
         QCOMPARE(s.now(), s.before);
       }},
      {"prefix \"x/\" is refused though the folder x is there to take the file",
       [](Scene& s) {
         s.tree.file("a.jpg", "A");
         s.tree.folder("x");  // a rename to "x/1.jpg" would move the file into it
         s.snap();
         RenameAllWithPastedPrefix(s, "x/");
         QCOMPARE(s.said().size(), 1);
         QVERIFY(s.said().first().startsWith("O prefixo não pode conter o caractere \"/\""));
         QCOMPARE(s.now(), s.before);
         QCOMPARE(s.f.window().runState(), RunState::Idle);
       }},
      {"prefix with a NUL byte is refused, and the message says why",
       [](Scene& s) {
         TwoFiles(s);
         RenameAllWithPastedPrefix(s, QString::fromUtf8("a\0b", 3));
         // The NUL would cut every new name short at the system call ("a" alone).
         QCOMPARE(s.now(), s.before);
         QCOMPARE(s.said().size(), 1);
         QVERIFY(s.said().first().startsWith("O prefixo não pode conter"));
         QVERIFY2(!s.said().first().contains("\"/\""), qPrintable(s.said().first()));
       }},
      {"prefix with a newline: the names hold it",
       [](Scene& s) {
         TwoFiles(s);
         RenameAllWithPastedPrefix(s, "a\nb");
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(), s.planned("a\nb"));
       }},
      {"prefix of 300 bytes: too long, reported, nothing renamed",
       [](Scene& s) {
         TwoFiles(s);
         RenameAllWithPastedPrefix(s, QString(300, 'x'));
         QCOMPARE(s.said(), QStringList{NotRenamed(2)});
         QVERIFY2(s.details().contains("longo demais"), qPrintable(s.details()));
         QCOMPARE(s.now(), s.before);
       }},
      {"prefix of one space",
       [](Scene& s) {
         TwoFiles(s);
         RenameAllWithPastedPrefix(s, " ");
         QCOMPARE(s.said(), QStringList{kDone});
         QVERIFY(s.now().contains(" 1.jpg") && s.now().contains(" 2.jpg"));
         QCOMPARE(s.now(), s.planned(" "));
       }},
      // Extensions: the mask is "*." + the text, where only '*' and '?' are wild.
      {"extension \"*\" matches every name with a dot",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, "*", {"a.jpg", "v.Jpg", "w.    ", "x.j", "y.[", "z..jpg"});
       }},
      {"extension \"?\" matches one-character extensions",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, "?", {"x.j", "y.["});
       }},
      {"extension \"[\" is a plain character",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, "[", {"y.["});
       }},
      {"extension \"/\" matches nothing",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, "/", {});
       }},
      {"extension \".jpg\" matches only names ending in ..jpg",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, ".jpg", {"z..jpg"});
       }},
      {"extension of four spaces",
       [](Scene& s) {
         OddExtensions(s);
         SearchOddExtension(s, "    ", {"w.    "});
       }},
      // Folders.
      {"folder that does not exist",
       [](Scene& s) {
         s.snap();
         s.search(s.root() + "/nowhere", "jpg", "p");
         QCOMPARE(s.said(), QStringList{kNothing});
         QVERIFY(s.f.listed().isEmpty());
       }},
      {"folder that is a file",
       [](Scene& s) {
         s.tree.file("a.jpg", "A");
         s.snap();
         s.search(s.root() + "/a.jpg", "jpg", "p", true);
         QCOMPARE(s.said(), QStringList{kNothing});
         QVERIFY(s.f.listed().isEmpty());
       }},
      {"folder that may not be read, walked by an ordinary user",
       [](Scene& s) {
         s.tree.file("a.jpg", "A");
         s.tree.file("locked/b.jpg", "B");
         s.tree.file("z/c.jpg", "C");
         OrdinaryUser user(s.tree);
         if (!user.usable()) QSKIP("running as root and there is no user nobody to run as");
         // Taken while the folder is open: the test's own user may be the one it is locked for.
         s.snap();
         {
           const ModeGuard guard{s.tree.path("locked")};
           chmod(s.tree.path("locked").c_str(), 0);
           // The locked folder counts as empty and the walk goes on.
           const DriverRun inside = user.run(s.tree.path("locked"), true);
           QVERIFY2(inside.process.exitCode == 0, inside.process.Describe().c_str());
           QCOMPARE(inside.messages, QStringList{kNothing});
           const DriverRun run = user.run(s.tree.root(), true);
           QVERIFY2(run.ended, run.process.Describe().c_str());
           QCOMPARE(run.found,
                    (std::vector<std::string>{s.tree.path("a.jpg"), s.tree.path("z/c.jpg")}));
           QCOMPARE(run.runMessages, QStringList{kDone});
         }
         Snapshot expected = s.before;
         expected.erase("a.jpg");
         expected.erase("z/c.jpg");
         expected["p1.jpg"] = "f:A";
         expected["z/p2.jpg"] = "f:C";
         QCOMPARE(s.now(), expected);
       }},
      {"folder \"/\": searched without subfolders, and stopped at once with them",
       [](Scene& s) {
         s.snap();
         // Nothing under "/" is ever renamed here: the extension matches nothing, and the second
         // search is stopped at its first hand-over of events.
         s.search("/", "zqx9", "p");
         QCOMPARE(s.said(), QStringList{kNothing});
         s.f.messages.texts.clear();
         s.f.fill("/", "zqx9", "p", true);
         WaitIdle();
         s.f.search([&] { s.f.button("bt_parar")->click(); });
         QCOMPARE(s.said(), QStringList{kCancelled});
         QVERIFY(s.f.listed().isEmpty());
         QVERIFY(!s.f.child("sel_tudo")->isEnabled());
       }},
      {"folder holding link cycles: links are never followed",
       [](Scene& s) {
         s.tree.file("c.jpg", "C");
         s.tree.link("loop", ".");
         s.tree.link("a", "b");
         s.tree.link("b", "a");
         s.tree.link("up.jpg", "..");
         s.tree.file("sub/d.jpg", "D");
         s.tree.link("sub/back", "..");
         s.tree.link("sub/self.jpg", "self.jpg");
         s.snap();
         s.search(s.root(), "jpg", "p", true);
         QCOMPARE(s.said(), QStringList{Found(4)});
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(),
                  s.planned("p"));  // the links themselves renamed, still pointing where they did
       }},
      {"folder 2,000 levels deep (paths past PATH_MAX)",
       [](Scene& s) {
         s.tree.file("top.jpg", "TOP");
         std::string deep;
         for (int i = 0; i < 2000; ++i) deep += "dd/";
         s.tree.file(deep + "deep.jpg", "deep");
         s.snap();
         s.search(s.root(), "jpg", "p", true);
         QCOMPARE(s.said(), QStringList{Found(2)});
         QCOMPARE(s.f.window().foundFiles().back(), s.tree.path(deep + "deep.jpg"));
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QVERIFY(s.now().contains(deep + "p2.jpg"));
         QCOMPARE(s.now(), s.planned("p"));
       }},
      // File names.
      {"file name with a newline",
       [](Scene& s) {
         s.tree.file("a\nb.jpg", "NL");
         s.tree.file("c.jpg", "C");
         s.snap();
         s.search(s.root(), "jpg", "p");
         QCOMPARE(s.said(), QStringList{Found(2)});
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(), s.planned("p"));
       }},
      {"file names that are not valid UTF-8",
       [](Scene& s) {
         s.tree.file("\xFF.jpg", "FF");
         s.tree.file("f\xE9rias.jpg", "E9");
         s.tree.file("f\xEF\xBF\xBDrias.jpg", "REPLACEMENT");  // what \xE9 would decode to
         s.snap();
         s.search(s.root(), "jpg", "p");
         QCOMPARE(s.said(), QStringList{Found(3)});
         // Found with their own bytes, in natural order: a byte that is not UTF-8 sorts after
         // every character.
         QCOMPARE(s.f.found(), (std::vector<std::string>{s.tree.path("f\xEF\xBF\xBDrias.jpg"),
                                                         s.tree.path("f\xE9rias.jpg"),
                                                         s.tree.path("\xFF.jpg")}));
         QCOMPARE(s.f.listed().size(), 3);
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(), s.planned("p"));
         QCOMPARE(s.now(),
                  (Snapshot{{"p1.jpg", "f:REPLACEMENT"}, {"p2.jpg", "f:E9"}, {"p3.jpg", "f:FF"}}));
       }},
      {"file name of 255 bytes",
       [](Scene& s) {
         s.tree.file(std::string(251, 'n') + ".jpg", "LONG");
         s.snap();
         s.search(s.root(), "jpg", "p");
         QCOMPARE(s.said(), QStringList{Found(1)});
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(), (Snapshot{{"p1.jpg", "f:LONG"}}));
       }},
      {"file renamed by another program between search and rename",
       [](Scene& s) {
         TwoFiles(s);
         s.search(s.root(), "jpg", "p");
         s.checkAll();
         QVERIFY(::rename(s.tree.path("a.jpg").c_str(), s.tree.path("moved.jpg").c_str()) == 0);
         s.snap();  // the other program's change is the new starting point
         s.rename();
         QCOMPARE(s.said(), QStringList{NotRenamed(1)});
         QVERIFY(s.details().contains("não existe mais"));
         QCOMPARE(s.now(), (Snapshot{{"moved.jpg", "f:A"}, {"p2.jpg", "f:B"}}));
       }},
      {"file deleted by another program between search and rename",
       [](Scene& s) {
         TwoFiles(s);
         s.search(s.root(), "jpg", "p");
         s.checkAll();
         QVERIFY(unlink(s.tree.path("a.jpg").c_str()) == 0);
         s.removedByRow.insert("a.jpg");
         s.rename();
         QCOMPARE(s.said(), QStringList{NotRenamed(1)});
         QVERIFY(s.details().contains("não existe mais"));
         QCOMPARE(s.now(), (Snapshot{{"p2.jpg", "f:B"}}));
       }},
      {"file replaced by a folder between search and rename: the folder keeps its name",
       [](Scene& s) {
         TwoFiles(s);
         s.search(s.root(), "jpg", "p");
         s.checkAll();
         QVERIFY(unlink(s.tree.path("a.jpg").c_str()) == 0);
         s.tree.file("a.jpg/inside.txt", "IN");  // another program puts a folder at the name
         s.snap();
         s.rename();
         // Only files are renamed: a folder that took a listed file's name was never chosen.
         QCOMPARE(s.now(),
                  (Snapshot{{"a.jpg", "d"}, {"a.jpg/inside.txt", "f:IN"}, {"p2.jpg", "f:B"}}));
         QCOMPARE(s.said(), QStringList{NotRenamed(1)});
       }},
      {"read-only folder (a read-only bind mount)",
       [](Scene& s) {
         s.tree.file("ro/a.jpg", "A");
         s.tree.file("ro/b.jpg", "B");
         const std::string ro = s.tree.path("ro");
         if (mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0)
           QSKIP("a bind mount is not allowed here; a read-only folder cannot be made for root");
         struct Unmount {
           std::string path;
           ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
         } unmount{ro};
         if (mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
           QSKIP("the bind mount cannot be made read-only here");
         s.snap();
         s.search(QString::fromStdString(ro), "jpg", "p");
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{NotRenamed(2)});
         QVERIFY2(s.details().contains("somente leitura"), qPrintable(s.details()));
         QCOMPARE(s.now(), s.before);
       }},
      {"read-only folder, ordinary user",
       [](Scene& s) {
         s.tree.file("ro/a.jpg", "A");
         s.tree.file("ro/b.jpg", "B");
         OrdinaryUser user(s.tree);
         if (!user.usable()) QSKIP("running as root and there is no user nobody to run as");
         const ModeGuard guard{s.tree.path("ro")};
         chmod(s.tree.path("ro").c_str(), 0555);
         s.snap();
         const DriverRun run = user.run(s.tree.path("ro"), false);
         QVERIFY2(run.ended, run.process.Describe().c_str());
         QCOMPARE(run.runMessages, QStringList{NotRenamed(2)});
         QVERIFY2(run.runDetails.first().contains("permissão negada"),
                  qPrintable(run.runDetails.first()));
         QCOMPARE(s.now(), s.before);
       }},
      // Runs cut short.
      {"second search right after a stopped one",
       [](Scene& s) {
         TwoFiles(s);
         s.f.fill(s.root(), "jpg", "p");
         WaitIdle();
         s.f.search([&] { s.f.button("bt_parar")->click(); });
         QCOMPARE(s.said(), QStringList{kCancelled});
         s.f.messages.texts.clear();
         QVERIFY(s.f.button("br_iniciar")->isEnabled());
         QTest::mouseClick(s.f.button("br_iniciar"), Qt::LeftButton);  // no idle moment between
         QCOMPARE(s.said(), QStringList{Found(2)});
         QCOMPARE(s.f.listed().size(), 2);
         s.checkAll();
         s.rename();
         QCOMPARE(s.said(), QStringList{kDone});
         QCOMPARE(s.now(), s.planned("p"));
       }},
      {"window closed during a search",
       [](Scene& s) {
         TwoFiles(s);
         s.f.fill(s.root(), "jpg", "p");
         WaitIdle();
         s.f.search([&] { s.f.window().close(); });
         QVERIFY(!s.f.window().isVisible());
         QVERIFY(s.said().isEmpty());
         QVERIFY(s.f.window().foundFiles().empty());
         QCOMPARE(s.f.window().runState(), RunState::Idle);
         QCOMPARE(s.now(), s.before);
       }},
      {"window closed during select-all",
       [](Scene& s) {
         TwoFiles(s);
         s.search(s.root(), "jpg", "p");
         QTimer::singleShot(0, &s.f.window(), [&] { s.f.window().close(); });
         s.checkAll();
         QVERIFY(!s.f.window().isVisible());
         QCOMPARE(s.now(), s.before);
       }},
      {"window closed during a rename, after its first file",
       [](Scene& s) {
         for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) s.tree.file(n, n);
         s.snap();
         s.search(s.root(), "jpg", "p");
         s.checkAll();
         const AfterRenaming closer(s.f.window(), 1, [&] { s.f.window().close(); });
         s.rename();
         QVERIFY(!s.f.window().isVisible());
         QVERIFY(s.said().isEmpty());
         QCOMPARE(s.now(),
                  (Snapshot{{"p1.jpg", "f:a.jpg"}, {"b.jpg", "f:b.jpg"}, {"c.jpg", "f:c.jpg"}}));
       }},
  };
  return rows;
}

// Every entry that was there (and that the row did not remove itself) is still in its own folder
// with its content; nothing appeared that was not there.
std::string NothingLost(const Snapshot& before, const Snapshot& after,
                        const std::set<std::string>& removed) {
  std::string problems;
  std::multiset<std::pair<std::string, std::string>> was, is;  // (folder, content)
  auto folderOf = [](const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  };
  for (const auto& [path, node] : before) {
    if (!removed.contains(path)) was.emplace(folderOf(path), node);
  }
  for (const auto& [path, node] : after) is.emplace(folderOf(path), node);
  if (was != is)
    problems = "not every file is in its own folder with its content:\n" +
               DescribeDifference(before, after);
  return problems;
}

}  // namespace

class ReliabilityHostileTest : public QObject {
  Q_OBJECT
 private slots:
  void eachHostileInputHasItsOutcomeAndLosesNothing_data();
  void eachHostileInputHasItsOutcomeAndLosesNothing();
};

void ReliabilityHostileTest::eachHostileInputHasItsOutcomeAndLosesNothing_data() {
  QTest::addColumn<int>("row");
  for (std::size_t i = 0; i < Rows().size(); ++i)
    QTest::newRow(Rows()[i].name) << static_cast<int>(i);
}

void ReliabilityHostileTest::eachHostileInputHasItsOutcomeAndLosesNothing() {
  QFETCH(int, row);
  Scene scene;
  Rows()[static_cast<std::size_t>(row)].run(scene);
  if (QTest::currentTestFailed() || !scene.snapped) return;
  const std::string lost = NothingLost(scene.before, scene.now(), scene.removedByRow);
  QVERIFY2(lost.empty(), lost.c_str());
}

QTEST_MAIN(ReliabilityHostileTest)
#include "reliability_hostile_test.moc"
