// A test of code that works on files: a fresh temporary current directory, run-time exits
// trapped, and whatever fault the test injected into the file services removed after it.
#pragma once

#include "dos/fault.h"
#include "support/exits.h"
#include "support/temp_dir.h"

namespace pelmix::testing {

class FileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    TrapExits(true);
  }
  void TearDown() override {
    dos::SetFaultInjection(nullptr);
    TrapExits(false);
    TempDirTest::TearDown();
  }
};

}  // namespace pelmix::testing
