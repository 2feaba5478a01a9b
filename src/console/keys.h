// The PC-9801 keyboard: its key codes, the bytes its keys send, and which key types a byte.
#pragma once

#include <cstdint>

namespace pelmix {

// Key codes (0-127), a key's place on the keyboard. A special key (cursor, editing and function
// keys) sends 0, then its key code; KeyHeld senses key k in group k / 8, bit k % 8.
inline constexpr std::uint8_t kKeyEsc = 0x00;
inline constexpr std::uint8_t kKeyBs = 0x0E;
inline constexpr std::uint8_t kKeyTab = 0x0F;
inline constexpr std::uint8_t kKeyReturn = 0x1C;
inline constexpr std::uint8_t kKeySpace = 0x34;
inline constexpr std::uint8_t kKeyRollUp = 0x36;
inline constexpr std::uint8_t kKeyRollDown = 0x37;
inline constexpr std::uint8_t kKeyIns = 0x38;
inline constexpr std::uint8_t kKeyDel = 0x39;
inline constexpr std::uint8_t kKeyUpArrow = 0x3A;
inline constexpr std::uint8_t kKeyLeftArrow = 0x3B;
inline constexpr std::uint8_t kKeyRightArrow = 0x3C;
inline constexpr std::uint8_t kKeyDownArrow = 0x3D;
inline constexpr std::uint8_t kKeyHomeClr = 0x3E;
inline constexpr std::uint8_t kKeyHelp = 0x3F;
inline constexpr std::uint8_t kKeyStop = 0x60;
inline constexpr std::uint8_t kKeyF1 = 0x62;  // f.1-f.10: 0x62-0x6B
inline constexpr std::uint8_t kKeyShift = 0x70;
inline constexpr std::uint8_t kKeyCaps = 0x71;
inline constexpr std::uint8_t kKeyKana = 0x72;
inline constexpr std::uint8_t kKeyGrph = 0x73;
inline constexpr std::uint8_t kKeyCtrl = 0x74;
inline constexpr int kKeyCodeCount = 128;
inline constexpr int kKeyCodeUnknown = -1;  // no key of the keyboard

// A function key with SHIFT sends a code of its own after the 0 (0x82-0x8B); the key held is
// still the function key's.
inline constexpr int kFunctionKeyCount = 10;
inline constexpr std::uint8_t kShiftF1 = 0x82;

// Bytes that keys send.
inline constexpr std::uint8_t kSpecialKeyByte = 0x00;  // a special key's code follows
inline constexpr std::uint8_t kBsByte = 0x08;
inline constexpr std::uint8_t kTabByte = 0x09;
inline constexpr std::uint8_t kReturnByte = 0x0D;
inline constexpr std::uint8_t kEscByte = 0x1B;

// KeyHeld's group and mask for a key code.
constexpr int KeyGroup(int keyCode) { return keyCode / 8; }
constexpr int KeyMask(int keyCode) { return 1 << (keyCode % 8); }

// The key code of the key that types the byte b, or kKeyCodeUnknown. A character typed with
// SHIFT gives the key that carries it ("!" the 1 key, "+" the ; key, "A" the A key); a control
// byte gives the letter key that CTRL types it with, except that BS, TAB, RETURN and ESC have
// keys of their own.
int KeyCodeOfByte(std::uint8_t b);

}  // namespace pelmix
