// Helpers shared by the calculator's tests: a front end that records what the screen showed
// whenever the system waited for input and then delivers the next input, and screen readers.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/screen.h"

namespace pelmix::testing {

inline InputEvent KeyEvent(std::uint8_t code, int keyCode = -1) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.code = code;
  e.keyCode = keyCode;
  return e;
}
inline InputEvent Special(int keyCode) { return KeyEvent(0, keyCode); }
inline InputEvent RightButton(bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp;
  e.button = 1;
  return e;
}

// Each time the system waits, the machine is recorded and the next batch of events arrives.
class Observer : public FrontEnd {
 public:
  explicit Observer(std::vector<std::vector<InputEvent>> batches) : batches_(std::move(batches)) {}
  void Present(Machine&) override {}
  void WaitForInput(Machine& m) override {
    if (next_ >= batches_.size()) throw std::runtime_error("the system waits for more input");
    seen.push_back(m);
    seen.back().frontEnd = nullptr;
    for (const InputEvent& e : batches_[next_]) PostEvent(m, e);
    ++next_;
  }
  bool Exhausted() const { return next_ == batches_.size(); }

  std::vector<Machine> seen;  // the machine at each wait

 private:
  std::vector<std::vector<InputEvent>> batches_;
  std::size_t next_ = 0;
};

}  // namespace pelmix::testing
