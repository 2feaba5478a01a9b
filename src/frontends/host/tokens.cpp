// The words of a line of the host's set-up language.
#include "frontends/host/tokens.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932.h"

namespace pelmix::script {
namespace {

// Returns -1 for a character that is not a hexadecimal digit, which Tokenize tests before it uses
// the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Adds to tokens without clearing them, so the caller passes an empty vector.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only between tokens: in a#b the sign is part of the word.
    if (c == '#') break;
    Token token;
    // A bare word is copied byte for byte, without escapes or conversion, and a quote inside it is
    // an ordinary character.
    if (c != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        token.text += line[i++];
      }
      tokens.push_back(token);
      continue;
    }
    token.quoted = true;
    ++i;
    std::string pieceUtf8;  // converted as a whole, so that characters stay intact
    bool closed = false;
    auto flush = [&]() -> bool {
      auto sjis = Utf8ToCp932(pieceUtf8);
      if (!sjis) {
        error = "text that has no Shift-JIS form";
        return false;
      }
      token.text += *sjis;
      pieceUtf8.clear();
      return true;
    };
    while (i < line.size()) {
      char d = line[i++];
      if (d == '"') {
        closed = true;
        break;
      }
      if (d != '\\') {
        pieceUtf8 += d;
        continue;
      }
      // A backslash at the very end leaves the text open, so it is reported as unterminated.
      if (i >= line.size()) break;
      char e = line[i++];
      if (e == '"' || e == '\\') {
        pieceUtf8 += e;
      } else if (e == 'x' && i + 2 <= line.size() && HexValue(line[i]) >= 0 &&
                 HexValue(line[i + 1]) >= 0) {
        // The text so far is converted first, which keeps the order and lets the raw byte bypass
        // the conversion: A\x82 gives the bytes 41 82.
        if (!flush()) return false;
        token.text += static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
        i += 2;
      } else {
        error = std::string("unknown escape \\") + e;
        return false;
      }
    }
    if (!closed) {
      error = "unterminated text";
      return false;
    }
    if (!flush()) return false;
    tokens.push_back(token);
  }
  return true;
}

// Sets value only on success.
bool Number(const Token& t, int& value) {
  if (t.quoted || t.text.empty()) return false;
  const char* first = t.text.data();
  const char* last = first + t.text.size();
  bool negative = *first == '-';
  if (negative) ++first;
  int base = 10;
  // Needs a digit after the prefix: a lone 0x is read as decimal, stops at the x and fails. -0x10
  // gives -16.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  }
  // Unsigned, so that the digits may not carry a sign of their own ("--5", "0x-5").
  unsigned long v = 0;
  auto [p, ec] = std::from_chars(first, last, v, base);
  // The limit also keeps both signs within int before the cast.
  if (ec != std::errc() || p != last || v > 100000) return false;
  value = negative ? -static_cast<int>(v) : static_cast<int>(v);
  return true;
}

}  // namespace pelmix::script
