// The front end for a UTF-8 terminal with mouse reporting: shows the machine's text screen at the
// terminal's top left (from row 2 in a terminal of 24 rows) and feeds it the terminal's keys and
// mouse reports.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/terminal/decoder.h"
#include "frontends/terminal/renderer.h"
#include "frontends/terminal/tty.h"

namespace pelmix {

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes the terminal over; false, with a one-line reason, when there is none.
  bool Start(std::string& error);
  // Gives the terminal back (also done on every abnormal end).
  void Stop();

  void Present(Machine& machine) override;
  // Blocks in poll() until the terminal sends a key or a mouse report that means something, or
  // a lone ESC has waited long enough; redraws after a resize or a resume meanwhile.
  void WaitForInput(Machine& machine) override;

 private:
  void TakeNotices();
  // Takes the terminal's size: which screen rows it shows, for drawing and for mouse reports.
  void TakeSize(TerminalSize size);
  bool Fits() const;

  InputDecoder decoder_;
  TerminalScreen screen_;
  TerminalSize size_;
  bool showingTooSmall_ = false;
  std::string out_;
  std::vector<InputEvent> events_;
};

}  // namespace pelmix
