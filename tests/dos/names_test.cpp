#include "dos/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/random_text.h"

namespace pelmix::dos {
namespace {

// "メ" "ニ" "ュ" "ー" in Shift-JIS; "表" carries a "\" as its second byte.
const std::string kMe = "\x83\x81", kNi = "\x83\x6A", kYu = "\x83\x85", kBar = "\x81\x5B";
const std::string kHyou = "\x95\x5C";

TEST(IsShortName, EightDotThreeOfDosBytes) {
  struct Case {
    std::string name;
    bool shortName;
  };
  const Case cases[] = {
      {"A", true},
      {"ABCDEFGH", true},
      {"ABCDEFGHI", false},
      {"A.B", true},
      {"ABCDEFGH.TXT", true},
      {"A.BCDE", false},
      {"", false},
      {".A", false},  // no stem
      {"A.", false},  // no extension after the dot
      {"A.B.C", false},
      {"A B", false},
      {"a", false},  // only upper case is a DOS name
      {"!#$%&'()", true},
      {"-@^_`{}~.~", true},
      {"A+B", false},
      {"A,B", false},
      {"\xB1\xB2", true},  // half-width katakana
      {kMe + kNi + kYu + kBar, true},
      {kMe + kNi + kYu + kBar + "A", false},
      {kHyou + ".BAT", true},
      {"ABCDEFG" + kMe, false},  // nine bytes
      {"A\x83", false},          // a lead byte without its second byte
      {"A\x83\x7F", false},      // 0x7F is no second byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsShortName(c.name), c.shortName) << ::testing::PrintToString(c.name);
}

TEST(MakeAlias, StemNumberAndExtension) {
  struct Case {
    std::string upper;
    std::set<std::string> taken;
    std::string alias;
  };
  const Case cases[] = {
      {"LONG FILE NAME.BAT", {}, "LONGFI~1.BAT"},
      {"LONG FILE NAME.BAT", {"LONGFI~1.BAT"}, "LONGFI~2.BAT"},
      {"LONG FILE NAME.BAT",
       {"LONGFI~1.BAT", "LONGFI~2.BAT", "LONGFI~3.BAT", "LONGFI~4.BAT", "LONGFI~5.BAT",
        "LONGFI~6.BAT", "LONGFI~7.BAT", "LONGFI~8.BAT", "LONGFI~9.BAT"},
       "LONGF~10.BAT"},  // the number takes bytes from the stem
      {".GIT", {}, "GIT~1"},
      {".HIDDEN.BAT", {}, "HIDDEN~1.BAT"},
      {"MENU.BAT~", {}, "MENUBA~1"},  // an extension of four bytes joins the stem
      {"X.BATCH", {}, "XBATCH~1"},
      {"A.B.C", {}, "AB~1.C"},  // the last dot starts the extension
      {"A+B=C.TXT", {}, "A_B_C~1.TXT"},
      {"", {}, "_~1"},
      {"...", {}, "_~1"},
      {"A\x83", {}, "A_~1"},  // a lead byte without its second byte
      {kMe + kNi + kYu + kBar + ".BAT", {}, kMe + kNi + kYu + "~1.BAT"},
      // Double-byte characters stay whole: after "A" and two of them a third does not fit.
      {"A" + kMe + kNi + kYu + ".TXT", {}, "A" + kMe + kNi + "~1.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeAlias(c.upper, c.taken), c.alias) << ::testing::PrintToString(c.upper);
}

TEST(NameTable, ShortNamesFirstThenAliasesInHostOrder) {
  struct Case {
    std::vector<std::string> hosts;
    std::vector<std::string> dos;  // in the byte order of the host names
  };
  const Case cases[] = {
      {{"b.bat", "A.BAT"}, {"A.BAT", "B.BAT"}},
      {{"a.bat", "A.BAT"}, {"A.BAT", "A~1.BAT"}},  // "A.BAT" sorts first and keeps its name
      // An existing 8.3 name is never given as an alias, whatever the order.
      {{"long file name.bat", "LONGFI~1.BAT", "long file other.bat"},
       {"LONGFI~1.BAT", "LONGFI~2.BAT", "LONGFI~3.BAT"}},
      {{"\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC.bat"}, {kMe + kNi + kYu + kBar + ".BAT"}},
      {{"\xF0\x9F\x98\x80.bat"}, {"_~1.BAT"}},  // no Shift-JIS code: never a name itself
      {{"\xC0\xAF.bat"}, {"\xC0\xAF.BAT"}},     // not UTF-8: taken as Shift-JIS bytes
      // A hidden name takes its alias after the others: it never shifts theirs.
      {{".pelmix-x1", "pelmix-notes", "PELMIX~2"}, {"PELMIX~3", "PELMIX~2", "PELMIX~1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> dos;
    for (const NameEntry& e : NameTable(c.hosts)) dos.push_back(e.dos);
    EXPECT_EQ(dos, c.dos) << ::testing::PrintToString(c.hosts);
  }
}

// Crowded directories: many names sharing stems across the ~9/~10 and ~99/~100 steps, stems that
// one cut makes equal (ABCDEF and ABCDEG both give ABCDE~10), double-byte stems that a longer
// number cuts, and 8.3 names that stand where aliases would go. Every alias must be the one that
// the plain rule gives: the first number that no name given before it holds, hidden names after
// the others.
TEST(NameTable, AliasesOfCrowdedDirectoriesAreTheFirstFreeNumbers) {
  const std::string stems[] = {"long file ",
                               "LONGFI",
                               "abcdef",
                               "abcdeg",
                               "a",
                               "",
                               "\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5",
                               "ab\xE8\xA1\xA8x"};
  const std::string exts[] = {".bat", ".BAT", ".txt", "", ".batch", ".b", "."};
  const std::string shortNames[] = {"LONGFI~3.BAT", "LONGF~12.BAT", "ABCDE~10.TXT", "ABCDEF~1",
                                    "A~1.BAT",      "LONG~100.BAT", "_~2"};
  std::mt19937 random(12);
  for (int directory = 0; directory < 40; ++directory) {
    std::set<std::string> hosts;
    std::uniform_int_distribution<int> count(1, 260);
    for (int n = count(random); n > 0; --n) {
      hosts.insert(stems[random() % std::size(stems)] +
                   pelmix::testing::RandomText(random, "xyz .", 3) +
                   exts[random() % std::size(exts)]);
    }
    for (const std::string& s : shortNames) {
      if (random() % 2) hosts.insert(s);
    }
    const std::vector<NameEntry> table = NameTable({hosts.begin(), hosts.end()});

    std::set<std::string> taken;
    std::vector<std::string> expected;
    for (const std::string& host : hosts) {
      bool exact = true;
      const std::string upper = Upper(ShiftJisForm(host, exact));
      const bool own = exact && IsShortName(upper) && taken.insert(upper).second;
      expected.push_back(own ? upper : "");
    }
    // Visible names first, then hidden ones.
    for (const bool hidden : {false, true}) {
      auto host = hosts.begin();
      for (std::string& dos : expected) {
        if (dos.empty() && (host->front() == '.') == hidden) {
          bool exact = true;
          dos = MakeAlias(Upper(ShiftJisForm(*host, exact)), taken);
          taken.insert(dos);
        }
        ++host;
      }
    }
    std::vector<std::string> given;
    for (const NameEntry& e : table) given.push_back(e.dos);
    ASSERT_EQ(given, expected) << "directory " << directory;
  }
}

}  // namespace
}  // namespace pelmix::dos
