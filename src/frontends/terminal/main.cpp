#include "console/console.h"
#include "launcher/pelmix.h"

int main(int argc, char** argv) {
  pelmix::Machine machine;
  return pelmix::RunPelmix(machine, argc - 1, argv + 1);
}
