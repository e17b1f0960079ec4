// Files judged before they are opened: the names that the file system would
// not let a program make into files, the names that a finished file cannot
// be renamed to, and two names (or a name and a connected unit) that are one
// file. None of the checks may create or change a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "records/records.h"
#include "tests/support/attributes.h"
#include "tests/support/child.h"
#include "tests/support/mounts.h"

namespace {

namespace fs = std::filesystem;

template <class F>
std::string error_of(F f) {
  try {
    f();
  } catch (const rec::Error& e) {
    return e.what();
  }
  return "";
}

// Each test works in a fresh folder of its own inside the scratch folder.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all("files");
    fs::create_directory("files");
    fs::current_path("files");
    vsktest::spit("old.txt", "old content\n");
    fs::create_directory("adir");
    fs::create_symlink("old.txt", "link.txt");
    fs::create_symlink("missing.txt", "dangling.txt");
    fs::create_symlink("nodir/missing.txt", "astray.txt");
    fs::create_symlink("loop.txt", "loop.txt");
  }
  void TearDown() override {
    fs::current_path("..");
    fs::remove_all("files");
  }
  // The entries of the folder with their sizes and modification times.
  static std::string listing() {
    std::string s;
    for (const auto& e : fs::directory_iterator(".")) {
      struct stat st;
      ::lstat(e.path().c_str(), &st);
      s += e.path().string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    return s;
  }
};

TEST_F(Files, NamesTheFileSystemWouldNotMakeIntoFiles) {
  const bool root = ::geteuid() == 0;
  ::chmod("old.txt", 0444);  // root may write it, others not
  auto read_only = [root](const char* name) { return root ? "" : std::string("open failure, unit 10, file ") + name; };
  const struct {
    const char* name;
    rec::Status status;
    std::string error;  // empty: the open and the writes would succeed
  } cases[] = {
      {"new.txt", rec::Status::Unknown, ""},
      {"new.txt", rec::Status::New, ""},
      {"old.txt   ", rec::Status::Unknown, read_only("old.txt")},
      {"./link.txt", rec::Status::Unknown, read_only("./link.txt")},
      {"dangling.txt", rec::Status::Unknown, ""},  // the open makes missing.txt
      {"astray.txt", rec::Status::Unknown, "open failure, unit 10, file astray.txt"},
      {"loop.txt", rec::Status::Unknown, "open failure, unit 10, file loop.txt"},
      {"old.txt", rec::Status::New, "cannot overwrite existing file, unit 10, file old.txt"},
      {"dangling.txt", rec::Status::New, "cannot overwrite existing file, unit 10, file dangling.txt"},
      {"new.txt", rec::Status::Old, "file not found, unit 10, file new.txt"},
      {"nodir/new.txt", rec::Status::Unknown, "open failure, unit 10, file nodir/new.txt"},
      {"nodir/new.txt", rec::Status::New, "open failure, unit 10, file nodir/new.txt"},
      {"old.txt/new.txt", rec::Status::Unknown, "open failure, unit 10, file old.txt/new.txt"},
      {"adir", rec::Status::Unknown, "open failure, unit 10, file adir"},
      {"adir/", rec::Status::Unknown, "open failure, unit 10, file adir/"},
      {"new/", rec::Status::Unknown, "open failure, unit 10, file new/"},
      {"adir/new.txt", rec::Status::Unknown, ""},
      {"/dev/full", rec::Status::Unknown, "open failure, unit 10, file /dev/full"},
      {"/dev/null", rec::Status::Unknown, "open failure, unit 10, file /dev/null"},
      {"/proc/x", rec::Status::Unknown, "open failure, unit 10, file /proc/x"},
      {"/proc/self/comm", rec::Status::Unknown, "open failure, unit 10, file /proc/self/comm"},
      {"/sys/x", rec::Status::Unknown, "open failure, unit 10, file /sys/x"},
      {"/", rec::Status::Unknown, "open failure, unit 10, file /"},
      {"          ", rec::Status::Unknown, "blank file name, unit 10"},
  };
  const std::string before = listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of([&] { rec::check_writable(10, c.name, c.status); }), c.error);
    EXPECT_FALSE(rec::is_open(10));
  }
  EXPECT_EQ(listing(), before);  // nothing made, nothing changed
  EXPECT_EQ(vsktest::slurp("old.txt"), "old content\n");
  ::chmod("old.txt", 0644);
}

// A file in a folder that cannot take new files, for a process that the
// permission bits bind (root passes them).
TEST_F(Files, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  ::chmod("adir", 0555);
  EXPECT_EQ(error_of([] { rec::check_writable(10, "adir/new.txt", rec::Status::Unknown); }),
            "open failure, unit 10, file adir/new.txt");
  ::chmod("adir", 0755);
}

// A file system mounted read-only stops root too: an existing file on it,
// a new one in its folder, and a finished file renamed into it.
TEST_F(Files, ReadOnlyFileSystem) {
  fs::create_directory("ro");
  vsktest::spit("ro/old.txt", "old content\n");
  const auto r = vsktest::run_in_child([] {
    if (!vsktest::own_mounts() || !vsktest::read_only("ro")) return vsktest::kNoMounts;
    std::string e;
    e += error_of([] { rec::check_writable(10, "ro/old.txt", rec::Status::Unknown); }) + "\n";
    e += error_of([] { rec::check_writable(10, "ro/new.txt", rec::Status::Unknown); }) + "\n";
    e += error_of([] { rec::check_writable(10, "ro/new.txt", rec::Status::New); }) + "\n";
    e += error_of([] { rec::check_replaceable(10, "ro/old.txt"); }) + "\n";
    e += error_of([] { rec::check_writable(10, "old.txt", rec::Status::Unknown); }) + "\n";  // beside it
    std::fputs(e.c_str(), stdout);
    std::fflush(stdout);  // the child ends with _exit
    return 0;
  });
  if (r.status == vsktest::kNoMounts) GTEST_SKIP() << "no mount namespace of the test's own";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "open failure, unit 10, file ro/old.txt\n"
            "open failure, unit 10, file ro/new.txt\n"
            "open failure, unit 10, file ro/new.txt\n"
            "open failure, unit 10, file ro/old.txt\n"
            "\n");
  EXPECT_EQ(vsktest::slurp("ro/old.txt"), "old content\n");
}

TEST_F(Files, NamesAFinishedFileCanBeRenamedTo) {
  const struct {
    const char* name;
    std::string error;
  } cases[] = {
      {"old.txt", ""},
      {"new.txt", ""},
      {"link.txt", ""},      // the rename replaces the link
      {"dangling.txt", ""},  // likewise
      {"adir", "open failure, unit 14, file adir"},
      {"adir/", "open failure, unit 14, file adir/"},
      {"nodir/new.txt", "open failure, unit 14, file nodir/new.txt"},
      {"/dev/null", "open failure, unit 14, file /dev/null"},
      {"/proc/x", "open failure, unit 14, file /proc/x"},
  };
  const std::string before = listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of([&] { rec::check_replaceable(14, c.name); }), c.error);
  }
  EXPECT_EQ(listing(), before);
}

// The immutable and append-only attributes stop root too: such a file can be
// neither rewritten from its start nor replaced by a rename; an append-only
// folder takes new files, but none of its entries can be renamed or
// replaced, and an immutable folder takes nothing.
TEST_F(Files, AttributesThatStopRootToo) {
  vsktest::spit("imm.txt", "old content\n");
  vsktest::spit("app.txt", "old content\n");
  fs::create_directory("appdir");
  vsktest::spit("appdir/old.txt", "old content\n");
  fs::create_directory("immdir");
  const vsktest::Attribute a("imm.txt", FS_IMMUTABLE_FL), b("app.txt", FS_APPEND_FL), c("appdir", FS_APPEND_FL),
      d("immdir", FS_IMMUTABLE_FL);
  if (!a.ok() || !b.ok() || !c.ok() || !d.ok()) GTEST_SKIP() << "no immutable and append-only attributes here";
  const struct {
    const char* name;
    std::string writable;     // rec::check_writable, unit 10, status Unknown
    std::string replaceable;  // rec::check_replaceable, unit 14
  } cases[] = {
      {"imm.txt", "open failure, unit 10, file imm.txt", "open failure, unit 14, file imm.txt"},
      {"app.txt", "open failure, unit 10, file app.txt", "open failure, unit 14, file app.txt"},
      {"appdir/old.txt", "", "open failure, unit 14, file appdir/old.txt"},
      {"appdir/new.txt", "", "open failure, unit 14, file appdir/new.txt"},
      {"immdir/new.txt", "open failure, unit 10, file immdir/new.txt", "open failure, unit 14, file immdir/new.txt"},
      {"old.txt", "", ""},
  };
  const std::string before = listing();
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(error_of([&] { rec::check_writable(10, e.name, rec::Status::Unknown); }), e.writable);
    EXPECT_EQ(error_of([&] { rec::check_replaceable(14, e.name); }), e.replaceable);
  }
  EXPECT_EQ(listing(), before);
}

TEST_F(Files, TwoNamesOfOneFile) {
  ASSERT_EQ(::link("old.txt", "hard.txt"), 0);
  vsktest::spit("other.txt", "old content\n");  // the same content is not the same file
  const struct {
    const char* a;
    const char* b;
    bool one;
  } cases[] = {
      {"old.txt", "old.txt  ", true},
      {"old.txt", "./old.txt", true},
      {"old.txt", "adir/../old.txt", true},
      {"old.txt", "hard.txt", true},
      {"old.txt", "link.txt", true},
      {"new.txt", "new.txt", true},
      {"new.txt", "./new.txt", true},       // to be made in the same folder
      {"new.txt", "adir/../new.txt", true},
      {"dangling.txt", "missing.txt", true},  // the open of either makes missing.txt
      {"old.txt", "other.txt", false},
      {"old.txt", "new.txt", false},
      {"new.txt", "adir/new.txt", false},
      {"nodir/new.txt", "new.txt", false},
      {"nodir/new.txt", "nodir/new.txt", true},
  };
  const std::string before = listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    EXPECT_EQ(rec::same_file(c.a, c.b), c.one);
    EXPECT_EQ(rec::same_file(c.b, c.a), c.one);
  }
  EXPECT_EQ(listing(), before);
}

TEST_F(Files, ANameAndAConnectedUnit) {
  rec::open(20, "old.txt", rec::Status::Old);
  EXPECT_TRUE(rec::same_file(20, "old.txt"));
  EXPECT_TRUE(rec::same_file(20, "./link.txt"));
  EXPECT_FALSE(rec::same_file(20, "new.txt"));
  EXPECT_FALSE(rec::same_file(21, "old.txt"));  // not connected
  rec::close(20);
  EXPECT_FALSE(rec::same_file(20, "old.txt"));
  // Standard input is whatever the program was started with.
  const auto r = vsktest::run_in_child([] {
    const int fd = ::open("old.txt", O_RDONLY);
    ::dup2(fd, 0);
    return (rec::same_file(rec::kStdin, "old.txt") ? 10 : 0) + (rec::same_file(rec::kStdin, "adir") ? 1 : 0);
  });
  EXPECT_EQ(r.status, 10);
}

TEST_F(Files, CloseAllLeavesTheConsoleConnected) {
  rec::open(20, "a.txt", rec::Status::Unknown);
  rec::open(21, "b.txt", rec::Status::Unknown);
  rec::write(20, "('a')");
  rec::write(21, "('b')");
  rec::close_all();
  EXPECT_FALSE(rec::is_open(20));
  EXPECT_FALSE(rec::is_open(21));
  EXPECT_TRUE(rec::is_open(rec::kStdin));
  EXPECT_TRUE(rec::is_open(rec::kStdout));
  EXPECT_EQ(vsktest::slurp("a.txt"), "a\n");
  EXPECT_EQ(vsktest::slurp("b.txt"), "b\n");
  // A failure at a close is thrown after every file is closed.
  rec::open(20, "/dev/full", rec::Status::Old);
  rec::open(21, "c.txt", rec::Status::Unknown);
  rec::write(20, "('x')");
  rec::write(21, "('c')");
  EXPECT_EQ(error_of([] { rec::close_all(); }), "error during write, unit 20, file /dev/full");
  EXPECT_FALSE(rec::is_open(21));
  EXPECT_EQ(vsktest::slurp("c.txt"), "c\n");
}

}  // namespace
