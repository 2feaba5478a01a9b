// pelmix: the launcher in a UTF-8 terminal.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "frontends/terminal/terminal_frontend.h"
#include "launcher/pelmix.h"
#include "text/exit.h"

int main(int argc, char** argv) {
  static pelmix::Machine machine;  // large (the graphics planes): not on the stack
  pelmix::ConsoleStartup(machine);
  pelmix::TerminalFrontEnd frontEnd;
  std::string error;
  if (!frontEnd.Start(error)) {
    std::fprintf(stderr, "pelmix: %s\n", error.c_str());
    return 1;
  }
  pelmix::SetExitHook(pelmix::RestoreTerminal);
  machine.frontEnd = &frontEnd;
  const int code = pelmix::RunPelmix(machine, argc - 1, argv + 1);
  machine.frontEnd = nullptr;
  frontEnd.Stop();
  return code;
}
