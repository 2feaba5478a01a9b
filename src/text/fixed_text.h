// Fixed-capacity byte texts: the length-prefixed strings that every field of the system uses.
// Storing a longer text cuts it at the capacity, also inside a double-byte character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace pelmix {

// The longest text, as on the machine, whose strings keep their length in one byte.
inline constexpr std::size_t kMaxTextBytes = 255;

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= kMaxTextBytes, "texts hold at most 255 bytes");

 public:
  static constexpr std::size_t kCapacity = N;

  // At run time the bytes past the length stay unset; a constant expression needs every byte
  // set, so there they are filled.
  constexpr Text() {
    if (std::is_constant_evaluated()) std::fill_n(bytes_, N, '\0');
  }
  constexpr Text(std::string_view s) : Text() { Assign(s); }  // NOLINT: cutting is the point
  constexpr Text(const char* s) : Text() { Assign(std::string_view(s)); }  // NOLINT
  template <std::size_t M>
  constexpr Text(const Text<M>& other) : Text() {  // NOLINT
    Assign(other.view());
  }

  constexpr Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  constexpr Text& operator=(const char* s) {
    Assign(std::string_view(s));
    return *this;
  }
  template <std::size_t M>
  constexpr Text& operator=(const Text<M>& other) {
    Assign(other.view());
    return *this;
  }

  // Keeps at most N bytes of s.
  constexpr void Assign(std::string_view s) {
    length_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::copy_n(s.data(), length_, bytes_);
  }
  // Appends what fits; the rest is dropped.
  constexpr Text& operator+=(std::string_view s) {
    std::size_t room = N - length_;
    std::size_t n = std::min(s.size(), room);
    std::copy_n(s.data(), n, bytes_ + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  template <std::size_t M>
  constexpr Text& operator+=(const Text<M>& other) {
    return *this += other.view();
  }
  constexpr Text& operator+=(char c) {
    if (length_ < N) bytes_[length_++] = c;
    return *this;
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr void clear() { length_ = 0; }
  constexpr std::string_view view() const { return std::string_view(bytes_, length_); }
  std::string str() const { return std::string(view()); }
  constexpr const char* data() const { return bytes_; }
  constexpr char* data() { return bytes_; }
  // Sets the length after writing through data(); n is limited to N.
  constexpr void SetSize(std::size_t n) { length_ = static_cast<std::uint8_t>(std::min(n, N)); }

  // Byte at 1-based position p (1 <= p <= size()).
  constexpr std::uint8_t At(std::size_t p) const {
    return static_cast<std::uint8_t>(bytes_[p - 1]);
  }
  constexpr void SetAt(std::size_t p, std::uint8_t b) { bytes_[p - 1] = static_cast<char>(b); }
  // Byte at 0-based index i.
  constexpr std::uint8_t operator[](std::size_t i) const {
    return static_cast<std::uint8_t>(bytes_[i]);
  }

  constexpr operator std::string_view() const { return view(); }  // NOLINT

  template <std::size_t M>
  constexpr bool operator==(const Text<M>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view s) const { return view() == s; }
  constexpr bool operator==(const char* s) const { return view() == std::string_view(s); }

 private:
  std::uint8_t length_ = 0;
  // Only the first length_ bytes are ever read; filling the rest on every construction was
  // the largest cost of building intermediate texts.
  char bytes_[N];
};

// A concatenation is a text of at most 255 bytes, as the system's intermediate results are;
// assigning it to a smaller field cuts it again.
using LongText = Text<kMaxTextBytes>;

template <std::size_t N>
constexpr LongText operator+(const Text<N>& a, std::string_view b) {
  LongText r(a.view());
  r += b;
  return r;
}
template <std::size_t N, std::size_t M>
constexpr LongText operator+(const Text<N>& a, const Text<M>& b) {
  return a + b.view();
}
template <std::size_t N>
constexpr LongText operator+(std::string_view a, const Text<N>& b) {
  LongText r(a);
  r += b.view();
  return r;
}
template <std::size_t N>
constexpr LongText operator+(const char* a, const Text<N>& b) {
  return std::string_view(a) + b;
}
template <std::size_t N>
constexpr LongText operator+(const Text<N>& a, const char* b) {
  return a + std::string_view(b);
}
template <std::size_t N>
constexpr LongText operator+(const Text<N>& a, char c) {
  return a + std::string_view(&c, 1);
}

// 1-based position of the first occurrence of pattern in s, 0 when it does not occur
// (an empty pattern never occurs).
constexpr std::size_t Pos(std::string_view pattern, std::string_view s) {
  if (pattern.empty()) return 0;
  std::size_t i = s.find(pattern);
  return i == std::string_view::npos ? 0 : i + 1;
}

constexpr bool Contains(std::string_view s, std::string_view pattern) {
  return Pos(pattern, s) != 0;
}

constexpr bool BeginsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Text from raw bytes, for tests and tables: Bytes({0x86, 0x43}).
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace pelmix
