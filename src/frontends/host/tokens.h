// The words of a line of the host's set-up language: bare words and quoted texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmix::script {

struct Token {
  std::string text;  // a bare word, or a quoted text as Shift-JIS bytes
  bool quoted = false;
};

// Splits a line into tokens, up to a "#" that begins a comment. A quoted text is UTF-8 with the
// escapes \" \\ \xNN (a raw byte); false, with error set, for one that does not end or has no
// Shift-JIS form.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error);

// A bare token's whole number, decimal or 0x hexadecimal, with an optional "-", of at most
// 100000.
bool Number(const Token& t, int& value);

}  // namespace pelmix::script
