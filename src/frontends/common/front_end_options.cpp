/*
 * Sorts a command line into known options and remaining arguments, and reports failures on
 * standard error or by ending the program. SplitFrontEndArguments fills a FrontEndArguments in one
 * pass, and Find then looks values up in it. Repeated options are all kept, so the choice between
 * them falls to Find.
 */
#include "frontends/common/front_end_options.h"

#include <cstdio>
#include <exception>
#include <new>

#include "text/exit.h"
#include "text/utf8.h"

namespace pelmix {

const std::string* FrontEndArguments::Find(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

bool SplitFrontEndArguments(int argc, const char* const* argv,
                            std::span<const FrontEndOption> known, FrontEndArguments& out,
                            std::string& error) {
  out = FrontEndArguments{};
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The short forms that every program's users try first.
    if (!optionsEnded && arg == "-h") arg = "--help";
    if (!optionsEnded && arg == "-V") arg = "--version";
    if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
      // Keeps argv's own pointer, so argv must outlive out. A lone "-" and "-x" land here too.
      out.rest.push_back(argv[i]);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // In "--scale=3" the "=" is at 7, so the name is the 5 bytes from 2.
    const std::size_t equals = arg.find('=');
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    const FrontEndOption* option = nullptr;
    for (const FrontEndOption& o : known) {
      if (o.name == name) option = &o;
    }
    if (option == nullptr) {
      error = "unknown option --" + std::string(name);
      return false;
    }
    FrontEndArguments::Given given{std::string(name), ""};
    if (equals != std::string_view::npos) {
      if (!option->takesValue) {
        error = "option --" + given.name + " takes no value";
        return false;
      }
      given.value = std::string(arg.substr(equals + 1));
    } else if (option->takesValue) {
      if (i + 1 >= argc) {
        error = "option --" + given.name + " needs a value";
        return false;
      }
      // Taken as it stands, even "--" or another option's name; the increment keeps the loop from
      // reading it again.
      given.value = argv[++i];
    }
    out.options.push_back(std::move(given));
  }
  return true;
}

void PrintMessage(std::string_view program, std::string_view message) {
  const std::string line = std::string(program) + ": " + PrintableUtf8(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void EndByException(std::string_view program) {
  const std::string prefix = std::string(program) + ": internal error";
  try {
    // Rethrown to sort it by type; with no exception being handled this would call std::terminate.
    // bad_alloc must be caught before its base std::exception, which would take it.
    throw;
  } catch (const std::bad_alloc&) {
    HeapError();
  } catch (const std::exception& e) {
    ExitProgram(1, prefix + ": " + PrintableUtf8(e.what()));
  } catch (...) {
    ExitProgram(1, prefix);
  }
}

}  // namespace pelmix
