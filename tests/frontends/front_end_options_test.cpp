// The front ends' own options, taken out before the DOS command line.
#include "frontends/common/front_end_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pelmix {
namespace {

constexpr FrontEndOption kKnown[] = {{"help"}, {"version"}, {"scale", true}, {"host", true}};

// The split of a command line, written out: "scale=3 host=a | MENU\ /B1", or "error: ...".
std::string Split(std::vector<const char*> args) {
  FrontEndArguments out;
  std::string error;
  if (!SplitFrontEndArguments(static_cast<int>(args.size()), args.data(), kKnown, out, error)) {
    return "error: " + error;
  }
  std::ostringstream s;
  for (const auto& o : out.options) s << o.name << (o.value.empty() ? "" : "=" + o.value) << " ";
  s << "|";
  for (const char* r : out.rest) s << " " << r;
  return s.str();
}

TEST(FrontEndOptions, TakenOutBeforeTheDosCommandLine) {
  struct Case {
    std::vector<const char*> args;
    const char* split;
  } cases[] = {
      {{"MENU\\", "/B1"}, "| MENU\\ /B1"},
      {{"--scale=3", "MENU\\", "--help", "/B1"}, "scale=3 help | MENU\\ /B1"},
      {{"--scale", "3", "MENU\\"}, "scale=3 | MENU\\"},  // the value as the next argument
      {{"--host=", "MENU\\"}, "host | MENU\\"},          // an empty value is a value
      {{"--host", "--scale", "x"}, "host=--scale | x"},
      {{"--help", "--", "--scale=2", "-"}, "help | --scale=2 -"},  // "--" ends them
      {{"-", "-x", "/-"}, "| - -x /-"},
      {{"-h", "MENU\\", "-V"}, "help version | MENU\\"},  // the short forms
      {{"--", "-h"}, "| -h"},
      {{"--bogus"}, "error: unknown option --bogus"},
      {{"--bogus=1"}, "error: unknown option --bogus"},
      {{"MENU\\", "--scale"}, "error: option --scale needs a value"},
      {{"--help=yes"}, "error: option --help takes no value"},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.args), c.split) << c.split;
}

TEST(FrontEndOptions, TheLastOfAnOptionWins) {
  const char* args[] = {"--scale=2", "--scale=4"};
  FrontEndArguments out;
  std::string error;
  ASSERT_TRUE(SplitFrontEndArguments(2, args, kKnown, out, error));
  ASSERT_NE(out.Find("scale"), nullptr);
  EXPECT_EQ(*out.Find("scale"), "4");
  EXPECT_FALSE(out.Has("host"));
}

}  // namespace
}  // namespace pelmix
