#include "frontends/common/front_end_options.h"
#include "frontends/script/script.h"
#include "launcher/pelmix.h"

int main(int argc, char** argv) try {
  return pelmix::script::RunScriptProgram(argc, argv, &pelmix::RunPelmix);
} catch (...) {
  pelmix::EndByException("pelmix-script");
}
