/*
 * Checks how SortCatalogue orders a catalogue by a short request string and then cuts it to 22
 * entries. Make builds the catalogue, and Sorted sorts a copy and returns its names or
 * descriptions, so one catalogue serves several requests. The first letter picks the key, F for
 * the name and C for the description, in either case; "+" after it sorts upwards and anything
 * else, or nothing, downwards. Other requests leave the scan order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace pelmix {
namespace {

// A catalogue of entries with these names; each description tells the entry's place in the
// scan, so that equal names can be told apart.
Catalogue Make(const std::vector<std::string>& names) {
  Catalogue c;
  c.count = static_cast<std::int16_t>(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    MenuEntry& e = c.Entry(static_cast<int>(i + 1));
    e.name = names[i];
    e.description = "#" + std::to_string(i + 1);
    // A name without a dot counts as a directory, which lets the tests mix both kinds through
    // names alone.
    e.isDirectory = names[i].find('.') == std::string::npos;
  }
  return c;
}

// The catalogue is taken by value, so the caller's stays in scan order for the next request.
std::vector<std::string> Sorted(Catalogue c, const std::string& request,
                                bool byDescription = false) {
  LaunchOptions o;
  o.sortSpec = request;
  SortCatalogue(c, o);
  std::vector<std::string> r;
  for (int i = 1; i <= c.count; ++i)
    r.push_back(byDescription ? c.Entry(i).description.str() : c.Entry(i).name.str());
  return r;
}

using Names = std::vector<std::string>;

// Names compare byte by byte as unsigned values: capitals come before small letters, and a lead
// byte of 0x83 comes last. A name that begins another precedes it, as MENU does MENU.BAT.
// Directories get no precedence here.
TEST(SortCatalogue, KeysAndDirections) {
  Catalogue c = Make(
      {"MENU.BAT    ", "b.BAT       ", "MENU", "A.BAT       ", Bytes({0x83, 0x81}) + ".BAT", "Z"});
  const Names ascending = {
      "A.BAT       ", "MENU", "MENU.BAT    ", "Z", "b.BAT       ", Bytes({0x83, 0x81}) + ".BAT"};
  Names descending(ascending.rbegin(), ascending.rend());
  Names scan = {
      "MENU.BAT    ", "b.BAT       ", "MENU", "A.BAT       ", Bytes({0x83, 0x81}) + ".BAT", "Z"};
  struct Case {
    std::string request;
    Names order;
  };
  const Case cases[] = {
      {"F+", ascending},  {"f+", ascending}, {"F-", descending}, {"F", descending},
      {"fx", descending}, {"", scan},        {"X+", scan},       {"+F", scan},
  };
  for (const Case& k : cases) EXPECT_EQ(Sorted(c, k.request), k.order) << k.request;
}

TEST(SortCatalogue, ByDescription) {
  Catalogue c = Make({"A", "B", "C"});
  c.Entry(1).description = "beta";
  c.Entry(2).description = "Gamma";
  c.Entry(3).description = "alpha";
  EXPECT_EQ(Sorted(c, "C+"), (Names{"B", "C", "A"}));  // capitals first
  EXPECT_EQ(Sorted(c, "c"), (Names{"A", "C", "B"}));
}

// The exact order is fixed, so a stable sort, which would give #3, #1, #2, fails this test.
TEST(SortCatalogue, EqualKeysLoseTheirOrder) {
  // B, B, A ascending: A, then the second B, then the first B.
  EXPECT_EQ(Sorted(Make({"B", "B", "A"}), "F+", true), (Names{"#3", "#2", "#1"}));
}

TEST(SortCatalogue, CutsToTwentyTwoAfterSorting) {
  Names names;
  for (int i = 0; i < 30; ++i) names.push_back("N" + std::to_string(10 + i));
  // N39 down to N18. Cutting before the sort would have kept N10 to N31 instead. The cut applies
  // without a sort request too.
  Names greatest(names.rbegin(), names.rbegin() + 22);
  EXPECT_EQ(Sorted(Make(names), "F"), greatest);
  EXPECT_EQ(Sorted(Make(names), ""), Names(names.begin(), names.begin() + 22));
  EXPECT_TRUE(Sorted(Make({}), "F+").empty());
  EXPECT_EQ(Sorted(Make({"X"}), "F+"), (Names{"X"}));
}

// The flags and description must travel with the name; if names alone were exchanged, A would end
// up with the calculator flags of B.BAT.
TEST(SortCatalogue, WholeEntriesMove) {
  Catalogue c = Make({"B.BAT", "A"});
  c.Entry(1).hasSection = c.Entry(1).isCalculator = true;
  LaunchOptions o;
  o.sortSpec = "F+";
  SortCatalogue(c, o);
  EXPECT_EQ(c.Entry(1).name, "A");
  EXPECT_TRUE(c.Entry(1).isDirectory);
  EXPECT_FALSE(c.Entry(1).hasSection);
  EXPECT_EQ(c.Entry(2).description, "#1");
  EXPECT_TRUE(c.Entry(2).hasSection && c.Entry(2).isCalculator && !c.Entry(2).isDirectory);
}

}  // namespace
}  // namespace pelmix
