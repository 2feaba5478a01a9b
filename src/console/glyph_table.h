// The glyphs of the PC-9801 character set that no host conversion provides (generated).
#pragma once

namespace pelmix {

// The one-cell glyph of every one-byte code, as UTF-8.
extern const char* const kOneByteGlyphs[256];
// NEC's own double-byte codes 0x8540-0x86FC: [lead - 0x85][trail], UTF-8, nullptr where the
// code is not assigned.
extern const char* const kNecRowGlyphs[2][256];

}  // namespace pelmix
