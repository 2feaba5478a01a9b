/*
 * Orders a catalogue in place by name or description and then cuts it to the number of entries the
 * menu can show. The cut comes after the ordering, so the entries dropped are the last ones in the
 * chosen order. With any other sort letter, or none, the entries keep the order of the scan.
 */
#include "catalogue/catalogue.h"

namespace pelmix {
namespace {

// Byte by byte, each byte unsigned; a text that begins the other is the smaller.
int Compare(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<std::uint8_t>(a[i]), y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

void SortCatalogue(Catalogue& catalogue, const LaunchOptions& options) {
  const Text<2>& request = options.sortSpec;
  char key = request.empty() ? 0 : static_cast<char>(request.At(1));
  bool byName = key == 'F' || key == 'f';
  bool byDescription = key == 'C' || key == 'c';
  if (byName || byDescription) {
    // Only a '+' in second place gives ascending order; "F" alone sorts names downwards.
    bool ascending = request.size() >= 2 && request.At(2) == '+';
    auto keyOf = [&](const MenuEntry& e) { return byName ? e.name.view() : e.description.view(); };
    for (int i = 1; i <= catalogue.count - 1; ++i) {
      // A copy, not a reference: the swap below overwrites slot i's partner before best is stored.
      MenuEntry best = catalogue.Entry(i);
      int k = i;
      for (int j = i + 1; j <= catalogue.count; ++j) {
        int c = Compare(keyOf(catalogue.Entry(j)), keyOf(best));
        if (ascending ? c < 0 : c > 0) {
          best = catalogue.Entry(j);
          k = j;
        }
      }
      catalogue.Entry(k) = catalogue.Entry(i);
      catalogue.Entry(i) = best;
    }
  }
  if (catalogue.count > kMaxShownEntries) catalogue.count = kMaxShownEntries;
}

}  // namespace pelmix
