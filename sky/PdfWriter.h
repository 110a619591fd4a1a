// A printed document drawn as PDF by the writer module (sky/pdf/), which
// links cairo and Pango and is loaded on the first call only: nothing else
// of the program loads those libraries.
#pragma once

#include <string>

#include "sky/PrintedPage.h"

namespace tarvek {

struct PdfResult {
  bool made = false;
  std::string pdf;
  std::string why;  // where it was not made
};

PdfResult RenderPdf(const PrintedDocument& document);

}  // namespace tarvek
