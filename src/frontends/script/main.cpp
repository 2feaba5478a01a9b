#include "frontends/script/script.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"

int main(int argc, char** argv) {
  // A script's run names nothing that the command line passed over: its output is the dumps.
  return pelmix::script::RunScriptProgram(
      argc, argv, {&pelmix::PrepareStartDirectory, nullptr, &pelmix::RunPelmix});
}
