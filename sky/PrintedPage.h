// A printed document as plain drawing: pages of boxes, lines and texts at
// positions in points (1/72 inch) from the page's top left corner, y down.
//
// The core lays the pages out (PrintedTable.h); the PDF writer module
// (sky/pdf/, cairo and Pango), loaded only when a PDF is written, draws them.
// This header is all the two share: plain types, std::string and the one
// entry point, so that neither throws through the other.
#pragma once

#include <string>
#include <vector>

namespace tarvek {

struct PrintedBox {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  double gray = 0.9;  // 0 black, 1 white
};

struct PrintedLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  double width = 0.5;
  double gray = 0.0;
};

// A line through points (the skyline's profile).
struct PrintedPath {
  std::vector<double> x, y;
  double width = 0.75;
  double gray = 0.0;
};

enum class PrintedAlign { kLeft, kCentre, kRight };

// A text whose top left corner (or top centre, or top right) is at x, y;
// with a width, it is broken into lines at blanks to fit it (and aligned
// within it). UTF-8.
struct PrintedText {
  double x = 0.0, y = 0.0;
  double width = 0.0;  // 0: one line, as long as it is
  double size = 9.0;   // points
  bool bold = false;
  PrintedAlign align = PrintedAlign::kLeft;
  std::string text;
};

struct PrintedPageContent {
  std::vector<PrintedBox> boxes;
  std::vector<PrintedLine> lines;
  std::vector<PrintedPath> paths;
  std::vector<PrintedText> texts;
};

struct PrintedDocument {
  double width = 595.2756, height = 841.8898;  // A4
  std::string title, creator;
  std::string createDate;  // PDF's form, "D:20260101000000Z"
  std::vector<PrintedPageContent> pages;
};

// The module's one entry point, found by this name: draws the document as
// PDF into *pdf; false, with the reason in *why, where it cannot.
using PdfRenderer = bool (*)(const PrintedDocument* document, std::string* pdf, std::string* why);
inline constexpr const char kPdfRendererName[] = "tarvek_render_pdf_v1";

}  // namespace tarvek
