/*
 * Keeps one process-wide hook and puts each question to it; with no hook the answer is 0.
 */
#include "dos/fault.h"

#include <memory>

#include "dos/host.h"

namespace pelmix::dos {
namespace {
FaultHook g_faultHook;
}  // namespace

int InjectedFault(FaultOp op, std::string_view hostPath) {
  return g_faultHook ? g_faultHook(op, hostPath) : 0;
}

void SetFaultInjection(FaultHook hook) { g_faultHook = std::move(hook); }

FaultHook FailCall(FaultOp op, int error, int nth, std::string pathPart, bool sticky) {
  // On the heap because the lambda captures by copy: copies of the hook then share one count.
  auto calls = std::make_shared<int>(0);
  return [=](FaultOp o, std::string_view path) {
    if (o != op) return 0;
    if (!pathPart.empty() && path.find(pathPart) == std::string_view::npos) return 0;
    int n = ++*calls;
    return (n == nth || (sticky && n > nth)) ? error : 0;
  };
}

}  // namespace pelmix::dos
