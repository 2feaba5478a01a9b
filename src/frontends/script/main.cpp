/*
 * Runs RunPelmix under the script front end and returns its exit code.
 */
#include "frontends/script/script.h"
#include "launcher/pelmix.h"

int main(int argc, char** argv) {
  return pelmix::script::RunScriptProgram(argc, argv, &pelmix::RunPelmix);
}
