#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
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

class DirectoryTest : public pelmix::testing::FileTest {
 protected:
  // name -> attribute byte of every entry a search delivers, and their order.
  static std::vector<std::pair<std::string, int>> Search(const std::string& pattern,
                                                         int mask = kAttrAll) {
    std::vector<std::pair<std::string, int>> r;
    SearchRec rec;
    for (bool ok = FindFirst(pattern, static_cast<std::uint8_t>(mask), rec); ok; ok = FindNext(rec))
      r.emplace_back(rec.name.str(), rec.attr);
    return r;
  }
  static std::map<std::string, int> SearchMap(const std::string& pattern, int mask = kAttrAll) {
    std::map<std::string, int> m;
    for (auto& [n, a] : Search(pattern, mask)) m[n] = a;
    return m;
  }
  static std::string FirstLine(const std::string& dosPath) {
    TextFile f;
    if (!OpenRead(f, dosPath)) return "<closed>";
    std::string line = ReadLine(f).str();
    Close(f);
    return line;
  }
};

TEST_F(DirectoryTest, AttributesFromTheHost) {
  MakeDir("menu/sub");
  MakeDir("menu/.git");
  MakeDir("menu/rodir");
  Put("menu/a.bat", "x");
  Put("menu/.hidden.bat", "x");
  Put("menu/ro.bat", "x");
  chmod("menu/ro.bat", 0444);
  chmod("menu/rodir", 0555);
  ASSERT_EQ(mkfifo("menu/pipe.bat", 0644), 0);
  ASSERT_EQ(symlink("nowhere", "menu/dangling.bat"), 0);

  auto all = SearchMap("menu\\*.*");
  EXPECT_EQ(all["."], 0x10);
  EXPECT_EQ(all[".."], 0x10);
  EXPECT_EQ(all["SUB"], 0x10);
  EXPECT_EQ(all["A.BAT"], 0x20);
  EXPECT_EQ(all["RO.BAT"], 0x21);
  EXPECT_EQ(all["RODIR"], 0x11);
  EXPECT_EQ(all["PIPE.BAT"], 0x24);
  EXPECT_EQ(all["GIT~1"], 0x12);  // ".git": hidden, shown by its alias
  EXPECT_EQ(all["HIDDEN~1.BAT"], 0x22);
  EXPECT_EQ(all.count("DANGLING.BAT"), 0u);
  EXPECT_EQ(all.size(), 9u);

  // Plain files always match; hidden, system and directory entries only by the mask.
  auto plain = SearchMap("menu\\*.*", 0x00);
  EXPECT_EQ(plain.size(), 2u);
  EXPECT_TRUE(plain.count("A.BAT") && plain.count("RO.BAT"));
  EXPECT_EQ(SearchMap("menu\\*.*", 0x10).size(), 6u);  // . .. SUB RODIR A.BAT RO.BAT
}

TEST_F(DirectoryTest, PatternsAndOrder) {
  MakeDir("d/zeta");
  for (const char* n : {"b.bat", "a.bat", "c.txt", "noext", "ab.batx", "x.ba"})
    Put(std::string("d/") + n, "");
  std::vector<std::pair<std::string, int>> bats = {{"A.BAT", 0x20}, {"B.BAT", 0x20}};
  EXPECT_EQ(Search("d\\*.bat"), bats);
  EXPECT_EQ(Search("D\\*.BAT"), bats);
  auto all = Search("d\\*.*");
  std::vector<std::string> names;
  for (auto& [n, a] : all) names.push_back(n);
  // "." and ".." first, then the DOS names in byte order; "ab.batx" shows by an alias that is no
  // ".BAT".
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.BAT", "ABBATX~1", "B.BAT", "C.TXT",
                                             "NOEXT", "X.BA", "ZETA"}));
  EXPECT_EQ(Search("d\\?.ba?").size(), 3u);  // A.BAT B.BAT X.BA
  EXPECT_EQ(Search("d\\noext").size(), 1u);
  EXPECT_TRUE(Search("missing\\*.*").empty());
  EXPECT_TRUE(Search("d\\*.com").empty());
  EXPECT_TRUE(Search("d\\").empty());
}

TEST_F(DirectoryTest, CurrentDirectoryDriveAndRoot) {
  Put("here.bat", "");
  EXPECT_EQ(SearchMap("*.bat").count("HERE.BAT"), 1u);
  EXPECT_EQ(SearchMap("A:*.bat").count("HERE.BAT"), 1u);  // the drive is ignored
  std::string abs = "Z:" + dir_ + "\\*.BAT";
  for (char& c : abs)
    if (c == '/') c = '\\';
  EXPECT_EQ(SearchMap(abs).count("HERE.BAT"), 1u);
  EXPECT_EQ(SearchMap("\\*.*").count(".."), 0u);  // the root has no "." and ".."
}

TEST_F(DirectoryTest, CaseInsensitiveOpenAndAliases) {
  Put("Menu/ReadMe.Txt", "readme\r\n");
  Put("Menu/long file name.bat", "long\r\n");
  Put("Menu/long file other.bat", "other\r\n");
  Put("Menu/LONGFI~1.BAT", "taken\r\n");  // an existing 8.3 name the aliases must avoid
  EXPECT_EQ(FirstLine("menu\\readme.txt"), "readme");
  EXPECT_EQ(FirstLine("MENU\\README.TXT"), "readme");
  auto all = SearchMap("menu\\*.bat");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all.count("LONGFI~1.BAT") && all.count("LONGFI~2.BAT") && all.count("LONGFI~3.BAT"));
  EXPECT_EQ(FirstLine("menu\\LONGFI~1.BAT"), "taken");
  EXPECT_EQ(FirstLine("menu\\longfi~2.bat"), "long");
  EXPECT_EQ(FirstLine("menu\\LONGFI~3.BAT"), "other");
  // A name created through the services keeps the case in which it was given.
  TextFile f;
  ASSERT_TRUE(Create(f, "MENU\\jw_pro.bat"));
  Close(f);
  EXPECT_TRUE(Exists("Menu/jw_pro.bat"));
  EXPECT_EQ(HostPath("menu\\JW_PRO.BAT"), "Menu/jw_pro.bat");
  EXPECT_EQ(HostPath(""), ".");
  EXPECT_EQ(HostPath("menu\\"), "Menu/");
}

// A listing reads each directory once; what the program changes meanwhile is seen at once, and
// nothing is kept for a later listing.
TEST_F(DirectoryTest, ListingSeesItsOwnChangesAndKeepsNothing) {
  Put("d/long file name.bat", "long\r\n");
  Put("d/long file other.bat", "other\r\n");
  {
    Listing listing;
    EXPECT_EQ(FirstLine("d\\LONGFI~2.BAT"), "other");
    EXPECT_EQ(ExitCodeOf([] { Erase("d\\LONGFI~1.BAT"); }), 0);
    EXPECT_EQ(FirstLine("d\\LONGFI~1.BAT"), "other");  // the alias goes to the next name
    TextFile f;
    ASSERT_TRUE(Create(f, "d\\NEW.BAT"));
    Close(f);
    EXPECT_EQ(ExitCodeOf([] { Rename("d\\NEW.BAT", "d\\new name.bat"); }), 0);
    auto all = Search("d\\*.bat");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "LONGFI~1.BAT");
    EXPECT_EQ(all[1].first, "NEWNAM~1.BAT");
  }
  Put("d/long file added.bat", "added\r\n");  // sorts first: the aliases move up
  Listing later;
  EXPECT_EQ(FirstLine("d\\LONGFI~1.BAT"), "added");
  EXPECT_EQ(Search("d\\*.bat").size(), 3u);
}

TEST_F(DirectoryTest, TwoHostNamesForOneDosName) {
  Put("d/A.BAT", "upper\r\n");
  Put("d/a.bat", "lower\r\n");
  auto all = Search("d\\*.bat");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first, "A.BAT");
  EXPECT_EQ(all[1].first, "A~1.BAT");
  EXPECT_EQ(FirstLine("d\\A.BAT"), "upper");
  EXPECT_EQ(FirstLine("d\\a.bat"), "lower");  // the exact host name comes first
  EXPECT_EQ(FirstLine("d\\A~1.BAT"), "lower");
}

TEST_F(DirectoryTest, ShiftJisNames) {
  // "メニュー" in UTF-8 on the host is delivered in Shift-JIS, and opens by it.
  const std::string utf8 = "\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC";
  const std::string sjis = "\x83\x81\x83\x6A\x83\x85\x81\x5B";
  Put("d/" + utf8 + ".bat", "jp\r\n");
  // "表" (0x95 0x5C) carries a "\" as its second byte.
  const std::string hyouUtf8 = "\xE8\xA1\xA8", hyouSjis = "\x95\x5C";
  MakeDir("d/" + hyouUtf8);
  Put("d/" + hyouUtf8 + "/x.txt", "inside\r\n");
  auto all = SearchMap("d\\*.*");
  EXPECT_EQ(all.count(sjis + ".BAT"), 1u);
  EXPECT_EQ(all.count(hyouSjis), 1u);
  EXPECT_EQ(FirstLine("d\\" + sjis + ".bat"), "jp");
  EXPECT_EQ(FirstLine("d\\" + hyouSjis + "\\x.txt"), "inside");
  EXPECT_EQ(SearchMap("d\\" + hyouSjis + "\\*.txt").count("X.TXT"), 1u);
  // Created in Shift-JIS, stored on the host in UTF-8.
  TextFile f;
  ASSERT_TRUE(Create(f, "d\\" + hyouSjis + ".txt"));
  Close(f);
  EXPECT_TRUE(Exists("d/" + hyouUtf8 + ".txt"));
  // A name without Shift-JIS codes gets an alias with "_" in their place.
  Put("d/\xF0\x9F\x98\x80.bat", "emoji\r\n");
  EXPECT_EQ(SearchMap("d\\*.bat").count("_~1.BAT"), 1u);
  EXPECT_EQ(FirstLine("d\\_~1.BAT"), "emoji");
  // A host name already in Shift-JIS keeps its bytes, also where they would pass for an
  // overlong UTF-8 form ("\xC0\xAF" is the half-width katakana "ﾀｯ", not a "/").
  Put("d/\xC0\xAF.bat", "kana\r\n");
  EXPECT_EQ(SearchMap("d\\*.bat").count("\xC0\xAF.BAT"), 1u);
  EXPECT_EQ(FirstLine("d\\\xC0\xAF.bat"), "kana");
}

TEST_F(DirectoryTest, RenameNeverReplaces) {
  Put("a.txt", "a\r\n");
  Put("b.txt", "b\r\n");
  MakeDir("sub");
  const int denied = ExitCode(DosError::kFileAccessDenied);
  EXPECT_EQ(ExitCodeOf([] { Rename("a.txt", "b.txt"); }), denied);
  EXPECT_EQ(ExitCodeOf([] { Rename("a.txt", "B.TXT"); }), denied);  // also in another case
  EXPECT_EQ(Get("a.txt"), "a\r\n");
  EXPECT_EQ(Get("b.txt"), "b\r\n");
  EXPECT_EQ(ExitCodeOf([] { Rename("missing.txt", "c.txt"); }), ExitCode(DosError::kFileNotFound));
  EXPECT_EQ(ExitCodeOf([] { Rename("A.TXT", "sub\\c.txt"); }), 0);  // a move
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_EQ(Get("sub/c.txt"), "a\r\n");
  SetFaultInjection(FailCall(FaultOp::kRename, EIO));
  EXPECT_EQ(ExitCodeOf([] { Rename("b.txt", "c.txt"); }), denied);
  EXPECT_TRUE(Exists("b.txt"));
}

TEST_F(DirectoryTest, Erase) {
  Put("Pelmix.tmp", "x");
  MakeDir("dir");
  EXPECT_EQ(ExitCodeOf([] { Erase("PELMIX.TMP"); }), 0);
  EXPECT_FALSE(Exists("Pelmix.tmp"));
  const int notFound = ExitCode(DosError::kFileNotFound);
  EXPECT_EQ(ExitCodeOf([] { Erase("pelmix.tmp"); }), notFound);
  EXPECT_EQ(ExitCodeOf([] { Erase("nodir\\x"); }), notFound);
  EXPECT_EQ(ExitCodeOf([] { Erase("dir"); }), ExitCode(DosError::kFileAccessDenied));
  EXPECT_TRUE(Exists("dir"));
}

TEST(SplitPath, DirectoryNameAndExtension) {
  struct Case {
    std::string path, dir, name, ext;
  };
  const Case cases[] = {
      {"jw_pro.bat", "", "jw_pro", ".bat"},
      {"A:\\DIR\\SUB\\FILE.TXT", "A:\\DIR\\SUB\\", "FILE", ".TXT"},
      {"A:FILE", "A:", "FILE", ""},
      {"DIR\\", "DIR\\", "", ""},
      {"LONGERNAME.TEXT", "", "LONGERNA", ".TEX"},  // cut to their fields
      {"A.B.C", "", "A.B", ".C"},
      {"\x95\x5C.BAT", "", "\x95\x5C", ".BAT"},  // the "\" of a double-byte character
      {"D\\\x95\x5C\\X", "D\\\x95\x5C\\", "X", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
}

}  // namespace
}  // namespace pelmix::dos
