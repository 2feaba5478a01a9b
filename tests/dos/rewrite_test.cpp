// Writing a file crash-safe: whole old or whole new content under the file's own host name,
// with its permission bits, owner and links, and nothing left behind on a failure.
#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/fault.h"
#include "support/file_test.h"
#include "text/exit.h"

namespace pelmix::dos {
namespace {

using pelmix::testing::Exists;
using pelmix::testing::ExitOf;
using pelmix::testing::Get;
using pelmix::testing::MakeDir;
using pelmix::testing::Put;

class RewriteTest : public pelmix::testing::FileTest {
 protected:
  // Writes lines to dosPath through Create, or through Rewrite when it is not to be created.
  static void WriteFile(const std::string& dosPath, const std::vector<std::string>& lines,
                        bool rewrite = false) {
    TextFile f;
    if (rewrite) {
      Rewrite(f, dosPath);
    } else {
      ASSERT_TRUE(Create(f, dosPath));
    }
    for (const std::string& line : lines) WriteLine(f, line);
    Close(f);
  }
  // The names in a host directory that the rewrite's temporary files take.
  static std::vector<std::string> TempFiles(const std::string& hostDir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(hostDir.c_str())) {
      while (dirent* e = readdir(d)) {
        if (std::string_view(e->d_name).starts_with(".pelmix-")) names.emplace_back(e->d_name);
      }
      closedir(d);
    }
    return names;
  }
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
  }
};

TEST_F(RewriteTest, ReplacesTheExactHostFileWithItsPermissionBitsAndOwner) {
  Put("my_circle_calc.bat", "old\r\n");
  chmod("my_circle_calc.bat", 0640);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("my_circle_calc.bat", 65534, 65534), 0);
  }
  const ino_t oldInode = Stat("my_circle_calc.bat").st_ino;
  WriteFile("MY_CIR~1.BAT", {"new"});  // through its alias
  EXPECT_EQ(Get("my_circle_calc.bat"), "new\r\n");
  EXPECT_FALSE(Exists("MY_CIR~1.BAT"));
  const struct stat st = Stat("my_circle_calc.bat");
  EXPECT_NE(st.st_ino, oldInode);  // a new file, put in place by the rename
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
  EXPECT_TRUE(TempFiles(".").empty());

  // A new file gets the bits of the file mode mask, as any created file does.
  const mode_t mask = umask(027);
  WriteFile("fresh.txt", {"x"});
  umask(mask);
  EXPECT_EQ(Stat("fresh.txt").st_mode & 07777, 0640u);
}

TEST_F(RewriteTest, EqualBytesAreNotWritten) {
  Put("same.txt", "a\r\nb\r\n");
  const ino_t inode = Stat("same.txt").st_ino;
  WriteFile("same.txt", {"a", "b"});
  EXPECT_EQ(Stat("same.txt").st_ino, inode);
  // Longer, shorter or other bytes are written.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"a", "b", "c"}, {"a"}, {"a", "x"}, {}}) {
    Put("same.txt", "a\r\nb\r\n");
    WriteFile("same.txt", lines);
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    EXPECT_EQ(Get("same.txt"), expected);
  }
  EXPECT_TRUE(TempFiles(".").empty());
}

// A file the user may not write can still be rewritten with its own bytes: viewing a sheet in
// such a tree is no error. Only a change fails, with the file's name and the DOS error.
TEST_F(RewriteTest, AFileThatCannotBeWrittenMayStayAsItIs) {
  Put("ro/calc.bat", "a\r\n");
  SetFaultInjection(FailCall(FaultOp::kCreate, EROFS, 1, "", true));
  WriteFile("ro\\calc.bat", {"a"}, true);
  const std::optional<ProgramExit> e = ExitOf([] { WriteFile("ro\\calc.bat", {"b"}, true); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, ExitCode(DosError::kDiskWriteProtected));
  EXPECT_EQ(e->message, "Runtime error 150: disk is write-protected: ro/calc.bat");
  EXPECT_EQ(Get("ro/calc.bat"), "a\r\n");
  // Create reports the failure instead.
  TextFile f;
  EXPECT_FALSE(Create(f, "ro\\calc.bat"));
  SetFaultInjection(nullptr);
  // Without write permission on the directory (root ignores it, so only for other users).
  if (geteuid() != 0) {
    chmod("ro", 0555);
    WriteFile("ro\\calc.bat", {"a"}, true);
    EXPECT_EQ(ExitOf([] { WriteFile("ro\\calc.bat", {"b"}, true); })->code,
              ExitCode(DosError::kFileAccessDenied));
    EXPECT_EQ(Get("ro/calc.bat"), "a\r\n");
  }
}

TEST_F(RewriteTest, FailuresLeaveTheOldContentAndNoTemporaryFile) {
  std::string big;  // more than one buffer, so that the failing write is not the last
  for (int i = 0; i < 1000; ++i) big += "line " + std::to_string(i);
  struct Case {
    const char* what;
    FaultOp op;
    int error;
    DosError code;
  };
  const Case cases[] = {
      {"full disk", FaultOp::kWrite, ENOSPC, DosError::kDiskWriteError},
      {"quota", FaultOp::kWrite, EDQUOT, DosError::kDiskWriteError},
      {"flush", FaultOp::kSync, EIO, DosError::kDiskWriteError},
      {"close", FaultOp::kClose, EIO, DosError::kDiskWriteError},
      {"rename", FaultOp::kRename, EIO, DosError::kDiskWriteError},
      {"rename refused", FaultOp::kRename, EACCES, DosError::kFileAccessDenied},
  };
  for (const Case& c : cases) {
    Put("sub/batch.bat", "old\r\n");
    SetFaultInjection(FailCall(c.op, c.error));
    const std::optional<ProgramExit> e = ExitOf([&] { WriteFile("sub\\BATCH.BAT", {big, big}); });
    SetFaultInjection(nullptr);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->code, ExitCode(c.code)) << c.what;
    EXPECT_TRUE(e->message.ends_with(": sub/batch.bat")) << e->message;
    EXPECT_EQ(Get("sub/batch.bat"), "old\r\n") << c.what;
    EXPECT_TRUE(TempFiles("sub").empty()) << c.what;
  }
  // A new file that fails leaves nothing at all.
  SetFaultInjection(FailCall(FaultOp::kWrite, ENOSPC));
  EXPECT_TRUE(ExitOf([] { WriteFile("new.txt", {"x"}); }));
  EXPECT_FALSE(Exists("new.txt"));
  EXPECT_TRUE(TempFiles(".").empty());
}

// Equal bytes are compared before any is written, so they need no space; the first difference
// brings the equal part along from the old file. A failure of each step of that, of the lock
// and of the directory's flush has its own outcome.
TEST_F(RewriteTest, ComparesFirstAndFailsEachNewStepCleanly) {
  std::string big;  // more than one buffer, the same in old and new
  for (int i = 0; i < 1000; ++i) big += "line " + std::to_string(i);
  Put("sub/batch.bat", big + "\r\nold\r\n");
  SetFaultInjection(FailCall(FaultOp::kWrite, ENOSPC, 1, "", true));
  WriteFile("sub\\batch.bat", {big, "old"}, true);  // a full disk: no error
  SetFaultInjection(nullptr);
  WriteFile("sub\\batch.bat", {big, "new"}, true);
  EXPECT_EQ(Get("sub/batch.bat"), big + "\r\nnew\r\n");

  struct Case {
    const char* what;
    FaultOp op;
    int error, nth;
    int code;  // 0: no error
    bool written;
  };
  const Case cases[] = {
      {"copying the equal part", FaultOp::kRead, EIO, 3, ExitCode(DosError::kDiskReadError), false},
      {"the lock", FaultOp::kLock, ENOLCK, 1, ExitCode(DosError::kFileAccessDenied), false},
      {"directory flush: I/O", FaultOp::kSyncDirectory, EIO, 1, 101, true},
      {"directory flush: full", FaultOp::kSyncDirectory, ENOSPC, 1, 101, true},
      {"directory flush: quota", FaultOp::kSyncDirectory, EDQUOT, 1, 101, true},
      {"directory flush: unsupported", FaultOp::kSyncDirectory, EINVAL, 1, 0, true},
      {"directory flush: not supported", FaultOp::kSyncDirectory, ENOTSUP, 1, 0, true},
  };
  for (const Case& c : cases) {
    Put("sub/batch.bat", big + "\r\nold\r\n");
    SetFaultInjection(FailCall(c.op, c.error, c.nth));
    const std::optional<ProgramExit> e = ExitOf([&] {
      WriteFile("sub\\batch.bat", {big, "new"}, true);
    });
    SetFaultInjection(nullptr);
    EXPECT_EQ(e ? e->code : 0, c.code) << c.what;
    if (e) {
      EXPECT_TRUE(e->message.ends_with(": sub/batch.bat")) << e->message;
    }
    EXPECT_EQ(Get("sub/batch.bat"), big + (c.written ? "\r\nnew\r\n" : "\r\nold\r\n")) << c.what;
    EXPECT_TRUE(TempFiles("sub").empty()) << c.what;
  }
}

// The file as it is when its writing begins, all of it, read under the lock.
TEST_F(RewriteTest, PresentBytesAreTheWholeFile) {
  Put("a.bat", std::string("x\r\n\x1A"
                           "after\0z",
                           12));
  TextFile f;
  Rewrite(f, "a.bat");
  EXPECT_EQ(PresentBytes(f), std::string("x\r\n\x1A"
                                         "after\0z",
                                         12));
  Close(f);
  TextFile g;
  ASSERT_TRUE(Create(g, "new.bat"));
  EXPECT_FALSE(PresentBytes(g));
  Close(g);
  Rewrite(f, "a.bat");
  SetFaultInjection(FailCall(FaultOp::kRead, EIO));
  EXPECT_EQ(ExitOf([&] { PresentBytes(f); })->code, ExitCode(DosError::kDiskReadError));
  EXPECT_TRUE(TempFiles(".").empty());
}

// A run-time error of any other file, or another end of the program while a file is being
// written, gives that file up: it keeps its old content.
TEST_F(RewriteTest, AnEndOfTheProgramRemovesTheTemporaryFile) {
  Put("out.txt", "old\r\n");
  TextFile out, in;
  ASSERT_TRUE(Create(out, "out.txt"));
  WriteLine(out, "new");
  EXPECT_EQ(TempFiles(".").size(), 1u);
  EXPECT_TRUE(ExitOf([] { ExitProgram(255, "^C"); }));
  EXPECT_TRUE(TempFiles(".").empty());
  EXPECT_EQ(Get("out.txt"), "old\r\n");

  ASSERT_TRUE(Create(out, "out.txt"));
  EXPECT_TRUE(ExitOf([&] { ReadLine(in); }));  // not open: run-time error 103
  EXPECT_TRUE(TempFiles(".").empty());
  {
    TextFile dropped;  // never closed
    ASSERT_TRUE(Create(dropped, "out.txt"));
  }
  EXPECT_TRUE(TempFiles(".").empty());
  EXPECT_EQ(Get("out.txt"), "old\r\n");
}

// Through a symbolic link the file it points to is rewritten, in its own directory, and the
// link stays a link.
TEST_F(RewriteTest, SymbolicLinksLeadToTheirTarget) {
  Put("real/menu.bat", "old\r\n");
  MakeDir("links");
  ASSERT_EQ(symlink("../real/menu.bat", "links/rel.bat"), 0);
  ASSERT_EQ(symlink((dir_ + "/real/menu.bat").c_str(), "links/abs.bat"), 0);
  ASSERT_EQ(symlink("rel.bat", "links/chain.bat"), 0);
  for (const char* link : {"links\\rel.bat", "links\\abs.bat", "links\\chain.bat"}) {
    WriteFile(link, {link});
    EXPECT_EQ(Get("real/menu.bat"), std::string(link) + "\r\n");
    EXPECT_TRUE(S_ISLNK(Stat("links/rel.bat").st_mode));
    EXPECT_TRUE(S_ISLNK(Stat("links/abs.bat").st_mode));
    EXPECT_TRUE(TempFiles("links").empty());
  }
  // A link to a file yet to be made makes it; a loop of links is no file.
  ASSERT_EQ(symlink("../real/later.txt", "links/later.txt"), 0);
  WriteFile("links\\later.txt", {"made"});
  EXPECT_EQ(Get("real/later.txt"), "made\r\n");
  ASSERT_EQ(symlink("loop2", "loop1"), 0);
  ASSERT_EQ(symlink("loop1", "loop2"), 0);
  TextFile f;
  EXPECT_FALSE(Create(f, "loop1"));
}

// In a sticky directory that everyone may write, a link is followed only when it belongs to
// this user or to the directory's owner, as the kernel's protected-symlinks rule has it: another
// user's link there is refused with error 5, and the link and its target stay as they are.
TEST_F(RewriteTest, ALinkAnotherUserPlantedInAStickyDirectoryIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  Put("victim/profile", "mine\r\n");
  MakeDir("shared");
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(symlink((dir_ + "/victim/profile").c_str(), "shared/jw_pro.bat"), 0);
  ASSERT_EQ(lchown("shared/jw_pro.bat", 65534, 65534), 0);
  for (bool rewrite : {false, true}) {
    const std::optional<ProgramExit> e =
        ExitOf([&] { WriteFile("shared\\jw_pro.bat", {"echo planted"}, rewrite); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, "Runtime error 5: file access denied: shared/jw_pro.bat");
    EXPECT_EQ(Get("victim/profile"), "mine\r\n");
    EXPECT_TRUE(S_ISLNK(Stat("shared/jw_pro.bat").st_mode));
    EXPECT_TRUE(TempFiles("shared").empty());
  }
  // The directory's owner's link is followed, and so is the user's own, and any link in a
  // directory that is not sticky.
  ASSERT_EQ(chown("shared", 65534, 65534), 0);
  WriteFile("shared\\jw_pro.bat", {"owner's"});
  EXPECT_EQ(Get("victim/profile"), "owner's\r\n");
  ASSERT_EQ(chown("shared", 0, 0), 0);
  ASSERT_EQ(lchown("shared/jw_pro.bat", 0, 0), 0);
  WriteFile("shared\\jw_pro.bat", {"own"});
  EXPECT_EQ(Get("victim/profile"), "own\r\n");
  ASSERT_EQ(lchown("shared/jw_pro.bat", 65534, 65534), 0);
  ASSERT_EQ(chmod("shared", 0777), 0);
  WriteFile("shared\\jw_pro.bat", {"not sticky"});
  EXPECT_EQ(Get("victim/profile"), "not sticky\r\n");
}

// Extended attributes go with the content, as mode and owner do; one that cannot be set is left
// out, and the file is written all the same.
TEST_F(RewriteTest, ExtendedAttributesAreCopied) {
  Put("attr.bat", "old\r\n");
  if (setxattr("attr.bat", "user.pelmix.a", "1", 1, 0) != 0 ||
      setxattr("attr.bat", "user.pelmix.b", std::string(3000, 'b').data(), 3000, 0) != 0) {
    GTEST_SKIP() << "no user attributes on this file system";
  }
  auto attribute = [](const char* name) {
    char value[4096];
    const ssize_t n = getxattr("attr.bat", name, value, sizeof value);
    return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
  };
  WriteFile("attr.bat", {"new"});
  EXPECT_EQ(Get("attr.bat"), "new\r\n");
  EXPECT_EQ(attribute("user.pelmix.a"), "1");
  EXPECT_EQ(attribute("user.pelmix.b"), std::string(3000, 'b'));
  // The listing asks first, then each attribute's setting: the first of them fails, the other
  // is set.
  SetFaultInjection(FailCall(FaultOp::kAttributes, ENOTSUP, 2));
  WriteFile("attr.bat", {"newer"});
  SetFaultInjection(nullptr);
  EXPECT_EQ(Get("attr.bat"), "newer\r\n");
  EXPECT_EQ((attribute("user.pelmix.a") == "(none)") + (attribute("user.pelmix.b") == "(none)"), 1);
  SetFaultInjection(FailCall(FaultOp::kAttributes, EIO));
  WriteFile("attr.bat", {"newest"});
  SetFaultInjection(nullptr);
  EXPECT_EQ(Get("attr.bat"), "newest\r\n");
}

TEST_F(RewriteTest, LongNamesHardLinksAndOtherFileSystems) {
  // The temporary name does not grow with the file's own: a name of 250 bytes works.
  const std::string longName = std::string(246, 'n') + ".bat";
  Put(longName, "old\r\n");
  WriteFile(longName, {"new"});
  EXPECT_EQ(Get(longName), "new\r\n");

  // A second hard link keeps the old content: the rename gives the path a file of its own.
  Put("linked.bat", "old\r\n");
  ASSERT_EQ(link("linked.bat", "other.bat"), 0);
  WriteFile("linked.bat", {"new"});
  EXPECT_EQ(Get("linked.bat"), "new\r\n");
  EXPECT_EQ(Get("other.bat"), "old\r\n");

  // A file on another file system than the current directory (a tmpfs).
  struct stat here, shm;
  if (stat(".", &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no other file system at /dev/shm";
  char tmpl[] = "/dev/shm/pelmix-rewrite-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string elsewhere = std::string(tmpl) + "/calc.bat";
  Put(elsewhere, "old\r\n");
  ASSERT_EQ(symlink(elsewhere.c_str(), "here.bat"), 0);
  WriteFile(std::string(tmpl) + "\\calc.bat", {"direct"});
  EXPECT_EQ(Get(elsewhere), "direct\r\n");
  WriteFile("here.bat", {"through a link"});
  EXPECT_EQ(Get(elsewhere), "through a link\r\n");
  EXPECT_TRUE(TempFiles(tmpl).empty());
  unlink(elsewhere.c_str());
  rmdir(tmpl);
}

}  // namespace
}  // namespace pelmix::dos
