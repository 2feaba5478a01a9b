/*
 * Builds small directory trees and checks what a scan makes of them: which entries are listed, in
 * what order, and with which description and flags. Scan fills a Catalogue through ScanDirectory,
 * and Names turns the result into plain strings, so a whole listing is compared at once. Further
 * down, DescribeDirectory and FillBatchEntry are called directly, for cases a scan would not
 * isolate. Paths given to the code use "\" and names come back in capitals, while the tests create
 * the files with "/" and mostly small letters. Some tests inject read or open errors, which end
 * the program for a directory's description but not for a batch file.
 */
#include "catalogue/catalogue.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos/fault.h"
#include "support/catalogue.h"
#include "support/exits.h"
#include "support/file_test.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using pelmix::testing::ExitCodeOf;
using pelmix::testing::MakeDir;
using pelmix::testing::Padded;
using pelmix::testing::Put;

const std::string kMenuBody = "rem\r\n#jw\r\n";

// The fixture keeps no catalogue of its own. Each scan starts from a fresh one, so a second scan
// in the same test cannot inherit entries from the first.
class CatalogueTest : public pelmix::testing::FileTest {
 protected:
  // The directory must end in "\", because entry names are joined straight onto it: "menu\" and
  // TOOLS give "menu\TOOLS\".
  Catalogue Scan(const std::string& directory) {
    Catalogue c;
    c.directory = directory;
    ScanDirectory(c);
    return c;
  }
  // Entries are numbered from 1 to count. Names keep their trailing blanks, so the expected lists
  // show the padding too.
  static std::vector<std::string> Names(const Catalogue& c) {
    std::vector<std::string> names;
    for (int i = 1; i <= c.count; ++i) names.push_back(c.Entry(i).name.str());
    return names;
  }
};

TEST_F(CatalogueTest, ListsDirectoriesThenMenuBatches) {
  MakeDir("menu/tools");
  MakeDir("menu/games");
  Put("menu/games/pelmix.txt", "  Games and more  \r\nignored\r\n");
  Put("menu/edit.bat", "rem  Editor\r\n#jw\r\n");
  Put("menu/plain.bat", "rem not a menu batch\r\necho hi\r\n");
  // This one has the marker but not the .bat ending, so it is left out; plain.bat is the opposite
  // case.
  Put("menu/notes.txt", kMenuBody);
  Catalogue c = Scan("menu\\");
  // Directories lead although EDIT.BAT comes before both in the alphabet, and they come in name
  // order although tools was made first. Directory names are not padded; batch names are.
  EXPECT_EQ(Names(c), (std::vector<std::string>{"GAMES", "TOOLS", "EDIT.BAT    "}));
  const MenuEntry& games = c.Entry(1);
  EXPECT_TRUE(games.isDirectory);
  EXPECT_EQ(games.description, Padded("Games and more"));
  EXPECT_EQ(c.Entry(2).description, Padded("menu\\TOOLS\\"));  // no description file: its path
  const MenuEntry& edit = c.Entry(3);
  EXPECT_FALSE(edit.isDirectory);
  EXPECT_FALSE(edit.hasSection);
  EXPECT_EQ(edit.description, Padded("Editor"));
  // FileName gives the name without the blanks that fill the entry, ready to be used in a path.
  EXPECT_EQ(FileName(edit), "EDIT.BAT");
  // "." and ".." of a subdirectory never show; an empty directory lists nothing.
  MakeDir("menu/empty");
  EXPECT_EQ(Scan("menu\\empty\\").count, 0);
  EXPECT_EQ(Scan("missing\\").count, 0);
}

// Hidden and read-only entries are dropped for files and directories alike. The batch files carry
// a valid marker, so their attributes alone can be what excludes them.
TEST_F(CatalogueTest, EntriesWithOtherAttributesAreLeftOut) {
  MakeDir("m/.hid");
  MakeDir("m/rodir");
  chmod("m/rodir", 0555);
  MakeDir("m/shown");
  Put("m/.hidden.bat", kMenuBody);
  Put("m/ro.bat", kMenuBody);
  chmod("m/ro.bat", 0444);
  ASSERT_EQ(mkfifo("m/system.bat", 0644), 0);  // a pipe stands for a system file
  Put("m/ok.bat", kMenuBody);
  EXPECT_EQ(Names(Scan("m\\")), (std::vector<std::string>{"SHOWN", "OK.BAT      "}));
}

// Directories take places first and batch files share what is left. With 28 directories, two of
// the three batch files fit and C.BAT is dropped; with 30, none fits.
TEST_F(CatalogueTest, ThirtyPlacesDirectoriesFirst) {
  for (int i = 0; i < 28; ++i) MakeDir("m/d" + std::to_string(10 + i));
  for (const char* b : {"a.bat", "b.bat", "c.bat"}) Put(std::string("m/") + b, kMenuBody);
  // Its name sorts before a.bat, so if a rejected file used up a place, B.BAT would be missing
  // from place 30.
  Put("m/0.bat", "not a menu\r\n");  // takes no place
  Catalogue c = Scan("m\\");
  ASSERT_EQ(c.count, 30);
  EXPECT_EQ(c.Entry(29).name, "A.BAT       ");
  EXPECT_EQ(c.Entry(30).name, "B.BAT       ");
  MakeDir("m/d38");
  MakeDir("m/d39");
  c = Scan("m\\");
  ASSERT_EQ(c.count, 30);
  for (int i = 1; i <= 30; ++i) EXPECT_TRUE(c.Entry(i).isDirectory) << i;
}

TEST_F(CatalogueTest, MarkerAndSectionRules) {
  struct Case {
    std::string body;
    bool listed, hasSection, isCalculator;
  };
  const Case cases[] = {
      {"rem #jw\r\necho\r\n", false, false, false},  // only on line 1
      {"rem\r\necho #jw here\r\n", true, false, false},
      {"rem\r\n#jw\r\n:COMENT\r\nnote\r\n", true, true, false},
      {"rem\r\n#jw\r\n:CALC\r\n", true, true, true},
      {"rem\r\n#jw :CALC\r\n", true, true, true},          // on the stopping line
      {"rem\r\n:COMENT\r\n#jw\r\n", false, false, false},  // after the header
      {"rem\r\n:CALC\r\n#jw\r\n", false, false, false},
      {"rem\r\n#JW\r\n", false, false, false},  // case-sensitive
      {"rem\r\n#jw\r\n:coment\r\n", true, false, false},
      {"rem\r\n#jw\r\nx:COMENTx :CALC\r\n", true, true, true},
      {"rem\r\n\x1A#jw\r\n", false, false, false},  // after the end of the file
      {"", false, false, false},
      {"rem\n#jw\n:CALC\n", true, true, true},  // bare LF line ends
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case, so the directory holds one candidate and count is
    // 0 or 1.
    Put("m/x.bat", c.body);
    Catalogue cat = Scan("m\\");
    ASSERT_EQ(cat.count, c.listed ? 1 : 0) << ::testing::PrintToString(c.body);
    if (!c.listed) continue;
    EXPECT_EQ(cat.Entry(1).hasSection, c.hasSection) << ::testing::PrintToString(c.body);
    EXPECT_EQ(cat.Entry(1).isCalculator, c.isCalculator) << ::testing::PrintToString(c.body);
  }
}

TEST_F(CatalogueTest, BatchDescriptions) {
  const std::string dbcs = Bytes({0x83, 0x81});  // one double-byte character
  struct Case {
    std::string line1, description;
  };
  const Case cases[] = {
      {"rem", ""},
      {"rem ", ""},
      {"ab  ", ""},  // trailing blanks go before the four bytes
      {"rem     ", ""},
      {"rem  Text  ", "Text"},
      {"::" + Bytes({0x81, 0x40}) + "Start", "Start"},
      {"rem " + Bytes({0x81, 0x40}) + "Calc" + Bytes({0x81, 0x40}), "Calc"},
      {"rem " + std::string(40, 'd'), std::string(32, 'd')},
      {"rem " + std::string(31, 'a') + dbcs, std::string(31, 'a') + dbcs.substr(0, 1)},
      {"rem " + dbcs + " x", dbcs + " x"},
  };
  for (const Case& c : cases) {
    Put("m/x.bat", c.line1 + "\r\n#jw\r\n");
    Catalogue cat = Scan("m\\");
    ASSERT_EQ(cat.count, 1);
    EXPECT_EQ(cat.Entry(1).description, Padded(c.description)) << ::testing::PrintToString(c.line1);
  }
}

// The longest name, eight letters with its ending, fills the twelve bytes exactly and gets no
// blank.
TEST_F(CatalogueTest, NamesAreFilledToTwelveBytes) {
  Put("m/abcdef.bat", kMenuBody);
  Put("m/abcdefgh.bat", kMenuBody);
  Put("m/a.bat", kMenuBody);
  EXPECT_EQ(Names(Scan("m\\")),
            (std::vector<std::string>{"A.BAT       ", "ABCDEF.BAT  ", "ABCDEFGH.BAT"}));
}

// The description is the trimmed first line of the file, cut to 50 bytes. If that line is blank or
// there is no file, the path stands in, under the same limit.
TEST_F(CatalogueTest, DirectoryDescriptions) {
  struct Case {
    std::string file, description;
  };
  const Case cases[] = {
      {"Tools\r\n", "Tools"},
      {"   \r\nsecond\r\n", "d\\"},  // a blank first line: the path
      {"", "d\\"},
      {Bytes({0x81, 0x40}) + " Tools " + Bytes({0x81, 0x40}) + "\r\n", "Tools"},
      {std::string(60, 't') + "\r\n", std::string(50, 't')},
  };
  MakeDir("d");
  for (const Case& c : cases) {
    Put("d/PELMIX.TXT", c.file);  // found whatever its case
    EXPECT_EQ(DescribeDirectory("d\\"), c.description) << ::testing::PrintToString(c.file);
  }
  EXPECT_EQ(DescribeDirectory("missing\\"), "missing\\");
  // 40 + 1 + 20 + 1 = 62 bytes, so the path loses its last 12.
  std::string deep = std::string(40, 'p') + "\\" + std::string(20, 'q') + "\\";
  EXPECT_EQ(DescribeDirectory(deep), deep.substr(0, 50));
  // A description file that is a directory does not open: the path.
  MakeDir("e/pelmix.txt");
  EXPECT_EQ(DescribeDirectory("e\\"), "e\\");
  // As an entry the description is cut to 32 bytes.
  MakeDir("long/" + std::string(8, 's'));
  Catalogue c = Scan("long\\");
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.Entry(1).description, Padded("long\\" + std::string(8, 'S') + "\\"));
}

// The path is 76 + 7 = 83 bytes, and 79 of them end in "SUB". No description file is found under
// that cut path, so "Tools" is not shown and the path itself becomes the description, cut again to
// the entry's 32 bytes.
TEST_F(CatalogueTest, SubdirectoryPathIsCutTo79BytesBeforeItsDescriptionIsRead) {
  std::string host, dos;
  for (int i = 0; i < 8; ++i) {
    host += "aaaaaaaa/";
    dos += "AAAAAAAA\\";
  }
  host += "bbb/";
  dos += "BBB\\";  // 76 bytes: the subdirectory's path of 83 bytes is cut inside its name
  MakeDir(host + "subdir");
  Put(host + "subdir/pelmix.txt", "Tools\r\n");
  Catalogue c = Scan(dos);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.Entry(1).description, dos.substr(0, 32));
}

// Unlike a file that is missing or does not open, a failed read has no fallback to the path: the
// program exits with the disk read code.
TEST_F(CatalogueTest, DescriptionReadErrorEndsTheProgram) {
  Put("d/pelmix.txt", "x\r\n");
  dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kRead, EIO));
  EXPECT_EQ(ExitCodeOf([&] { DescribeDirectory("d\\"); }), ExitCode(DosError::kDiskReadError));
}

TEST_F(CatalogueTest, UnreadableBatchFiles) {
  Put("m/a.bat", kMenuBody);
  Put("m/b.bat", kMenuBody);
  // b.bat cannot be opened: it stays with its name, blank, without the flags of an earlier
  // occupant of its place.
  dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kOpen, EACCES, 1, "b.bat"));
  // The entry is filled by hand with stale values, so the test can tell fields that were reset
  // from fields that were never touched. FillBatchEntry takes the file's name from the entry, so
  // the name must be set before the call.
  Catalogue c;
  c.directory = "m\\";
  c.count = 1;
  c.Entry(1).name = "B.BAT       ";
  c.Entry(1).description = "stale";
  c.Entry(1).hasSection = c.Entry(1).isCalculator = c.Entry(1).isDirectory = true;
  FillBatchEntry(c, 1);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.Entry(1).description, Padded(""));
  EXPECT_FALSE(c.Entry(1).hasSection || c.Entry(1).isCalculator || c.Entry(1).isDirectory);
  // A read error ends that file's reading quietly; nothing read, no marker, not listed.
  dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kRead, EIO, 1, "a.bat", true));
  // The new fault replaces the one on b.bat, which is therefore read and listed normally this
  // time.
  EXPECT_EQ(Names(Scan("m\\")), (std::vector<std::string>{"B.BAT       "}));
}

}  // namespace
}  // namespace pelmix
