/*
 * Checks how lines travel between DOS text files and the program, and how failures come back. Most
 * tests put raw bytes on disk and read them through OpenRead, ReadLine, Eof and Close, or write
 * through Create and WriteLine and compare the bytes left behind. A failed open or create is
 * reported as false, while an error on an open file ends in a run-time error, unless the file is
 * marked quiet. Injected faults stand in for disk errors that a test cannot cause at will.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/fault.h"
#include "support/file_test.h"
#include "text/exit.h"

namespace pelmix::dos {
namespace {

using pelmix::testing::Exists;
using pelmix::testing::ExitCodeOf;
using pelmix::testing::Get;
using pelmix::testing::MakeDir;
using pelmix::testing::Put;

using enum DosError;

using Lines = std::vector<std::string>;

class TextFileTest : public pelmix::testing::FileTest {
 protected:
  // Every line of a file as ReadLine delivers them until Eof.
  static std::vector<std::string> ReadAll(const std::string& dosPath) {
    TextFile f;
    // EXPECT rather than ASSERT: a failed ASSERT returns without a value, which does not compile
    // in a function that returns the lines.
    EXPECT_TRUE(OpenRead(f, dosPath));
    std::vector<std::string> lines;
    while (!Eof(f)) lines.push_back(ReadLine(f).str());
    Close(f);
    return lines;
  }
};

TEST_F(TextFileTest, LineEndsAndCtrlZ) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // Two literals are split after \x1A because a hex escape takes in every hex digit that follows,
  // here the "c" or the "abc". Ctrl-Z ends the text wherever it stands, yet the "b" before it
  // still counts as a line.
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},  // files edited on Linux
      {"a\r\nb", {"a", "b"}},  // last line without line end
      {"a\r\n\r\n\nb", {"a", "", "", "b"}},
      {"a\rb\r\n", {"a\rb"}},  // a CR alone is data
      {"a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"\x1A"
       "abc\r\n",
       {}},
      {"a\r\n\x1A", {"a"}},
      {"a\r", {"a"}},  // a CR LF cut off by the end of the file
  };
  for (const Case& c : cases) {
    // Written in lower case and read as "T.TXT", so each case also goes through the lookup that
    // ignores case.
    Put("t.txt", c.bytes);
    EXPECT_EQ(ReadAll("T.TXT"), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileTest, LongLinesKeep255BytesAndSkipTheRest) {
  std::string l300(300, 'x'), l255(255, 'y'), l254(254, 'z'), l256(256, 'w');
  // Index 254 is byte 255, the last one kept, so a cut one byte too early loses the "E".
  l300[254] = 'E';
  Put("t.txt", l300 + "\r\n" + l255 + "\r\n" + l254 + "\r\n" + l256 + "\nlast\r\n");
  Lines lines = ReadAll("t.txt");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], l300.substr(0, 255));
  EXPECT_EQ(lines[1], l255);
  EXPECT_EQ(lines[2], l254);  // its CR is byte 255: it must not be kept
  EXPECT_EQ(lines[3], l256.substr(0, 255));
  EXPECT_EQ(lines[4], "last");
}

TEST_F(TextFileTest, LinesAcrossTheBufferBoundary) {
  // The lines make 16890 bytes. With reads of 4096 bytes the boundaries fall inside "841", inside
  // "1550", between two lines, and between "2915" and its CR.
  std::string big;
  for (int i = 0; i < 3000; ++i) big += std::to_string(i) + "\r\n";
  Put("big.txt", big);
  Lines lines = ReadAll("big.txt");
  // ASSERT, since the loop below indexes all 3000 lines.
  ASSERT_EQ(lines.size(), 3000u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(lines[i], std::to_string(i));
}

TEST_F(TextFileTest, WritesCrLfAndEmptiesAnExistingFile) {
  // 30 bytes against the 13 written below, so any old bytes left over would show.
  Put("out.txt", "old contents that are longer\r\n");
  TextFile f;
  ASSERT_TRUE(Create(f, "out.txt"));
  // Write adds no line end: "@" and "echo off" become one line.
  Write(f, "@");
  WriteLine(f, "echo off");
  WriteLine(f, "");
  Close(f);
  EXPECT_EQ(Get("out.txt"), "@echo off\r\n\r\n");
  std::string many;
  ASSERT_TRUE(Create(f, "many.txt"));
  for (int i = 0; i < 2000; ++i) {
    WriteLine(f, std::to_string(i));
    many += std::to_string(i) + "\r\n";
  }
  Close(f);
  EXPECT_EQ(Get("many.txt"), many);
}

TEST_F(TextFileTest, OpenFailsOnMissingDirectoriesAndSpecialFiles) {
  TextFile f;
  EXPECT_FALSE(OpenRead(f, "missing.txt"));
  EXPECT_FALSE(OpenRead(f, "nodir\\a.txt"));
  MakeDir("sub");
  EXPECT_FALSE(OpenRead(f, "sub"));
  EXPECT_FALSE(OpenRead(f, "sub\\"));
  ASSERT_EQ(mkfifo("pipe.bat", 0644), 0);
  EXPECT_FALSE(OpenRead(f, "pipe.bat"));  // must not block waiting for a writer
  EXPECT_FALSE(Create(f, "pipe.bat"));
  EXPECT_FALSE(Create(f, "nodir\\new.txt"));
  // The length 3 keeps the NUL byte in the name; without it the string would end after "a".
  EXPECT_FALSE(OpenRead(f, std::string("a\0b", 3)));
  EXPECT_EQ(f.fd, -1);
}

TEST_F(TextFileTest, ReadOnlyFileCannotBeCreatedOver) {
  Put("ro.txt", "keep\r\n");
  // The kernel lets root write regardless of these bits, and replacing a file by rename does not
  // ask for them, so Create has to look at the mode itself.
  chmod("ro.txt", 0444);
  TextFile f;
  EXPECT_FALSE(Create(f, "ro.txt"));  // even for root: the attribute belongs to the file
  EXPECT_EQ(Get("ro.txt"), "keep\r\n");
}

TEST_F(TextFileTest, RunTimeErrorsCarryTheDosCode) {
  Put("in.txt", "a\r\nb\r\n");
  TextFile f;
  // Operations on a file that is not open.
  const int notOpen = ExitCode(kFileNotOpen);
  EXPECT_EQ(ExitCodeOf([&] { ReadLine(f); }), notOpen);
  EXPECT_EQ(ExitCodeOf([&] { Close(f); }), notOpen);
  EXPECT_EQ(ExitCodeOf([&] { WriteLine(f, "x"); }), notOpen);
  // Writing a file opened for reading, reading one created for writing.
  ASSERT_TRUE(OpenRead(f, "in.txt"));
  EXPECT_EQ(ExitCodeOf([&] { WriteLine(f, "x"); }), ExitCode(kFileNotOpenForOutput));
  // The refused write left the file open for reading; otherwise this Close would raise the
  // not-open error.
  Close(f);
  ASSERT_TRUE(Create(f, "out.txt"));
  EXPECT_EQ(ExitCodeOf([&] { Eof(f); }), ExitCode(kFileNotOpenForInput));
  EXPECT_FALSE(Exists("out.txt"));  // an error gives up every file being written

  struct Case {
    FaultOp op;
    int err;
    DosError code;
  };
  // EIO takes its code from the operation, a read or a write error, while EACCES and EROFS have
  // codes of their own.
  const Case cases[] = {
      {FaultOp::kRead, EIO, kDiskReadError},         {FaultOp::kRead, EACCES, kFileAccessDenied},
      {FaultOp::kWrite, ENOSPC, kDiskWriteError},    {FaultOp::kWrite, EIO, kDiskWriteError},
      {FaultOp::kSync, EIO, kDiskWriteError},        {FaultOp::kClose, EIO, kDiskWriteError},
      {FaultOp::kWrite, EROFS, kDiskWriteProtected},
  };
  for (const Case& c : cases) {
    SetFaultInjection(FailCall(c.op, c.err));
    int code = ExitCodeOf([&] {
      if (c.op == FaultOp::kRead) {
        TextFile in;
        // The open must succeed under the read fault: the error belongs to ReadLine.
        ASSERT_TRUE(OpenRead(in, "in.txt"));
        ReadLine(in);
      } else {
        TextFile out;
        ASSERT_TRUE(Create(out, "out.txt"));
        WriteLine(out, "x");
        Close(out);
      }
    });
    EXPECT_EQ(code, ExitCode(c.code)) << static_cast<int>(c.op) << " " << c.err;
  }
}

TEST_F(TextFileTest, QuietFileEndsReadingAtAnError) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "line\r\n";
  Put("in.txt", big);
  // Only the second read fails, after the first has delivered 4096 of the 12000 bytes.
  SetFaultInjection(FailCall(FaultOp::kRead, EIO, 2));
  TextFile f;
  ASSERT_TRUE(OpenRead(f, "in.txt"));
  f.quiet = true;
  int lines = 0;
  while (!Eof(f)) {
    ReadLine(f);
    ++lines;
  }
  Close(f);
  EXPECT_EQ(lines, 4096 / 6 + 1);  // the first buffer, its last line cut short
  // The error is still there after Close, so a caller can ask for it once the reading is done.
  EXPECT_EQ(ExitCode(f.error), ExitCode(kDiskReadError));
}

TEST_F(TextFileTest, FailedOpenAndCreateReportFalse) {
  Put("in.txt", "a\r\n");
  // The hook returns the errno to fail with, or 0 to let the call go ahead.
  SetFaultInjection([](FaultOp op, std::string_view) {
    return op == FaultOp::kOpen || op == FaultOp::kCreate ? EACCES : 0;
  });
  TextFile f;
  EXPECT_FALSE(OpenRead(f, "in.txt"));
  EXPECT_FALSE(Create(f, "new.txt"));
  EXPECT_FALSE(Exists("new.txt"));
}

// EXPECT_EXIT runs its statement in a child process and matches what that prints on stderr, so the
// exit hook set in the last case does not stay behind in this one.
TEST(RunTimeError, EndsTheProcessWithOneLineAndTheCode) {
  EXPECT_EXIT(RunTimeError(kDiskWriteError), ::testing::ExitedWithCode(101),
              "^Runtime error 101: disk write error\n$");
  EXPECT_EXIT(HeapError(), ::testing::ExitedWithCode(203), "Runtime error 203");
  // The hook (the terminal's restore) runs before the line is printed.
  EXPECT_EXIT(
      {
        SetExitHook([] { std::fputs("restored\n", stderr); });
        RunTimeError(kFileAccessDenied);
      },
      ::testing::ExitedWithCode(5), "^restored\nRuntime error 5: [^\n]+\n$");
}

TEST(DosErrorOf, MapsErrnos) {
  struct Case {
    int err;
    DosError fallback, dos;
  };
  // kNone as the fallback shows that the errno alone decides; EIO appears with two fallbacks and
  // gives back each.
  const Case cases[] = {
      {ENOENT, kNone, kFileNotFound},          {ENOTDIR, kNone, kPathNotFound},
      {EACCES, kNone, kFileAccessDenied},      {EEXIST, kNone, kFileAccessDenied},
      {ENOSPC, kNone, kDiskWriteError},        {EIO, kDiskReadError, kDiskReadError},
      {EIO, kDiskWriteError, kDiskWriteError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitCode(DosErrorOf(c.err, c.fallback)), ExitCode(c.dos)) << c.err;
}

}  // namespace
}  // namespace pelmix::dos
