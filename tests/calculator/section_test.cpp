#include <errno.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "dos/fault.h"
#include "support/catalogue.h"
#include "support/file_test.h"
#include "support/front_end.h"
#include "support/screen.h"
#include "text/exit.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

using pelmix::testing::Exists;
using pelmix::testing::Get;
using pelmix::testing::MakeDir;
using pelmix::testing::Put;

// Lines joined with CR LF, as a DOS text file holds them.
std::string Dos(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

// A current directory of its own with the menu directory MENU below it.
class SectionFileTest : public testing::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    MakeDir("MENU");
    catalogue.directory = "MENU\\";
    catalogue.count = 1;
    catalogue.Entry(1) = testing::Entry(testing::EntryKind::kCalculator, "CALC.BAT", "Costs");
  }

  static std::string Batch() { return "MENU/CALC.BAT"; }
  // The files in the menu directory: the batch file alone once a rewrite is over.
  static long MenuFiles() {
    return std::distance(std::filesystem::directory_iterator("MENU"),
                         std::filesystem::directory_iterator());
  }
  bool Read(const std::vector<std::string>& lines, bool calc = true) {
    Put(Batch(), Dos(lines));
    catalogue.Entry(1).isCalculator = calc;
    return ReadSectionFile("MENU\\CALC.BAT", catalogue.Entry(1), state);
  }
  const SheetRow& Row(int i) const { return state.sheet.Row(i); }
  std::string Comment(int i) const { return state.comments.Line(i).str(); }

  Catalogue catalogue;
  CalculatorState state;
};

std::string Repeat(std::string_view s, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += s;
  return r;
}

// --- Reading the sections ---

TEST_F(SectionFileTest, HeaderMustBeginTheFirstLineThatMentionsIt) {
  EXPECT_FALSE(Read({"@echo off", "rem :CALC here", ":CALC", "note", ":FX", "A:A:F:1"}));
  EXPECT_FALSE(Read({"@echo off", "#jw"}));
  EXPECT_FALSE(Read({}));
  EXPECT_TRUE(Read({"@echo off", ":COMENT", "note", ":END"}, false));
  EXPECT_EQ(state.comments.count, 1);
  EXPECT_EQ(Comment(1), "note");
  catalogue.Entry(1).name = "NONE.BAT    ";
  EXPECT_FALSE(
      ReadSectionFile(BatchPath(catalogue, catalogue.Entry(1)).view(), catalogue.Entry(1), state));
}

TEST_F(SectionFileTest, NoteLengths) {
  std::vector<std::string> lines = {":CALC"};
  for (int i = 1; i <= 22; ++i) lines.push_back("line" + std::to_string(i));
  lines.insert(lines.end(), {"X:X:F:1", "Y:Y:F:2", ":DT", ":END"});
  // No closing line within 22: 21 shown, the 22nd read and dropped, rows from the 23rd.
  ASSERT_TRUE(Read(lines));
  EXPECT_EQ(state.comments.count, 21);
  EXPECT_EQ(Comment(21), "line21");
  EXPECT_EQ(state.sheet.rowCount, 2);
  EXPECT_EQ(Row(1).name, "X");

  // Exactly 21 lines closed by ":FX": all shown.
  lines = {":CALC"};
  for (int i = 1; i <= 21; ++i) lines.push_back("line" + std::to_string(i));
  lines.insert(lines.end(), {":FX", "X:X:F:1", ":DT", ":END"});
  ASSERT_TRUE(Read(lines));
  EXPECT_EQ(state.comments.count, 21);
  EXPECT_EQ(Comment(21), "line21");
  EXPECT_EQ(state.sheet.rowCount, 1);

  // A header on the last line: a note without lines.
  ASSERT_TRUE(Read({"@echo off", ":COMENT"}, false));
  EXPECT_EQ(state.comments.count, 0);
  ASSERT_TRUE(Read({":CALC"}));
  EXPECT_EQ(state.comments.count, 0);
  EXPECT_EQ(state.sheet.rowCount, 0);

  // Without a closing line the file's last line is read but not shown.
  ASSERT_TRUE(Read({":COMENT", "one", "two"}, false));
  EXPECT_EQ(state.comments.count, 1);
}

TEST_F(SectionFileTest, RowDefinitionsAreCutIntoFields) {
  ASSERT_TRUE(Read({":CALC", "note", ":FX", "AB : AB*2 : F8.2", "ABCDE:1:F", "A:A*2:F8.2:5",
                    "N:1+:F:" + std::string(30, '7'), "\x81\x40Q:Q:F:1", ":DT", ":END"}));
  ASSERT_EQ(state.sheet.rowCount, 5);
  EXPECT_EQ(Row(1).name, "AB");
  EXPECT_EQ(Row(1).expression, "AB*2");
  EXPECT_EQ(Row(1).format, "F8.2");
  EXPECT_EQ(Row(1).initialText, "::");
  EXPECT_EQ(Row(1).valueText, "::");
  EXPECT_EQ(Row(2).name, "ABC");
  EXPECT_EQ(Row(2).expression, "1");
  EXPECT_EQ(Row(3).initialText, "5:::");
  EXPECT_EQ(Row(4).initialText, std::string(25, '7'));
  EXPECT_EQ(Row(5).name, "\x81\x40Q");  // a full-width blank is no blank here
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(Row(i).isInput);
    EXPECT_EQ(Row(i).col, 0);
    EXPECT_FALSE(Row(i).hasError);
  }
}

TEST_F(SectionFileTest, SeparatorsMakeTheLaterRowsComputed) {
  ASSERT_TRUE(Read({":CALC", "A B C D", ":FX", "A:A:F:1", "B:B:F:2", "", "C:A+B:F:", "  ",
                    "D:C*2:F:", ":DT", ":END"}));
  EXPECT_EQ(state.sheet.rowCount, 4);
  EXPECT_EQ(state.sheet.inputCount, 2);
  EXPECT_TRUE(Row(2).isInput);
  EXPECT_FALSE(Row(3).isInput);
  EXPECT_FALSE(Row(4).isInput);
}

TEST_F(SectionFileTest, DataLinesFillTheRowsInOrder) {
  ASSERT_TRUE(
      Read({":CALC", "n", ":FX", "A:A:F:1", "B:B:F:2", "C:C:F:3", ":DT", "10", "20", ":END"}));
  EXPECT_EQ(Row(1).valueText, "10");
  EXPECT_EQ(Row(2).valueText, "20");
  EXPECT_EQ(Row(3).valueText, "3:::");  // no data line: the initial text
  EXPECT_EQ(Row(1).initialText, "1:::");

  ASSERT_TRUE(Read({":CALC", "n", ":FX", "A:A:F:1", ":DT", "10", "20", "30", ":END"}));
  EXPECT_EQ(state.sheet.rowCount, 1);
  EXPECT_EQ(Row(1).valueText, "10");
  EXPECT_EQ(Row(2).valueText, "");  // extra data lines have no effect

  ASSERT_TRUE(Read({":CALC", "n", ":FX", "A:A:F:1", ":DT", std::string(60, '9'), ":END"}));
  EXPECT_EQ(Row(1).valueText, std::string(50, '9'));  // the width of a formatted value
}

TEST_F(SectionFileTest, TheSheetHoldsAHundredRows) {
  std::vector<std::string> lines = {":CALC", "R1 R100", ":FX"};
  for (int i = 1; i <= 105; ++i)
    lines.push_back("R" + std::to_string(i) + ":1:F:" + std::to_string(i));
  lines.insert(lines.end(), {":DT", ":END"});
  ASSERT_TRUE(Read(lines));
  EXPECT_EQ(state.sheet.rowCount, 100);
  EXPECT_EQ(state.sheet.inputCount, 100);
  EXPECT_EQ(Row(100).name, "R10");  // names are cut to 3 bytes
  EXPECT_EQ(Row(100).initialText, "100:::");
}

TEST_F(SectionFileTest, RowsArePlacedWhereTheirNamesStand) {
  // 0x82 0xA0 takes two cells, the frame code 0x86 0x43 one; box characters are converted.
  ASSERT_TRUE(Read({":CALC",
                    "\x82\xA0"
                    "A",
                    "\x86\x43"
                    "B  A",
                    "no names",
                    "\x84\x9F"
                    "C",
                    ":FX", "A:A:F:1", "B:B:F:2", "C:C:F:3", "D:D:F:4", ":DT", ":END"}));
  EXPECT_EQ(Comment(4),
            "\x86\xA2"
            "C");
  EXPECT_EQ(Row(1).col, 6);  // a later line overrides an earlier one
  EXPECT_EQ(Row(1).row, 3);
  EXPECT_EQ(Row(2).col, 3);
  EXPECT_EQ(Row(2).row, 3);
  EXPECT_EQ(Row(3).col, 4);
  EXPECT_EQ(Row(3).row, 5);
  EXPECT_EQ(Row(4).col, 0);  // not shown
  EXPECT_EQ(Row(4).row, 0);
}

TEST_F(SectionFileTest, CommentLinesAreFittedToTheWidth) {
  struct Case {
    std::vector<std::string> lines;
    std::string description;
    bool calc;
    int w;
  };
  const std::vector<Case> cases = {
      {{"abc",
        "\x82\xA0"
        "de"},
       "Costs",
       false,
       11},  // the title's length plus 6
      {{std::string(20, 'x'), "y"}, "", false, 20},
      {{}, "", false, 8},
      {{"a"}, "", true, 16},
      {{std::string(70, 'z')}, "", false, 62},
      // One-cell frame codes past the 62nd cell: cutting bytes alone would leave 64 cells.
      {{std::string(55, 'z') + Repeat("\x86\x43", 10)}, "", false, 62},
  };
  for (const Case& c : cases) {
    state.comments = CommentLines{};
    for (const std::string& line : c.lines) state.comments.Line(++state.comments.count) = line;
    state.description = c.description;
    state.isCalculator = c.calc;
    EXPECT_EQ(FitCommentLines(state, state.comments.count), c.w) << c.description;
    for (int i = 1; i <= state.comments.count; ++i) {
      EXPECT_EQ(DisplayWidth(state.comments.Line(i).view()), c.w) << i;
    }
  }
  // Padding keeps the bytes; a line wider than 62 cells loses its last bytes.
  EXPECT_EQ(state.comments.Line(1), std::string(55, 'z') + Repeat("\x86\x43", 7));
  state.comments.Line(1) = std::string(70, 'z');
  FitCommentLines(state, 1);
  EXPECT_EQ(state.comments.Line(1), std::string(62, 'z'));
  state.comments.Line(1) = std::string(61, 'z') + "\x82\xA0";
  FitCommentLines(state, 1);
  EXPECT_EQ(state.comments.Line(1), std::string(61, 'z') + "\x82");  // a lone lead byte, one cell
  state.comments = CommentLines{};
  state.comments.count = 1;
  state.comments.Line(1) =
      "\x82\xA0"
      "de";
  state.description = "";
  state.isCalculator = false;
  FitCommentLines(state, 1);
  EXPECT_EQ(state.comments.Line(1),
            "\x82\xA0"
            "de    ");
}

// --- The rewrite ---

const std::vector<std::string> kCalcFile = {"@echo off", "REM Costs", "#jw",
                                            "goto go",   ":END",      ":go",
                                            "echo %1",   ":CALC",     "price P  count N",
                                            "total T",   ":FX",       "P:P:F:100",
                                            "N:N:F:2",   "",          "T:P*N:F:",
                                            ":DT",       "250",       "3",
                                            "750",       ":END"};

std::vector<std::string> WithData(std::vector<std::string> head,
                                  const std::vector<std::string>& values) {
  head.push_back(":DT");
  head.insert(head.end(), values.begin(), values.end());
  head.push_back(":END");
  return head;
}

TEST_F(SectionFileTest, RewriteReplacesTheDataSectionOnly) {
  ASSERT_TRUE(Read(kCalcFile));
  EXPECT_EQ(state.sheet.inputCount, 2);
  Recalculate(state.sheet);
  state.sheet.Row(2).valueText = "4";
  WriteBackValues(state, "MENU\\CALC.BAT");
  // The batch file's own ":END" label before the header stays, and so does everything up to
  // the data section.
  std::vector<std::string> head(kCalcFile.begin(), kCalcFile.begin() + 15);
  EXPECT_EQ(Get(Batch()), Dos(WithData(head, {"250", "4"})));
  EXPECT_EQ(MenuFiles(), 1);
}

TEST_F(SectionFileTest, RewriteCases) {
  const std::string longLine(300, 'L');
  struct Case {
    const char* what;
    std::vector<std::string> file;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"rows ended by :END get a data section",
       {":CALC", "A", ":FX", "A:A:F:1", ":END"},
       {":CALC", "A", ":FX", "A:A:F:1", ":DT", "1", ":END"}},
      {"rows running to the end of the file",
       {":CALC", "A", ":FX", "A:A:F:1", "B:B:F:2"},
       {":CALC", "A", ":FX", "A:A:F:1", "B:B:F:2", ":DT", "1", ":END"}},
      {"lines after the data section stay",
       {":CALC", "A", ":FX", "A:A:F:1", ":DT", "7", ":END", "rest", ":END"},
       {":CALC", "A", ":FX", "A:A:F:1", ":DT", "7", ":END", "rest", ":END"}},
      {"rows ended by :END keep the lines after it",
       {":CALC", "A", ":FX", "A:A:F:1", ":END", "echo done"},
       {":CALC", "A", ":FX", "A:A:F:1", ":DT", "1", ":END", "echo done"}},
      {"lines of any length stay whole",
       {longLine, ":CALC", "A", ":FX", "A:A:F:1", ":DT", "7", ":END", longLine},
       {longLine, ":CALC", "A", ":FX", "A:A:F:1", ":DT", "7", ":END", longLine}},
      {"a note closed by :END keeps its rows",
       {":CALC", "A", ":END", "A:A:F:1", ":DT", "7", ":END"},
       {":CALC", "A", ":END", "A:A:F:1", ":DT", "7", ":END"}},
      {"a note line beginning with :DT stays",
       {":CALC", ":DT is shown", ":FX", "A:A:F:1", ":DT", "7", ":END"},
       {":CALC", ":DT is shown", ":FX", "A:A:F:1", ":DT", "7", ":END"}},
      {"a note closed by :END with nothing after it",
       {":CALC", "A", ":END"},
       {":CALC", "A", ":DT", ":END"}},
      {"a sheet without rows",
       {":CALC", "A", ":FX", ":DT", ":END"},
       {":CALC", "A", ":FX", ":DT", ":END"}},
      {"a header on the last line", {"#jw", ":CALC"}, {"#jw", ":CALC", ":DT", ":END"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.file)) << c.what;
    Recalculate(state.sheet);
    WriteBackValues(state, "MENU\\CALC.BAT");
    EXPECT_EQ(Get(Batch()), Dos(c.expected)) << c.what;
    EXPECT_EQ(MenuFiles(), 1) << c.what;
  }
}

// Only the data section's bytes are the rewrite's: line ends, a last line without one and what
// follows a Ctrl-Z stay as they are; the new section's lines end as the file's first line does.
TEST_F(SectionFileTest, RewriteKeepsEveryByteOutsideTheDataSection) {
  struct Case {
    const char* what;
    std::string file;
    std::string expected;
  };
  const Case cases[] = {
      {"LF only", ":CALC\nA\n:FX\nA:A:F:1\n:DT\n7\n:END\necho\n",
       ":CALC\nA\n:FX\nA:A:F:1\n:DT\n8\n:END\necho\n"},
      {"mixed line ends", ":CALC\r\nA\n:FX\r\nA:A:F:1\n:DT\n7\n:END\nx\r\n",
       ":CALC\r\nA\n:FX\r\nA:A:F:1\n:DT\r\n8\r\n:END\r\nx\r\n"},
      {"a last line without a line end", ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\n:DT\r\n7\r\n:END",
       ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\n:DT\r\n8\r\n:END\r\n"},
      {"a section added after a last line without a line end", ":CALC\nA\n:FX\nA:A:F:1\nB:B:F:2",
       ":CALC\nA\n:FX\nA:A:F:1\nB:B:F:2\n:DT\n8\n:END\n"},
      {"bytes after a Ctrl-Z",
       ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\n:DT\r\n7\r\n:END\r\n\x1A\x01\r\n:DT\r\n",
       ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\n:DT\r\n8\r\n:END\r\n\x1A\x01\r\n:DT\r\n"},
      {"a section added before a Ctrl-Z", ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\nz\x1Atail",
       ":CALC\r\nA\r\n:FX\r\nA:A:F:1\r\nz\r\n:DT\r\n8\r\n:END\r\n\x1Atail"},
  };
  for (const Case& c : cases) {
    Put(Batch(), c.file);
    ASSERT_TRUE(ReadSectionFile("MENU\\CALC.BAT", catalogue.Entry(1), state)) << c.what;
    state.sheet.Row(1).valueText = "8";
    WriteBackValues(state, "MENU\\CALC.BAT");
    EXPECT_EQ(Get(Batch()), c.expected) << c.what;
  }
}

// Another editor changed the file while the sheet was open: its new lines above the data
// section stay, and its data section is the one replaced. When the input rows or the header
// are not those the sheet was read with, nothing is written and the values typed are named.
TEST_F(SectionFileTest, RewriteFollowsAnotherEditorsChanges) {
  ASSERT_TRUE(Read(kCalcFile));
  state.sheet.Row(1).valueText = "12";
  std::vector<std::string> edited = kCalcFile;
  edited.insert(edited.begin() + 4, {"echo extra1", "echo extra2"});
  Put(Batch(), Dos(edited));
  WriteBackValues(state, "MENU\\CALC.BAT");
  std::vector<std::string> expected(edited.begin(), edited.begin() + 17);
  EXPECT_EQ(Get(Batch()), Dos(WithData(expected, {"12", "3"})));

  std::vector<std::string> deleted = kCalcFile;
  deleted.erase(deleted.begin() + 3);
  Put(Batch(), Dos(deleted));
  WriteBackValues(state, "MENU\\CALC.BAT");
  expected.assign(deleted.begin(), deleted.begin() + 14);
  EXPECT_EQ(Get(Batch()), Dos(WithData(expected, {"12", "3"})));

  std::vector<std::string> renamed = kCalcFile, reordered = kCalcFile, headless = kCalcFile;
  renamed[11] = "Q:Q:F:100";
  std::swap(reordered[11], reordered[12]);
  headless[7] = "rem";
  for (const auto& file : {renamed, reordered, headless}) {
    Put(Batch(), Dos(file));
    const std::optional<ProgramExit> e =
        testing::ExitOf([&] { WriteBackValues(state, "MENU\\CALC.BAT"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 5);
    EXPECT_EQ(e->message,
              "pelmix: MENU\\CALC.BAT changed while its sheet was open; not written: P=12 N=3");
    EXPECT_EQ(Get(Batch()), Dos(file));
    EXPECT_EQ(MenuFiles(), 1);
  }
}

// A wide value is written back whole and read back whole.
TEST_F(SectionFileTest, WideValuesSurviveTheRoundTrip) {
  ASSERT_TRUE(Read({":CALC", "A", ":FX", "A:A:F30.2:1234.5", ":END"}));
  Recalculate(state.sheet);
  const std::string wide = std::string(26, ' ') + "1234.5";
  ASSERT_EQ(Row(1).valueText, wide);
  WriteBackValues(state, "MENU\\CALC.BAT");
  EXPECT_EQ(Get(Batch()), Dos({":CALC", "A", ":FX", "A:A:F30.2:1234.5", ":DT", wide, ":END"}));
  ASSERT_TRUE(ReadSectionFile("MENU\\CALC.BAT", catalogue.Entry(1), state));
  EXPECT_EQ(Row(1).valueText, wide);
}

// Closing a sheet again with nothing typed writes the file the first close left, byte for
// byte; the data section the rewrite added is never shown as a note line.
TEST_F(SectionFileTest, ClosingAgainLeavesTheFileAsTheFirstCloseLeftIt) {
  // A full note whose ":END" is the line read past its last shown line: the ":DT" put before
  // it becomes that line.
  std::vector<std::string> fullNote = {":CALC"};
  for (int i = 1; i <= kMaxCommentLines; ++i) fullNote.push_back("line" + std::to_string(i));
  fullNote.push_back(":END");
  const std::vector<std::vector<std::string>> files = {
      {":CALC", "A", ":END"}, {":CALC"}, {":CALC", "A", ":DT", "5", ":END"}, fullNote, kCalcFile,
  };
  for (const auto& file : files) {
    ASSERT_TRUE(Read(file));
    const int notes = state.comments.count;
    Recalculate(state.sheet);
    WriteBackValues(state, "MENU\\CALC.BAT");
    const std::string first = Get(Batch());
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(ReadSectionFile("MENU\\CALC.BAT", catalogue.Entry(1), state));
      EXPECT_EQ(state.comments.count, notes) << file.size();
      Recalculate(state.sheet);
      WriteBackValues(state, "MENU\\CALC.BAT");
      EXPECT_EQ(Get(Batch()), first) << file.size();
    }
  }
}

// Runs WriteBackValues and returns the exit code it ended with, 0 when it returned.
int WriteBackExit(CalculatorState& state) {
  return testing::ExitCodeOf([&] { WriteBackValues(state, "MENU\\CALC.BAT"); });
}

// A failure of the rewrite ends the program with the DOS error and the file's name, and the
// batch file keeps its old content; a leftover Pelmix.tmp in the current directory plays no
// part.
TEST_F(SectionFileTest, AFailedRewriteLeavesTheOldBatchFile) {
  Put("Pelmix.tmp", "someone's file\r\n");
  struct Case {
    const char* what;
    dos::FaultOp op;
    int error;
    DosError code;
  };
  for (Case c :
       {Case{"not writable", dos::FaultOp::kCreate, EACCES, DosError::kFileAccessDenied},
        Case{"full disk", dos::FaultOp::kWrite, ENOSPC, DosError::kDiskWriteError},
        Case{"flush", dos::FaultOp::kSync, EIO, DosError::kDiskWriteError},
        Case{"rename", dos::FaultOp::kRename, EIO, DosError::kDiskWriteError},
        Case{"read of the old file", dos::FaultOp::kRead, EIO, DosError::kDiskReadError}}) {
    ASSERT_TRUE(Read(kCalcFile));
    state.sheet.Row(1).valueText = "999";  // a change, so that there is something to write
    const std::string original = Get(Batch());
    dos::SetFaultInjection(dos::FailCall(c.op, c.error));
    EXPECT_EQ(WriteBackExit(state), ExitCode(c.code)) << c.what;
    dos::SetFaultInjection(nullptr);
    EXPECT_EQ(Get(Batch()), original) << c.what;
    EXPECT_EQ(MenuFiles(), 1) << c.what;  // no temporary file left
  }
  EXPECT_EQ(Get("Pelmix.tmp"), "someone's file\r\n");
  // Unchanged values need no writing: a tree that cannot be written is no error.
  ASSERT_TRUE(Read(kCalcFile));
  Recalculate(state.sheet);
  WriteBackValues(state, "MENU\\CALC.BAT");
  ASSERT_TRUE(ReadSectionFile("MENU\\CALC.BAT", catalogue.Entry(1), state));
  Recalculate(state.sheet);
  dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kCreate, EROFS));
  EXPECT_EQ(WriteBackExit(state), 0);
}

// --- The whole round: open, work, close, write back ---

TEST_F(SectionFileTest, OpenSectionWindowWritesBackOnEscAndLeavesNotesAlone) {
  Machine m;
  ConsoleStartup(m);
  LaunchOptions options;
  Put(Batch(), Dos(kCalcFile));
  testing::ScriptedFrontEnd typing(
      testing::PostingEach({{testing::Key('5')}, {testing::Key(0x0D)}, {testing::Key(0x1B)}}));
  m.frontEnd = &typing;
  EXPECT_TRUE(OpenSectionWindow(m, options, catalogue, 1, state));
  m.frontEnd = nullptr;
  EXPECT_TRUE(typing.Exhausted());
  std::vector<std::string> head(kCalcFile.begin(), kCalcFile.begin() + 15);
  EXPECT_EQ(Get(Batch()), Dos(WithData(head, {"5", "3"})));
  // The screen showed T = 5 * 3 at its place before ESC.
  EXPECT_EQ(testing::RowBytes(typing.seen.back(), 4, 23, 24), "15");

  // A note is shown and closed, never written.
  const std::string note = Dos({"@echo off", ":COMENT", "a note", ":END"});
  Put(Batch(), note);
  catalogue.Entry(1).isCalculator = false;
  testing::ScriptedFrontEnd clicking(testing::PostingEach(
      {{testing::Button(testing::kRight, true), testing::Button(testing::kRight, false)}}));
  m.frontEnd = &clicking;
  EXPECT_TRUE(OpenSectionWindow(m, options, catalogue, 1, state));
  m.frontEnd = nullptr;
  EXPECT_EQ(Get(Batch()), note);

  // No valid header: no window.
  Put(Batch(), Dos({"@echo off", "#jw"}));
  EXPECT_FALSE(OpenSectionWindow(m, options, catalogue, 1, state));
}

}  // namespace
}  // namespace pelmix
