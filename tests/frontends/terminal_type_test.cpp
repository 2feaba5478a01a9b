// Whether a terminal can show the menu, from its compiled terminfo entry and the locale.
#include "frontends/terminal/terminal_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmix {
namespace {

// A compiled entry: the header, the names, no booleans or numbers, and `strings` string offsets
// of which the one of cup is cupOffset.
std::string Entry(int magic, int strings, int cupOffset) {
  std::string e;
  auto put = [&](int v) {
    e += static_cast<char>(v & 0xFF);
    e += static_cast<char>((v >> 8) & 0xFF);
  };
  const std::string names = "test|a test terminal";
  put(magic);
  put(static_cast<int>(names.size()) + 1);
  put(1);  // one boolean, so that the numbers begin after a pad byte
  put(2);
  put(strings);
  put(4);
  e += names + '\0';
  e += '\1';
  if (e.size() % 2) e += '\0';
  for (int i = 0; i < 2; ++i) {
    put(80);
    if (magic == 01036) put(0);
  }
  for (int i = 0; i < strings; ++i) put(i == 10 ? cupOffset : -1);
  e += "abc";
  e += '\0';
  return e;
}

TEST(TerminalType, CursorAddressingFromTheCompiledEntry) {
  EXPECT_EQ(CursorAddressingOf(Entry(0432, 20, 0)), CursorAddressing::kPresent);
  EXPECT_EQ(CursorAddressingOf(Entry(01036, 20, 0)), CursorAddressing::kPresent);
  EXPECT_EQ(CursorAddressingOf(Entry(0432, 20, -1)), CursorAddressing::kAbsent);
  EXPECT_EQ(CursorAddressingOf(Entry(0432, 20, -2)), CursorAddressing::kAbsent);  // cancelled
  EXPECT_EQ(CursorAddressingOf(Entry(0432, 5, 0)), CursorAddressing::kAbsent);
  EXPECT_EQ(CursorAddressingOf(Entry(0432, 20, 0).substr(0, 40)), CursorAddressing::kUnreadable);
  EXPECT_EQ(CursorAddressingOf("not terminfo"), CursorAddressing::kUnreadable);
  EXPECT_EQ(CursorAddressingOf(""), CursorAddressing::kUnreadable);
}

class TerminalTypeTest : public testing::TempDirTest {};

TEST_F(TerminalTypeTest, TroubleForTerminalsThatCannotAddressTheCursor) {
  testing::MakeDir("info/t");
  testing::MakeDir("info/6e");
  testing::Put("info/t/teletype", Entry(0432, 20, -1));
  testing::Put("info/t/tv", Entry(01036, 20, 0));
  testing::Put("info/6e/newer", Entry(0432, 20, -1));  // the directory named in hex
  const std::vector<std::string> dirs = {"info"};
  EXPECT_NE(TerminalTypeTrouble(nullptr, dirs), std::nullopt);
  EXPECT_NE(TerminalTypeTrouble("", dirs), std::nullopt);
  EXPECT_EQ(TerminalTypeTrouble("dumb", dirs).value_or(""),
            "a dumb terminal (TERM=dumb) cannot show the menu: it needs one with cursor "
            "addressing, such as xterm");
  EXPECT_EQ(TerminalTypeTrouble("teletype", dirs).value_or(""),
            "the terminal TERM=teletype has no cursor addressing, so it cannot show the menu: "
            "use one such as xterm");
  EXPECT_NE(TerminalTypeTrouble("newer", dirs), std::nullopt);
  EXPECT_EQ(TerminalTypeTrouble("tv", dirs), std::nullopt);
  // Unknown to terminfo: taken as xterm. A name cannot reach outside the directories.
  EXPECT_EQ(TerminalTypeTrouble("nosuch", dirs), std::nullopt);
  EXPECT_EQ(TerminalTypeTrouble("../info/t/teletype", dirs), std::nullopt);
}

TEST(TerminalType, TheSystemsEntries) {
  const std::vector<std::string> dirs = TerminfoDirectories();
  for (const char* term : {"xterm", "xterm-256color", "vt100", "screen"}) {
    const auto entry = FindTerminfoEntry(term, dirs);
    if (!entry) continue;  // not installed here
    EXPECT_EQ(CursorAddressingOf(*entry), CursorAddressing::kPresent) << term;
  }
  if (const auto dumb = FindTerminfoEntry("dumb", dirs)) {
    EXPECT_EQ(CursorAddressingOf(*dumb), CursorAddressing::kAbsent);
  }
}

// Sets the locale variables for one test and puts them back after it.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleTest, OnlyUtf8AndTheCLocalePass) {
  EXPECT_EQ(LocaleTrouble(), std::nullopt);
  for (const char* ok : {"C", "POSIX", "C.UTF-8", "C.utf8", "xx_YY.UTF-8", "xx_YY.utf8@euro"}) {
    setenv("LANG", ok, 1);
    EXPECT_EQ(LocaleTrouble(), std::nullopt) << ok;
  }
  setenv("LANG", "xx_YY.ISO-8859-1", 1);
  EXPECT_EQ(LocaleTrouble().value_or(""),
            "the locale xx_YY.ISO-8859-1 (LANG) is not UTF-8 but ISO-8859-1: the menu is drawn "
            "in UTF-8 and needs a UTF-8 locale, such as LANG=C.UTF-8");
  setenv("LANG", "xx_YY", 1);
  EXPECT_NE(LocaleTrouble(), std::nullopt);
  // LC_ALL, then LC_CTYPE, before LANG.
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_CTYPE", "xx_YY.eucJP", 1);
  EXPECT_NE(LocaleTrouble(), std::nullopt);
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(LocaleTrouble(), std::nullopt);
}

}  // namespace
}  // namespace pelmix
