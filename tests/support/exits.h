// Run-time exits as values: while exits are trapped, ExitProgram raises ProgramExit instead of
// ending the test process.
#pragma once

#include <optional>
#include <utility>

#include "text/exit.h"

namespace pelmix::testing {

// Traps exits for its lifetime.
struct ExitTrap {
  ExitTrap() { TrapExits(true); }
  ~ExitTrap() { TrapExits(false); }
  ExitTrap(const ExitTrap&) = delete;
  ExitTrap& operator=(const ExitTrap&) = delete;
};

// The exit with which fn ends the program; nothing when fn returns. Needs trapped exits.
template <typename Fn>
std::optional<ProgramExit> ExitOf(Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
  } catch (const ProgramExit& e) {
    return e;
  }
  return std::nullopt;
}

// The exit code with which fn ends the program, 0 when fn returns. Needs trapped exits.
template <typename Fn>
int ExitCodeOf(Fn&& fn) {
  const std::optional<ProgramExit> e = ExitOf(std::forward<Fn>(fn));
  return e ? e->code : 0;
}

}  // namespace pelmix::testing
