#include <errno.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "dos/fault.h"
#include "support/catalogue.h"
#include "support/exits.h"
#include "support/file_test.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using pelmix::testing::Exists;
using pelmix::testing::ExitCodeOf;
using pelmix::testing::Get;
using pelmix::testing::MakeDir;
using pelmix::testing::Put;

class OutputTest : public pelmix::testing::FileTest {
 protected:
  // A catalogue of one chosen batch file.
  static Catalogue Chosen(const std::string& directory, const std::string& name) {
    Catalogue c;
    c.directory = directory;
    c.count = 1;
    c.Entry(1) = testing::Entry(testing::EntryKind::kBatch, name, "");
    return c;
  }
  static LaunchOptions Options(bool header, bool dos3) {
    LaunchOptions o;
    o.writeHeader = header;
    o.dosIsVersion3 = dos3;
    return o;
  }
};

const std::string kBatch = "rem  Editor\r\n#jw\r\nedit %1\r\n";

TEST_F(OutputTest, HeaderVariants) {
  Put("menu/sub/edit.bat", kBatch);
  Put("edit.bat", kBatch);
  Put("A/edit.bat", kBatch);  // stands for drive A's current directory
  struct Case {
    std::string directory;
    bool header, dos3;
    std::string expected;
  };
  const Case cases[] = {
      {"menu\\sub\\", true, false,
       "@echo off\r\nset path=menu\\sub;%PATH%\r\nset awkpath=menu\\sub;%awkpath%\r\n" + kBatch},
      {"menu\\sub\\", true, true,
       "echo off\r\nset path=menu\\sub;%PATH%\r\nset awkpath=menu\\sub;%awkpath%\r\n" + kBatch},
      {"menu\\sub\\", false, false, kBatch},
      {"", true, false, "@echo off\r\nset path=;%PATH%\r\nset awkpath=;%awkpath%\r\n" + kBatch},
  };
  for (const Case& c : cases) {
    WriteOutputBatch(Chosen(c.directory, "EDIT.BAT"), 1, Options(c.header, c.dos3));
    EXPECT_EQ(Get("jw_pro.bat"), c.expected) << c.directory << c.header << c.dos3;
  }
  // A drive without "\": D is the drive letter alone (and the drive names the current
  // directory, so the batch file is read from here).
  WriteOutputBatch(Chosen("A:", "EDIT.BAT"), 1, Options(true, false));
  EXPECT_EQ(Get("jw_pro.bat"),
            "@echo off\r\nset path=A;%PATH%\r\nset awkpath=A;%awkpath%\r\n" + kBatch);
}

TEST_F(OutputTest, CopyRules) {
  struct Case {
    std::string source, copy;
  };
  const std::string l300(300, 'x');
  const Case cases[] = {
      {l300 + "\r\nnext\r\n", l300.substr(0, 255) + "\r\nnext\r\n"},
      {"a\r\nb\x1A"
       "c\r\n",
       "a\r\nb\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nlast", "a\r\nlast\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Put("m/x.bat", c.source);
    WriteOutputBatch(Chosen("m\\", "X.BAT"), 1, Options(false, false));
    EXPECT_EQ(Get("jw_pro.bat"), c.copy) << ::testing::PrintToString(c.source);
    EXPECT_EQ(Get("m/x.bat"), c.source);  // the chosen file is not changed
  }
}

TEST_F(OutputTest, NoChoiceLeavesAnEarlierBatch) {
  Put("m/x.bat", kBatch);
  Put("jw_pro.bat", "earlier\r\n");
  Catalogue c = Chosen("m\\", "X.BAT");
  for (int index : {-1, 0}) {
    WriteOutputBatch(c, index, Options(true, false));
    EXPECT_EQ(Get("jw_pro.bat"), "earlier\r\n");
  }
  std::remove("jw_pro.bat");
  WriteOutputBatch(c, 0, Options(true, false));
  EXPECT_FALSE(Exists("jw_pro.bat"));
  WriteInterchangeFile();
  EXPECT_EQ(Get("jwc_temp.txt"), "h/jw_pro.bat\r\n");
}

// The older record is longer on purpose: overwriting it in place without truncation would leave
// its tail behind the new one.
TEST_F(OutputTest, InterchangeFileIsOneRecord) {
  Put("jwc_temp.txt", "an older and longer record\r\n");
  WriteInterchangeFile();
  EXPECT_EQ(Get("jwc_temp.txt"), "h/jw_pro.bat\r\n");
  std::remove("jwc_temp.txt");
  MakeDir("jwc_temp.txt");  // cannot be created: nothing happens
  WriteInterchangeFile();
}

TEST_F(OutputTest, ChosenFileMissingOrOutputNotCreatable) {
  Put("jw_pro.bat", "earlier\r\n");
  WriteOutputBatch(Chosen("m\\", "GONE.BAT"), 1, Options(true, false));
  EXPECT_EQ(Get("jw_pro.bat"), "");  // created, and nothing written
  std::remove("jw_pro.bat");
  MakeDir("jw_pro.bat");
  Put("m/x.bat", kBatch);
  WriteOutputBatch(Chosen("m\\", "X.BAT"), 1, Options(true, false));
  EXPECT_EQ(Get("m/x.bat"), kBatch);
}

TEST_F(OutputTest, ChoosingTheOutputBatchItselfKeepsItsLines) {
  Put("jw_pro.bat", kBatch);
  WriteOutputBatch(Chosen("", "JW_PRO.BAT"), 1, Options(true, true));
  EXPECT_EQ(Get("jw_pro.bat"),
            "echo off\r\nset path=;%PATH%\r\nset awkpath=;%awkpath%\r\n" + kBatch);
}

// A failed run leaves the previous file, or none, never a cut one: read and write errors of
// jw_pro.bat, and a full disk for jwc_temp.txt.
TEST_F(OutputTest, AFailedRunLeavesThePreviousFileOrNone) {
  std::string big;  // more than one buffer of lines
  for (int i = 0; i < 500; ++i) big += "echo " + std::to_string(1000 + i) + "\r\n";
  struct Case {
    const char* what;
    dos::FaultOp op;
    int error, nth;
    DosError code;
  };
  const Case cases[] = {
      {"read error", dos::FaultOp::kRead, EIO, 2, DosError::kDiskReadError},
      {"full disk", dos::FaultOp::kWrite, ENOSPC, 1, DosError::kDiskWriteError},
      {"rename", dos::FaultOp::kRename, EIO, 1, DosError::kDiskWriteError},
  };
  for (const Case& c : cases) {
    for (const bool earlier : {true, false}) {
      Put("m/x.bat", big);
      std::remove("jw_pro.bat");
      if (earlier) Put("jw_pro.bat", "earlier\r\n");
      // The reads of the chosen file only: those of the old jw_pro.bat, compared with the new
      // bytes, count a failure as a difference.
      dos::SetFaultInjection(
          dos::FailCall(c.op, c.error, c.nth, c.op == dos::FaultOp::kRead ? "m/x.bat" : ""));
      EXPECT_EQ(
          ExitCodeOf([&] { WriteOutputBatch(Chosen("m\\", "X.BAT"), 1, Options(true, false)); }),
          ExitCode(c.code))
          << c.what;
      dos::SetFaultInjection(nullptr);
      if (earlier) {
        EXPECT_EQ(Get("jw_pro.bat"), "earlier\r\n") << c.what;
      } else {
        EXPECT_FALSE(Exists("jw_pro.bat")) << c.what;
      }
    }
  }
  Put("jwc_temp.txt", "an older record\r\n");
  dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kWrite, ENOSPC));
  EXPECT_EQ(ExitCodeOf([] { WriteInterchangeFile(); }), ExitCode(DosError::kDiskWriteError));
  EXPECT_EQ(Get("jwc_temp.txt"), "an older record\r\n");
}

}  // namespace
}  // namespace pelmix
