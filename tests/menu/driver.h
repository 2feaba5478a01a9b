// Drives the menu on a bare machine: a front end that, each time the system waits for input,
// runs the next step of a test (checks, then events) and fails the run when none is left.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "console/console.h"

namespace pelmix::testing {

struct InputExhausted : std::runtime_error {
  InputExhausted() : std::runtime_error("the menu waits for input that the test does not give") {}
};

class StepFrontEnd : public FrontEnd {
 public:
  using Step = std::function<void(Machine&)>;
  explicit StepFrontEnd(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void Present(Machine&) override {}
  void WaitForInput(Machine& m) override {
    if (next_ >= steps_.size()) throw InputExhausted();
    const std::size_t before = m.input.pending.size();
    steps_[next_++](m);
    if (m.input.pending.size() == before) throw InputExhausted();
  }
  std::size_t StepsRun() const { return next_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

inline void MoveTo(Machine& m, int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::kPointer;
  e.x = x;
  e.y = y;
  PostEvent(m, e);
}

inline void Button(Machine& m, int button, bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp;
  e.button = button;
  PostEvent(m, e);
}

// Presses and releases a button with the pointer at the centre of a text cell.
inline void ClickCell(Machine& m, int button, int column, int row) {
  MoveTo(m, 8 * (column - 1) + 4, 16 * (row - 1) + 8);
  Button(m, button, true);
  Button(m, button, false);
}

inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;

}  // namespace pelmix::testing
