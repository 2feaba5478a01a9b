#include "frontends/common/front_end_options.h"
#include "frontends/script/script.h"
#include "launcher/pelmix.h"

int main(int argc, char** argv) try {
  return pelmix::script::RunScriptProgram(argc, argv,
                                          [](pelmix::Machine& m, int count, const char* const* args,
                                             bool mouseOnly, std::string* chosen) {
                                            pelmix::RunSettings settings;
                                            settings.mouseOnly = mouseOnly;
                                            pelmix::RunOutcome outcome;
                                            const int code = pelmix::RunPelmix(m, count, args,
                                                                               settings, &outcome);
                                            *chosen = outcome.chosenHostPath;
                                            return code;
                                          });
} catch (...) {
  pelmix::EndByException("pelmix-script");
}
