#include "support/sheet.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "expr/expr.h"
#include "support/golden.h"
#include "support/random_text.h"

namespace pelmix {
namespace {

using testing::MakeSheet;
using testing::RandomText;
using testing::RowDef;

std::string Value(const ValueSheet& s, int i) { return s.Row(i).valueText.str(); }

TEST(Recalculate, OwnNamePlusOneGrowsByOneForInputAndThreeForComputed) {
  ValueSheet s = MakeSheet({{"A", "A+1", "F", "5"}, {"B", "B+1", "F", "5"}}, 1);
  Recalculate(s);
  EXPECT_EQ(Value(s, 1), "6");
  EXPECT_EQ(Value(s, 2), "8");
  Recalculate(s);
  EXPECT_EQ(Value(s, 1), "7");
  EXPECT_EQ(Value(s, 2), "11");
}

TEST(Recalculate, InputRowKeepsATypedValueOnlyThroughItsOwnName) {
  ValueSheet s = MakeSheet({{"X", "X", "F5.1", "7"}, {"Y", "2", "F", "7"}}, 2);
  Recalculate(s);
  EXPECT_EQ(Value(s, 1), "    7");  // the typed number in the row's own format
  EXPECT_EQ(Value(s, 2), "2");      // the typed text is lost at once
}

// A value keeps the formatter's whole text, however wide its format: it is shown, substituted
// and written back with every digit.
TEST(Recalculate, WideFormatsKeepEveryDigit) {
  ValueSheet s = MakeSheet({{"A", "1234.5", "F24.2", ""},
                            {"B", "A*2", "F", ""},
                            {"C", "1234.5", "F30.2", ""},
                            {"D", "C", "F", ""}},
                           0);
  Recalculate(s);
  EXPECT_EQ(Value(s, 1), std::string(20, ' ') + "1234.5");
  EXPECT_EQ(Value(s, 2), "2469");
  EXPECT_EQ(Value(s, 3), std::string(26, ' ') + "1234.5");
  EXPECT_EQ(Value(s, 4), "1234.5");
}

TEST(Recalculate, ComputedRowSeesALaterComputedRowAfterOneRecalculation) {
  // B names C, defined after it; C names the input X.
  ValueSheet s =
      MakeSheet({{"X", "X", "F", "3"}, {"B", "C*2", "F", "0"}, {"C", "X+1", "F", "0"}}, 1);
  Recalculate(s);
  EXPECT_EQ(Value(s, 3), "4");
  EXPECT_EQ(Value(s, 2), "8");
}

TEST(Recalculate, CyclesEndAfterTheFixedPasses) {
  ValueSheet s = MakeSheet({{"P", "Q+1", "F", "0"}, {"Q", "P+1", "F", "0"}}, 0);
  Recalculate(s);  // forwards P=1, Q=2; backwards Q=2, P=3; forwards P=3, Q=4
  EXPECT_EQ(Value(s, 1), "3");
  EXPECT_EQ(Value(s, 2), "4");
}

TEST(Recalculate, NamesAreReplacedInRowOrder) {
  // A comes before AB, so the AB in R's expression loses its A first: "(2)B", and the
  // capital B is passed over by the evaluator.
  ValueSheet s =
      MakeSheet({{"A", "A", "F", "2"}, {"AB", "100", "F", "100"}, {"R", "AB+0", "F", ""}}, 2);
  Recalculate(s);
  EXPECT_EQ(Value(s, 3), "2");
  // In the other order AB is replaced whole.
  ValueSheet t =
      MakeSheet({{"AB", "100", "F", "100"}, {"A", "A", "F", "2"}, {"R", "AB+0", "F", ""}}, 2);
  Recalculate(t);
  EXPECT_EQ(Value(t, 3), "100");
}

TEST(Recalculate, ErrorMarkerSpreadsAlongTheChainAndClears) {
  ValueSheet s = MakeSheet(
      {{"X", "X", "F", "0"}, {"Y", "1/X", "F", ""}, {"Z", "Y+1", "F", ""}, {"W", "X+1", "F", ""}},
      1);
  Recalculate(s);
  EXPECT_EQ(Value(s, 2), kErrorMarker);
  EXPECT_EQ(Value(s, 3), kErrorMarker);
  EXPECT_TRUE(s.Row(2).hasError);
  EXPECT_TRUE(s.Row(3).hasError);
  EXPECT_FALSE(s.Row(4).hasError);
  EXPECT_EQ(Value(s, 4), "1");

  s.Row(1).valueText = "2";
  Recalculate(s);
  EXPECT_EQ(Value(s, 2), "0.5");
  EXPECT_EQ(Value(s, 3), "1.5");
  EXPECT_FALSE(s.Row(2).hasError);
  EXPECT_FALSE(s.Row(3).hasError);
}

TEST(Recalculate, EmptySheetAndEmptyNamesAreHarmless) {
  ValueSheet empty;
  Recalculate(empty);
  EXPECT_EQ(empty.rowCount, 0);
  ValueSheet s = MakeSheet({{"", "1+1", "F", "9"}, {"B", "B", "F", "3"}}, 1);
  Recalculate(s);
  EXPECT_EQ(Value(s, 1), "2");
  EXPECT_EQ(Value(s, 2), "3");
}

// Input rows laid out on a grid: (col, row) per row; the last one is a computed row.
//
// Input rows A to J at (col, row), then the computed row G.
//   row 2: A(10) B(20)      row 3: C(13) H(40)      row 4: D(10) E(20)
//   row 6: F(12)            row 8: J(8)             row 5: G(30), computed
ValueSheet Grid() {
  return MakeSheet({{"A", "A", "F", "1", 10, 2},
                    {"B", "B", "F", "1", 20, 2},
                    {"C", "C", "F", "1", 13, 3},
                    {"D", "D", "F", "1", 10, 4},
                    {"E", "E", "F", "1", 20, 4},
                    {"F", "F", "F", "1", 12, 6},
                    {"H", "H", "F", "1", 40, 3},
                    {"J", "J", "F", "1", 8, 8},
                    {"G", "G", "F", "1", 30, 5}},
                   8);
}

// Row evaluation written plainly: every row's name replaced in turn, whether it occurs or not.
void PlainEvaluateRow(ValueSheet& sheet, int i) {
  SheetRow& row = sheet.Row(i);
  LongText e = row.expression;
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& named = sheet.Row(j);
    e = ReplaceAll(named.name.view(), ("(" + named.valueText + ")").view(), e.view());
  }
  const EvalResult r = EvaluateExpression(e.view());
  row.valueText = FormatNumber(r.value, r.error, row.format.view());
  row.hasError = r.error;
}

void PlainRecalculate(ValueSheet& sheet) {
  for (int i = 1; i <= sheet.rowCount; ++i) PlainEvaluateRow(sheet, i);
  for (int i = sheet.rowCount; i > sheet.inputCount; --i) PlainEvaluateRow(sheet, i);
  for (int i = sheet.inputCount + 1; i <= sheet.rowCount; ++i) PlainEvaluateRow(sheet, i);
}

// Names made of the bytes that values, parentheses and operators bring into a text, so that
// replacements form new occurrences, also across the parentheses put around a value. Value
// texts read from a file may hold any bytes, names included; long expressions reach the cut at
// 255 bytes.
const std::string kNameBytes = "AB1(0.)E-\xB4\xB0";
const char* const kFormats[] = {"", "F8.2", "E3", "F6,1", "F4"};

ValueSheet RandomSheet(std::mt19937& random, bool longExpressions) {
  std::vector<RowDef> defs(1 + random() % 30);
  for (RowDef& d : defs) {
    d.name = RandomText(random, kNameBytes, 3);
    const std::string expressionBytes = kNameBytes + "*/2";
    const int terms =
        longExpressions ? 10 + static_cast<int>(random() % 10) : 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < terms; ++k) {
      if (k > 0) d.expression += '+';
      d.expression += RandomText(random, expressionBytes, 4);
    }
    d.format = kFormats[random() % 5];
    d.value = random() % 4 == 0 ? RandomText(random, kNameBytes + ":", 12)
                                : RandomText(random, "0123456789.-E", 6);
  }
  const int inputCount = static_cast<int>(random() % (defs.size() + 1));
  return MakeSheet(defs, inputCount);
}

// What may happen between recalculations, made to every sheet alike: a typed value, DEL,
// HOME/CLR or a changed format.
void RandomChange(std::mt19937& random, std::initializer_list<ValueSheet*> sheets) {
  const int rowCount = (*sheets.begin())->rowCount;
  const int changed = 1 + static_cast<int>(random() % static_cast<unsigned>(rowCount));
  const std::string value = RandomText(random, "0123456789.-", 5);
  const char* format = kFormats[random() % 5];
  const unsigned change = random() % 4;
  for (ValueSheet* s : sheets) {
    SheetRow& row = s->Row(changed);
    if (change == 0) row.valueText = value;
    if (change == 1) row.valueText = row.initialText;
    if (change == 2) {
      for (int j = 1; j <= s->inputCount; ++j) s->Row(j).valueText = s->Row(j).initialText;
    }
    if (change == 3) row.format = format;
  }
}

TEST(Recalculate, AgreesWithReplacingEveryNameInTurn) {
  std::mt19937 random(5);
  int cutTexts = 0;
  for (int sheetNo = 0; sheetNo < 300; ++sheetNo) {
    ValueSheet fast = RandomSheet(random, sheetNo % 3 == 0);
    ValueSheet plain = fast;
    for (int round = 0; round < 4; ++round) {
      Recalculate(fast);
      PlainRecalculate(plain);
      for (int i = 1; i <= fast.rowCount; ++i) {
        ASSERT_EQ(Value(fast, i), Value(plain, i)) << "sheet " << sheetNo << " row " << i;
        ASSERT_EQ(fast.Row(i).hasError, plain.Row(i).hasError) << "sheet " << sheetNo;
      }
      RandomChange(random, {&fast, &plain});
    }
    // How often the texts reach the cut, measured on the plain sheet's rows.
    for (int i = 1; i <= plain.rowCount; ++i) {
      LongText e = plain.Row(i).expression;
      for (int j = 1; j <= plain.rowCount; ++j) {
        const SheetRow& named = plain.Row(j);
        e = ReplaceAll(named.name.view(), ("(" + named.valueText + ")").view(), e.view());
      }
      cutTexts += e.size() == LongText::kCapacity;
    }
  }
  EXPECT_GT(cutTexts, 100);  // the sheets do reach the cut
}

// Every row's value text and error after each of the recalculations above, recorded once.
TEST(Recalculate, RandomSheetsGiveTheRecordedResults) {
  std::mt19937 random(5);
  std::string lines;
  for (int sheetNo = 0; sheetNo < 120; ++sheetNo) {
    ValueSheet sheet = RandomSheet(random, sheetNo % 3 == 0);
    for (int round = 0; round < 4; ++round) {
      Recalculate(sheet);
      lines += "sheet " + std::to_string(sheetNo) + " round " + std::to_string(round) + "\n";
      for (int i = 1; i <= sheet.rowCount; ++i) {
        const SheetRow& r = sheet.Row(i);
        lines += testing::Escaped(r.name.view()) + "\t" + testing::Escaped(r.valueText.view()) +
                 (r.hasError ? "\terror\n" : "\n");
      }
      RandomChange(random, {&sheet});
    }
  }
  testing::ExpectGolden(lines, "sheet_rows.txt");
}

TEST(Moves, SearchOrders) {
  struct Case {
    const char* what;
    int from;
    int (*move)(const ValueSheet&);
    int expected;
  };
  const std::vector<Case> cases = {
      {"down in the same column", 1, FindMoveDown, 4},
      {"down: the columns beside in turn, C-2 before C+2", 4, FindMoveDown, 8},
      {"down: nothing within three columns stays", 5, FindMoveDown, 5},
      {"down from the bottom stays", 6, FindMoveDown, 6},
      {"up in the same column", 4, FindMoveUp, 1},
      {"up: within three columns", 3, FindMoveUp, 1},
      {"up from the top stays", 1, FindMoveUp, 1},
      {"right on the same line", 1, FindMoveRight, 2},
      {"right: the line above when the line has nothing", 5, FindMoveRight, 7},
      {"right: nothing on the line or the lines beside stays", 7, FindMoveRight, 7},
      {"left on the same line", 2, FindMoveLeft, 1},
      {"left: the line above first", 3, FindMoveLeft, 1},
      {"left: nothing stays", 6, FindMoveLeft, 6},
      {"next in definition order", 2, FindNextInputRow, 3},
      {"next from the last input row wraps to the first", 8, FindNextInputRow, 1},
      {"previous from the first wraps to the last input row", 1, FindPreviousInputRow, 8},
  };
  for (const Case& c : cases) {
    ValueSheet s = Grid();
    s.currentRow = static_cast<std::int16_t>(c.from);
    EXPECT_EQ(c.move(s), c.expected) << c.what;
  }
}

TEST(Moves, TiesGoToTheLowerRowNumberAndComputedRowsAreNoCandidates) {
  ValueSheet s = MakeSheet({{"A", "A", "F", "1", 10, 2},
                            {"B", "B", "F", "1", 10, 4},
                            {"C", "C", "F", "1", 10, 4},
                            {"D", "D", "F", "1", 10, 3}},
                           3);
  s.currentRow = 1;
  EXPECT_EQ(FindMoveDown(s), 2);  // D lies nearer but is computed
  s.currentRow = 3;
  EXPECT_EQ(FindMoveUp(s), 1);
}

TEST(Moves, ASheetWithoutInputRowsStaysPut) {
  ValueSheet s = MakeSheet({{"A", "1", "F", "1", 10, 2}, {"B", "2", "F", "1", 10, 3}}, 0);
  s.currentRow = 1;
  EXPECT_EQ(FindNextInputRow(s), 1);
  EXPECT_EQ(FindPreviousInputRow(s), 1);
  EXPECT_EQ(FindMoveDown(s), 1);
  ValueSheet none;
  EXPECT_EQ(FindNextInputRow(none), 1);
}

}  // namespace
}  // namespace pelmix
