/*
 * Turns Shift-JIS text into text for messages, and finds the lines where a batch file holds its
 * marker and its header.
 */
#include "launcher/check_parts.h"

#include <cstdint>

#include "catalogue/batch_lines.h"
#include "console/glyphs.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace pelmix::check_internal {

std::string Shown(std::string_view sjis) {
  std::string shown;
  for (;;) {
    const TextConversion c = ShiftJisToUtf8(sjis);
    if (c.ok) return PrintableUtf8(shown + c.text);
    shown += ShiftJisToUtf8(sjis.substr(0, c.failedAt)).text + "?";
    // A lead byte with a byte after it is skipped as a pair, otherwise one byte goes; each round
    // shortens the text, so the loop ends.
    const bool pair =
        SjisLeadByte(static_cast<std::uint8_t>(sjis[c.failedAt])) && c.failedAt + 1 < sjis.size();
    sjis.remove_prefix(c.failedAt + (pair ? 2 : 1));
  }
}

std::string Quoted(std::string_view sjis) { return "\"" + Shown(sjis) + "\""; }

Markers FindMarkers(const std::vector<LongText>& lines) {
  Markers m;
  if (lines.empty()) return m;
  m.onFirstLine = HoldsMenuMarker(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (m.header == 0) {
      // Tested before the header is recorded, so a marker on the header's own line still counts.
      if (HoldsMenuMarker(lines[i])) m.listed = true;
      if (MentionsHeader(lines[i])) m.header = i + 1;
    } else if (m.afterHeader == 0 && HoldsMenuMarker(lines[i])) {
      m.afterHeader = i + 1;
    }
  }
  return m;
}

}  // namespace pelmix::check_internal
