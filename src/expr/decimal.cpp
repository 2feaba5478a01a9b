// Decimal and binary beyond the exact powers of ten, without the library's many-digit
// arithmetic: every power of ten that a real can meet, to 128 bits, and the two conversions that
// it decides in all but a vanishing share of cases. Where it cannot decide, it says so, and the
// caller asks the library.
#include <cmath>
#include <cstdint>

#include "expr/internals.h"

namespace pelmix {
namespace {

// x = m * 2^e with m in [2^127, 2^128): 128 bits of a positive value.
struct Wide128 {
  Wide m;
  int e;
};

constexpr int kTopBit = 127;

constexpr std::uint64_t High(Wide x) { return static_cast<std::uint64_t>(x >> 64); }
constexpr std::uint64_t Low(Wide x) { return static_cast<std::uint64_t>(x); }

// The first 128 bits of a * b, cut toward zero: short of the product by less than one unit of
// its last bit.
constexpr Wide128 Multiply(Wide128 a, Wide128 b) {
  const Wide p00 = static_cast<Wide>(Low(a.m)) * Low(b.m);
  const Wide p01 = static_cast<Wide>(Low(a.m)) * High(b.m);
  const Wide p10 = static_cast<Wide>(High(a.m)) * Low(b.m);
  const Wide p11 = static_cast<Wide>(High(a.m)) * High(b.m);
  const Wide middle = (p00 >> 64) + Low(p01) + Low(p10);
  Wide high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  const Wide low = (middle << 64) | Low(p00);
  int e = a.e + b.e + 128;
  if ((high >> kTopBit) == 0) {  // the product of two in [2^127, 2^128) has 255 or 256 bits
    high = (high << 1) | (low >> kTopBit);
    --e;
  }
  return {high, e};
}

// 10^(2^i) and 10^-(2^i) for i = 0 .. 12, by squaring 10 and the first 128 bits of 0.1. Each
// squaring at most doubles the share by which a power falls short, and adds at most 2^-127.
constexpr int kPowers = 13;
struct PowerTables {
  Wide128 up[kPowers];
  Wide128 down[kPowers];
};
constexpr PowerTables MakePowerTables() {
  PowerTables t{};
  t.up[0] = {static_cast<Wide>(10) << 124, -124};
  // 0.1 = 2^130 / 5 * 2^-131, and 2^128 = 5 * 0x33..33 + 1, so 2^130 / 5 cut is 4 * 0x33..33.
  const Wide fifth = ~static_cast<Wide>(0) / 5;  // 0x33..33
  t.down[0] = {fifth * 4, -131};
  for (int i = 1; i < kPowers; ++i) {
    t.up[i] = Multiply(t.up[i - 1], t.up[i - 1]);
    t.down[i] = Multiply(t.down[i - 1], t.down[i - 1]);
  }
  return t;
}
constexpr PowerTables kPowerTables = MakePowerTables();

// Every power that a real and its 19 digits can meet.
constexpr int kMaxPower = (1 << kPowers) - 1;

// 10^k for |k| <= kMaxPower, at most 2^-112 of itself short: the tables' own shortfall, at
// most (2^(i+1) - 1) * 2^-127 for entry i, adds up to less than 2^14 * 2^-127 over all of
// them, and the products add 2^-127 each.
constexpr Wide128 PowerOfTen(int k) {
  const Wide128* table = k >= 0 ? kPowerTables.up : kPowerTables.down;
  unsigned rest = static_cast<unsigned>(k >= 0 ? k : -k);
  Wide128 p = {static_cast<Wide>(1) << kTopBit, -kTopBit};
  for (int i = 0; rest != 0; ++i, rest >>= 1) {
    if (rest & 1) p = Multiply(p, table[i]);
  }
  return p;
}

// How far short of the true product of a whole number below 2^64 and a power the computed one
// can fall, in units of the product's last bit, for each unit of the whole number: the power
// is short by at most 2^-112 of itself, below 2^16 units of its last bit.
constexpr int kShortfallBits = 17;

int BitLength(Wide x) {
  const std::uint64_t h = High(x);
  if (h != 0) return 128 - __builtin_clzll(h);
  const std::uint64_t l = Low(x);
  return l != 0 ? 64 - __builtin_clzll(l) : 0;
}

// m * p as 192 bits: top 128 and low 64.
struct Product {
  Wide top;
  std::uint64_t low;
};
Product MultiplyWhole(std::uint64_t m, Wide p) {
  const Wide a = static_cast<Wide>(m) * Low(p);
  const Wide b = static_cast<Wide>(m) * High(p);
  return {b + (a >> 64), Low(a)};
}

}  // namespace

bool ScaledDecimal(std::uint64_t m, int t, Real& x) {
  if (m == 0 || t < -kMaxPower || t > kMaxPower) return false;
  const Wide128 p = PowerOfTen(t);
  // The product m * p.m, from its first 64 bits q and the w bits r after them.
  const Product x192 = MultiplyWhole(m, p.m);
  const int length = 64 + BitLength(x192.top);  // at least 128: p.m >= 2^127
  const int w = length - 64;
  // The top 128 bits hold q and the first w - 64 bits of r (w is 64 .. 128).
  const int inTop = w - 64;
  std::uint64_t q = static_cast<std::uint64_t>(x192.top >> inTop);
  Wide r = inTop == 0 ? 0 : (x192.top & ((static_cast<Wide>(1) << inTop) - 1));
  // r as w bits: its part in the top, then the low 64.
  r = (r << 64) | x192.low;
  // The true r is larger by less than m * 2^kShortfallBits (and may carry into q, which then
  // rounds the same: r is beyond half). Half of the last bit of q is 2^(w-1).
  const Wide half = static_cast<Wide>(1) << (w - 1);
  const Wide shortfall = static_cast<Wide>(m) << kShortfallBits;
  if (r > half) {
    if (++q == 0) return false;  // 2^64, one bit more: rare enough to leave to the library
  } else if (half - r <= shortfall) {
    return false;  // at or next to the halfway point: undecided
  }
  const int exponent = p.e + w;  // value = q * 2^exponent
  // Only normal reals: q * 2^exponent with q in [2^63, 2^64).
  const int top = exponent + 63;
  if (top < -16382 || top > 16383) return false;
  x = std::ldexp(static_cast<Real>(q), exponent);
  return true;
}

bool ScaledBinary(Real a, int k, Wide& n) {
  if (!(a > 0) || k < -kMaxPower || k > kMaxPower) return false;
  int binaryExponent;
  const Real fraction = std::frexp(a, &binaryExponent);  // a = fraction * 2^binaryExponent
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const Wide128 p = PowerOfTen(-k);
  // a * 10^-k = m * p.m * 2^(binaryExponent - 64 + p.e), the product short by less than
  // m * 2^kShortfallBits units of its last bit.
  const Product x192 = MultiplyWhole(m, p.m);
  const int shift = -(binaryExponent - 64 + p.e);  // bits after the point
  // The whole part lies in the top 128 bits, and the fraction's part there reaches below the
  // shortfall (m < 2^64 times 2^kShortfallBits: 2^kShortfallBits units of the top part).
  if (shift <= 64 + kShortfallBits + 1 || shift >= 192) return false;
  const int inTop = shift - 64;  // bits of the fraction in the top part
  const Wide whole = x192.top >> inTop;
  if (whole == 0 || BitLength(whole) > 126) return false;
  // If the fraction's first bits are all 0 or all 1 as far as the shortfall reaches, the true
  // value may be whole, or its whole part one more.
  const Wide fractionTop = x192.top & ((static_cast<Wide>(1) << inTop) - 1);
  const Wide reach = static_cast<Wide>(1) << kShortfallBits;
  if (fractionTop < reach || fractionTop >= (static_cast<Wide>(1) << inTop) - reach) {
    return false;
  }
  n = whole;
  return true;
}

}  // namespace pelmix
