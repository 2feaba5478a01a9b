// The system on a bare machine, driven by a test: the input events a front end posts, and a
// front end that runs the test's next step each time the system waits for input.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "console/console.h"

namespace pelmix::testing {

inline constexpr int kLeft = 0;  // mouse buttons
inline constexpr int kRight = 1;

// A key that types a byte; keyCode is the key that sends it, -1 for none in particular.
inline InputEvent Key(std::uint8_t code, int keyCode = -1) { return KeyEvent(code, keyCode); }
// A special key: it types 0, then its key code.
inline InputEvent Special(int keyCode) { return Key(0, keyCode); }
// A key going down or up, typing nothing.
inline InputEvent Hold(int keyCode, bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp;
  e.keyCode = keyCode;
  return e;
}
inline InputEvent Button(int button, bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp;
  e.button = button;
  return e;
}
// The pointer to a dot of the 640 x 400 screen.
inline InputEvent Move(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::kPointer;
  e.x = x;
  e.y = y;
  return e;
}
// The pointer to the centre of a text cell.
inline InputEvent MoveToCell(int column, int row) {
  return Move(8 * (column - 1) + 4, 16 * (row - 1) + 8);
}
inline InputEvent Stop() { return InputEvent{InputEvent::Kind::kStop}; }
// A press and a release of a button at the centre of a text cell.
inline std::vector<InputEvent> Click(int button, int column, int row) {
  return {MoveToCell(column, row), Button(button, true), Button(button, false)};
}

inline void Post(Machine& m, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) PostEvent(m, e);
}

struct InputExhausted : std::runtime_error {
  InputExhausted() : std::runtime_error("the system waits for input that the test does not give") {}
};

// Each time the system waits, the machine is kept (in seen) and the next step runs: it may check
// the machine, and posts the events that end the wait. A wait with no step left, or a step that
// posts nothing, ends the run with InputExhausted.
class ScriptedFrontEnd : public FrontEnd {
 public:
  using Step = std::function<void(Machine&)>;

  ScriptedFrontEnd() = default;
  explicit ScriptedFrontEnd(std::vector<Step> steps) : steps_(std::move(steps)) {}

  void Add(Step step) { steps_.push_back(std::move(step)); }

  void Present(Machine&) override { ++presents; }
  void WaitForInput(Machine& m) override {
    ++waits;
    if (next_ >= steps_.size()) throw InputExhausted();
    seen.push_back(m);
    seen.back().frontEnd = nullptr;
    const std::size_t before = m.input.pending.size();
    steps_[next_++](m);
    if (m.input.pending.size() == before) throw InputExhausted();
  }

  // Every step has run.
  bool Exhausted() const { return next_ == steps_.size(); }
  std::size_t StepsRun() const { return next_; }

  std::vector<Machine> seen;  // the machine at each wait, before its step
  int presents = 0;
  int waits = 0;

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// A step that posts events.
inline ScriptedFrontEnd::Step Posting(std::vector<InputEvent> events) {
  return [events = std::move(events)](Machine& m) { Post(m, events); };
}
// One step for each batch of events, posted at its wait.
inline std::vector<ScriptedFrontEnd::Step> PostingEach(
    const std::vector<std::vector<InputEvent>>& batches) {
  std::vector<ScriptedFrontEnd::Step> steps;
  for (const auto& batch : batches) steps.push_back(Posting(batch));
  return steps;
}

}  // namespace pelmix::testing
