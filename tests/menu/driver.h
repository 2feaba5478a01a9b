// Drives the menu on a bare machine: a front end that, each time the system waits for input,
// runs the next step of a test (checks, then events) and fails the run when none is left.
#pragma once

#include <deque>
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
  // A step's events are handed over the way a mouse sends them: a button that follows a
  // pointer move arrives at a later wait, after the system has read the new position.
  void WaitForInput(Machine& m) override {
    if (later_.empty()) {
      if (next_ >= steps_.size()) throw InputExhausted();
      steps_[next_++](m);
      later_.assign(m.input.pending.begin(), m.input.pending.end());
      m.input.pending.clear();
      if (later_.empty()) throw InputExhausted();
    }
    bool moved = false;
    while (!later_.empty()) {
      const InputEvent& e = later_.front();
      const bool button =
          e.kind == InputEvent::Kind::kButtonDown || e.kind == InputEvent::Kind::kButtonUp;
      if (button && moved) break;
      if (e.kind == InputEvent::Kind::kPointer) moved = true;
      PostEvent(m, e);
      later_.pop_front();
    }
  }
  std::size_t StepsRun() const { return next_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::deque<InputEvent> later_;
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
