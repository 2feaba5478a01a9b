#include "catalogue/catalogue.h"
#include "dos/dos.h"

namespace pelmix {
namespace {

constexpr std::string_view kOutputBatch = "jw_pro.bat";
constexpr std::string_view kInterchangeFile = "jwc_temp.txt";

}  // namespace

LongText ChosenBatchPath(const Catalogue& catalogue, int choice) {
  if (choice <= 0 || choice > catalogue.count) return {};
  return catalogue.directory + FileName(catalogue.Entry(choice));
}

bool WriteOutputBatch(const Catalogue& catalogue, int choice, const LaunchOptions& options) {
  const LongText source = ChosenBatchPath(catalogue, choice);
  if (source.empty()) return false;

  dos::TextFile in;
  bool opened = dos::OpenRead(in, source);
  // The new jw_pro.bat takes the old one's place only when it is closed, so choosing
  // jw_pro.bat itself (it lies in the listed directory and is a menu batch as well) copies
  // its old lines.
  dos::TextFile out;
  bool created = dos::Create(out, kOutputBatch);
  if (opened && created) {
    if (options.writeHeader) {
      std::string_view dir = catalogue.directory.view();
      std::string_view d = dir.substr(0, dir.empty() ? 0 : dir.size() - 1);
      if (!options.dosIsVersion3) dos::Write(out, "\x40");
      dos::WriteLine(out, "echo off");
      dos::Write(out, "set path=");
      dos::Write(out, d);
      dos::WriteLine(out, ";%PATH%");
      dos::Write(out, "set awkpath=");
      dos::Write(out, d);
      dos::WriteLine(out, ";%awkpath%");
    }
    while (!dos::Eof(in)) dos::WriteLine(out, dos::ReadLine(in));
  }
  if (opened) dos::Close(in);
  if (created) dos::Close(out);
  return opened && created;
}

void WriteInterchangeFile() {
  dos::PathParts parts = dos::SplitPath(kOutputBatch);
  LongText record = "h/" + parts.name + parts.ext;
  dos::TextFile f;
  if (dos::Create(f, kInterchangeFile)) {
    dos::WriteLine(f, record);
    dos::Close(f);
  }
}

}  // namespace pelmix
