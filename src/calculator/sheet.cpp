// The value sheet: recalculation, the calculator's keys and the moves between input rows.
#include <array>
#include <bitset>
#include <cstdint>

#include "calculator/calculator.h"
#include "calculator/line_input.h"
#include "console/keys.h"
#include "expr/expr.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

// Positions of 100 or more are out of the search, as are unshown rows in the other direction.
constexpr int kPositionLimit = 100;

// The input row nearest to `from` along one axis, among those on `line` of the other axis;
// ties go to the lower row number. byColumn: rows in column `line`, ordered by row.
int SearchInputRows(const ValueSheet& s, bool byColumn, int line, int from, bool increasing) {
  int found = 0;
  int best = 0;
  for (int j = 1; j <= s.inputCount; ++j) {
    const SheetRow& r = s.Row(j);
    int across = byColumn ? r.col : r.row;
    int along = byColumn ? r.row : r.col;
    if (across != line) continue;
    if (increasing ? (along <= from || along >= kPositionLimit) : (along >= from || along <= 0))
      continue;
    if (found == 0 || (increasing ? along < best : along > best)) {
      found = j;
      best = along;
    }
  }
  return found;
}

int SearchVertical(const ValueSheet& s, bool down) {
  const SheetRow& cur = s.Row(s.currentRow);
  static constexpr int kColumnOrder[] = {0, -1, 1, -2, 2, -3, 3};
  for (int offset : kColumnOrder) {
    int j = SearchInputRows(s, true, cur.col + offset, cur.row, down);
    if (j != 0) return j;
  }
  return s.currentRow;
}

int SearchHorizontal(const ValueSheet& s, bool right) {
  const SheetRow& cur = s.Row(s.currentRow);
  static constexpr int kLineOrder[] = {0, -1, 1};
  for (int offset : kLineOrder) {
    int j = SearchInputRows(s, false, cur.row + offset, cur.col, right);
    if (j != 0) return j;
  }
  return s.currentRow;
}

void GoTo(SectionContext& c, int row) {
  c.state.sheet.currentRow = static_cast<std::int16_t>(row);
  PlaceCursorOnRow(c, row);
}

void RecalculateAndShow(SectionContext& c) {
  Recalculate(c.state.sheet);
  DrawValues(c);
  PlaceCursorOnRow(c, c.state.sheet.currentRow);
}

// What a row's text may hold while its names are replaced: a quick test that rules out most
// names without searching the text. It may let through a name that does not occur (the search
// then finds nothing), never the other way round.
class NameFilter {
 public:
  NameFilter() = default;
  explicit NameFilter(std::string_view text) { AddBytes(text); }

  // After replacements by r the text holds only bytes and pairs it held before, those of r,
  // and the pairs that r's first byte closes and its last byte opens (at either end of each
  // place it went, or of a part of it that was cut).
  void AddInserted(std::string_view r) {
    AddBytes(r);
    if (!r.empty()) {
      Set(anyBefore_, Byte(r.front()));
      Set(anyAfter_, Byte(r.back()));
    }
  }

  bool MayHold(std::string_view name) const {
    if (name.empty()) return false;  // an empty name never occurs
    if (name.size() == 1) return Test(bytes_, Byte(name[0]));
    for (std::size_t k = 1; k < name.size(); ++k) {
      if (!Test(pairs_, PairKey(name[k - 1], name[k])) && !Test(anyAfter_, Byte(name[k - 1])) &&
          !Test(anyBefore_, Byte(name[k])))
        return false;
    }
    return true;
  }

 private:
  using Word = std::uint64_t;
  static std::size_t Byte(char c) { return static_cast<std::uint8_t>(c); }
  // Pairs share bits; a shared bit only lets more names through to the search.
  static std::size_t PairKey(char a, char b) { return (Byte(a) << 4) ^ Byte(b); }
  template <std::size_t n>
  static void Set(Word (&bits)[n], std::size_t k) {
    bits[k / 64] |= Word{1} << (k % 64);
  }
  template <std::size_t n>
  static bool Test(const Word (&bits)[n], std::size_t k) {
    return (bits[k / 64] >> (k % 64)) & 1;
  }

  void AddBytes(std::string_view s) {
    for (std::size_t k = 0; k < s.size(); ++k) {
      Set(bytes_, Byte(s[k]));
      if (k > 0) Set(pairs_, PairKey(s[k - 1], s[k]));
    }
  }

  Word bytes_[4] = {};
  Word pairs_[4096 / 64] = {};
  Word anyBefore_[4] = {};  // b: any byte may stand before b
  Word anyAfter_[4] = {};   // a: any byte may follow a
};

// The rows whose names an evaluation replaced, in row order.
struct NamedRows {
  int count = 0;
  std::array<std::uint8_t, kMaxSheetRows> rows;
};

// Evaluates row i; notes in named (when given) the rows whose names it replaced. expressionFilter,
// when given, is the filter of the row's expression, made once for the evaluations of a
// recalculation.
void EvaluateRowNoting(ValueSheet& sheet, int i, NamedRows* named,
                       const NameFilter* expressionFilter) {
  SheetRow& row = sheet.Row(i);
  LongText e = row.expression.view();
  NameFilter filter = expressionFilter != nullptr ? *expressionFilter : NameFilter(e.view());
  if (named != nullptr) named->count = 0;
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& r = sheet.Row(j);
    // Replacing a name that does not occur leaves the text as it is.
    if (!filter.MayHold(r.name.view())) continue;
    Text<ValueText::kCapacity + 2> replacement = "(";
    replacement += r.valueText;
    replacement += ')';
    if (!ReplaceAllIn(e, r.name.view(), replacement.view())) continue;
    filter.AddInserted(replacement);
    if (named != nullptr)
      named->rows[static_cast<std::size_t>(named->count++)] = static_cast<std::uint8_t>(j);
  }
  RowEvaluation& last = sheet.lastEvaluations[static_cast<std::size_t>(i)];
  if (last.valid && last.text == e && last.format == row.format) {
    row.valueText = last.valueText;
    row.hasError = last.hasError;
    return;
  }
  const EvalResult r = EvaluateExpression(e.view());
  row.valueText = FormatNumber(r.value, r.error, row.format.view());
  row.hasError = r.error;
  // Field by field: a text copies only the bytes it holds.
  last.valid = true;
  last.text = e.view();
  last.format = row.format.view();
  last.valueText = row.valueText.view();
  last.hasError = row.hasError;
}

}  // namespace

void EvaluateRow(ValueSheet& sheet, int i) { EvaluateRowNoting(sheet, i, nullptr, nullptr); }

namespace {

// The passes of one recalculation. A row's evaluation depends on the names, expressions and
// formats of the sheet, which the passes leave as they are, and on the value texts of the rows
// whose names it replaced: a name that did not occur in a text does not occur in the same
// text again. A row none of whose named rows has changed its value since the row's last
// evaluation would give the same result again, and is left as it stands.
class Passes {
 public:
  explicit Passes(ValueSheet& sheet) : sheet_(sheet) {
    read_.fill(-1);
    changed_.fill(-1);
  }

  void Run(int first, int last, bool forwards) {
    if (first > last) return;
    if (forwards) {
      for (int i = first; i <= last; ++i) Evaluate(i);
    } else {
      for (int i = last; i >= first; --i) Evaluate(i);
    }
  }

 private:
  void Evaluate(int i) {
    const auto k = static_cast<std::size_t>(i);
    SheetRow& row = sheet_.Row(i);
    if (Settled(k)) return;
    read_[k] = changes_;
    const ValueText before = row.valueText;
    if (!filtered_[k]) {
      filters_[k] = NameFilter(row.expression.view());
      filtered_[k] = true;
    }
    EvaluateRowNoting(sheet_, i, &named_[k], &filters_[k]);
    if (row.valueText != before) changed_[k] = ++changes_;
  }

  bool Settled(std::size_t k) const {
    if (read_[k] < 0) return false;  // not yet evaluated in this recalculation
    const NamedRows& n = named_[k];
    for (int m = 0; m < n.count; ++m) {
      if (changed_[n.rows[static_cast<std::size_t>(m)]] > read_[k]) return false;
    }
    return true;
  }

  ValueSheet& sheet_;
  int changes_ = 0;  // value changes so far, counted from 1
  // For each row: the changes its last evaluation had seen (-1: none yet), the change that
  // last gave it a new value (-1: none), and the rows it named.
  std::array<int, kMaxSheetRows + 1> read_;
  std::array<int, kMaxSheetRows + 1> changed_;
  std::array<NamedRows, kMaxSheetRows + 1> named_;
  // Each row's expression filter, made at its first evaluation: expressions do not change.
  std::array<NameFilter, kMaxSheetRows + 1> filters_;
  std::bitset<kMaxSheetRows + 1> filtered_;
};

}  // namespace

void Recalculate(ValueSheet& sheet) {
  Passes passes(sheet);
  passes.Run(1, sheet.rowCount, true);
  passes.Run(sheet.inputCount + 1, sheet.rowCount, false);
  passes.Run(sheet.inputCount + 1, sheet.rowCount, true);
}

void EditCurrentRow(SectionContext& c, std::string_view startText) {
  ValueSheet& sheet = c.state.sheet;
  // A row named nowhere leaves the cursor where the last value stopped, which can be the
  // window's last cell: writing there would scroll the window.
  WriteText(c.machine, BeforeLastCell("   ", CursorColumn(c.machine), CursorRow(c.machine),
                                      c.state.width + 3, c.state.comments.count + 2));
  PlaceCursorOnRow(c, sheet.currentRow);
  LongText s;
  LineInput(c.machine, s, startText);
  SheetRow& row = sheet.Row(sheet.currentRow);
  row.valueText = s.empty() ? std::string_view("0") : s.view();
  RecalculateAndShow(c);
}

void HandleCalcKey(SectionContext& c) {
  if (!KeyWaiting(c.machine)) return;
  ValueSheet& sheet = c.state.sheet;
  std::uint8_t key = ReadKeyCode(c.machine);
  if (sheet.inputCount <= 0) {
    // Nothing to edit or move to: only ESC acts, a special key's code is read and dropped.
    if (key == kEscByte) c.state.closeRequested = true;
    if (key == kSpecialKeyByte) ReadKeyCode(c.machine);
    return;
  }
  if (key == '-' || key == '.' || (key >= '0' && key <= '9')) {
    char start = static_cast<char>(key);
    EditCurrentRow(c, std::string_view(&start, 1));
  } else if (key == kReturnByte) {
    ValueText start = sheet.Row(sheet.currentRow).valueText;
    EditCurrentRow(c, start.view());
  } else if (key == kEscByte) {
    c.state.closeRequested = true;
  } else if (key == kSpecialKeyByte) {
    switch (ReadKeyCode(c.machine)) {
      case kKeyUpArrow:
        MoveUp(c);
        break;
      case kKeyDownArrow:
        MoveDown(c);
        break;
      case kKeyLeftArrow:
        MoveLeft(c);
        break;
      case kKeyRightArrow:
        MoveRight(c);
        break;
      case kKeyRollUp:
        PreviousInputRow(c);
        break;
      case kKeyRollDown:
        NextInputRow(c);
        break;
      case kKeyDel: {
        SheetRow& row = sheet.Row(sheet.currentRow);
        row.valueText = row.initialText;
        RecalculateAndShow(c);
        break;
      }
      case kKeyHomeClr:
        for (int j = 1; j <= sheet.inputCount; ++j)
          sheet.Row(j).valueText = sheet.Row(j).initialText;
        RecalculateAndShow(c);
        break;
      default:
        break;
    }
  }
}

int FindMoveUp(const ValueSheet& sheet) { return SearchVertical(sheet, false); }
int FindMoveDown(const ValueSheet& sheet) { return SearchVertical(sheet, true); }
int FindMoveLeft(const ValueSheet& sheet) { return SearchHorizontal(sheet, false); }
int FindMoveRight(const ValueSheet& sheet) { return SearchHorizontal(sheet, true); }

// A sheet without input rows has nowhere to go: the current row stays.
int FindNextInputRow(const ValueSheet& sheet) {
  if (sheet.inputCount <= 0 || sheet.rowCount <= 0) return sheet.currentRow;
  int j = sheet.currentRow;
  do {
    j = j >= sheet.rowCount ? 1 : j + 1;
  } while (!sheet.Row(j).isInput);
  return j;
}

int FindPreviousInputRow(const ValueSheet& sheet) {
  if (sheet.inputCount <= 0 || sheet.rowCount <= 0) return sheet.currentRow;
  int j = sheet.currentRow;
  do {
    j = j <= 1 ? sheet.rowCount : j - 1;
  } while (!sheet.Row(j).isInput);
  return j;
}

void MoveUp(SectionContext& c) { GoTo(c, FindMoveUp(c.state.sheet)); }
void MoveDown(SectionContext& c) { GoTo(c, FindMoveDown(c.state.sheet)); }
void MoveLeft(SectionContext& c) { GoTo(c, FindMoveLeft(c.state.sheet)); }
void MoveRight(SectionContext& c) { GoTo(c, FindMoveRight(c.state.sheet)); }
void NextInputRow(SectionContext& c) { GoTo(c, FindNextInputRow(c.state.sheet)); }
void PreviousInputRow(SectionContext& c) { GoTo(c, FindPreviousInputRow(c.state.sheet)); }

}  // namespace pelmix
