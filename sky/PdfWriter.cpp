#include "sky/PdfWriter.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace tarvek {

namespace {

// Where the module is looked for: beside the running program, at the path
// fixed when it was built; empty where the program's own path is not known.
std::string WriterPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / TARVEK_PDF_MODULE_FROM_BIN).lexically_normal().string();
}

// The module, loaded once for the process and kept: cairo and Pango keep
// caches of fonts that are not made to be unloaded.
struct LoadedWriter {
  PdfRenderer render = nullptr;
  std::string why;
};

const LoadedWriter& Writer() {
  static const LoadedWriter writer = [] {
    LoadedWriter loaded;
    const std::string path = WriterPath();
    if (path.empty()) {
      loaded.why = "cannot find the program's own folder, beside which the PDF writer lies (/proc is not there)";
      return loaded;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = dlerror();
      loaded.why = "cannot load the PDF writer " + path + ": " + (error != nullptr ? error : "unknown error");
      return loaded;
    }
    void* entry = dlsym(module, kPdfRendererName);
    if (entry == nullptr) {
      loaded.why = "the PDF writer " + path + " is not of this version of Tarvek (it has no " + kPdfRendererName + ")";
      return loaded;
    }
    std::memcpy(&loaded.render, &entry, sizeof loaded.render);
    return loaded;
  }();
  return writer;
}

}  // namespace

PdfResult RenderPdf(const PrintedDocument& document) {
  PdfResult result;
  const LoadedWriter& writer = Writer();
  if (writer.render == nullptr) {
    result.why = writer.why;
    return result;
  }
  result.made = writer.render(&document, &result.pdf, &result.why);
  if (!result.made && result.why.empty()) result.why = "cannot make the PDF";
  return result;
}

}  // namespace tarvek
