// The PDF writer module's one entry point (sky/PrintedPage.h): the core loads
// this module, and cairo and Pango with it, only when it writes a PDF.
// cairo's PDF surface draws the pages; Pango lays out the texts (any script,
// with the fonts fontconfig finds for it, DejaVu Sans first).
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "sky/PrintedPage.h"

namespace {

// cairo calls this from C code with the next run of bytes, so an exception must not leave it. A
// failed append becomes a status that cairo keeps on the surface, where Render finds it after
// finishing.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

void DrawText(cairo_t* cr, const tarvek::PrintedText& t) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // The absolute size is in Pango units of the surface's own unit, so no screen resolution enters:
  // a size of 10 becomes 10 * 1024 = 10240.
  pango_font_description_set_absolute_size(font, t.size * PANGO_SCALE);
  pango_font_description_set_weight(font, t.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  // The layout keeps its own copy of the description, so this one can be freed before the text is
  // laid out.
  pango_font_description_free(font);
  pango_layout_set_text(layout, t.text.c_str(), static_cast<int>(t.text.size()));
  double x = t.x;
  // With a width, x is the left edge of a box in which Pango wraps and aligns the lines; a word
  // wider than the box is broken between characters. Without one, x is the point the text is
  // aligned to.
  if (t.width > 0.0) {
    pango_layout_set_width(layout, static_cast<int>(t.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, t.align == tarvek::PrintedAlign::kCentre  ? PANGO_ALIGN_CENTER
                                       : t.align == tarvek::PrintedAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                                 : PANGO_ALIGN_LEFT);
  } else if (t.align != tarvek::PrintedAlign::kLeft) {
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    const double w = static_cast<double>(width) / PANGO_SCALE;
    // Moves the start left of the anchor by the measured width: a text 60 wide at x = 300 starts
    // at 270 when centred and at 240 when right-aligned.
    x -= t.align == tarvek::PrintedAlign::kCentre ? w / 2.0 : w;
  }
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  // The current point is the top left corner of the layout, not the baseline of its first line.
  cairo_move_to(cr, x, t.y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// Later drawing covers earlier, so the order is boxes, straight lines, paths, then texts: a gray
// box cannot hide the writing on it.
void DrawPage(cairo_t* cr, const tarvek::PrintedPageContent& page) {
  for (const tarvek::PrintedBox& b : page.boxes) {
    cairo_set_source_rgb(cr, b.gray, b.gray, b.gray);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const tarvek::PrintedLine& l : page.lines) {
    cairo_set_source_rgb(cr, l.gray, l.gray, l.gray);
    cairo_set_line_width(cr, l.width);
    cairo_move_to(cr, l.x1, l.y1);
    cairo_line_to(cr, l.x2, l.y2);
    cairo_stroke(cr);
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const tarvek::PrintedPath& p : page.paths) {
    // Guards the reads of x[0] and y[i] below: a path without points, or with coordinate lists of
    // different lengths, is left out and the rest of the page is still drawn.
    if (p.x.empty() || p.x.size() != p.y.size()) continue;
    cairo_set_source_rgb(cr, p.gray, p.gray, p.gray);
    cairo_set_line_width(cr, p.width);
    cairo_move_to(cr, p.x[0], p.y[0]);
    for (std::size_t i = 1; i < p.x.size(); ++i) cairo_line_to(cr, p.x[i], p.y[i]);
    cairo_stroke(cr);
  }
  for (const tarvek::PrintedText& t : page.texts) DrawText(cr, t);
}

bool Render(const tarvek::PrintedDocument& d, std::string& pdf, std::string& why) {
  // cairo gives back a surface in an error state rather than a null pointer, hence the status
  // test. The surface is declared before the context, so on an early exit the context is released
  // first.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(Append, &pdf, d.width, d.height), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    why = std::string("cannot make a PDF: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  // The version has to be set before anything is drawn on the surface.
  cairo_pdf_surface_restrict_to_version(surface.get(), CAIRO_PDF_VERSION_1_5);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, d.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, d.creator.c_str());
  // The file's date is the document's own, never the computer's clock.
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, d.createDate.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, d.createDate.c_str());
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  for (const tarvek::PrintedPageContent& page : d.pages) {
    DrawPage(cr.get(), page);
    cairo_show_page(cr.get());
  }
  // The context gives up its hold before the surface is finished. Finishing writes the remaining
  // parts of the PDF through Append, so the string is a whole file only after that, and only the
  // status read then covers those last writes.
  cr.reset();
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    why = std::string("cannot make the PDF: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

// Unmangled and exported, so that it can be looked up by name. None of the three pointers may be
// null. The string is cleared first because Append only adds to it; after false it may hold part
// of a PDF and must not be used.
extern "C" __attribute__((visibility("default"))) bool tarvek_render_pdf_v1(const tarvek::PrintedDocument* document,
                                                                            std::string* pdf, std::string* why) {
  try {
    pdf->clear();
    return Render(*document, *pdf, *why);
  } catch (const std::exception& e) {
    *why = std::string("cannot make the PDF: ") + e.what();
  } catch (...) {
    *why = "cannot make the PDF";
  }
  return false;
}

// A changed signature stops the build here instead of being called through a pointer of the wrong
// type.
static_assert(std::is_same_v<decltype(&tarvek_render_pdf_v1), tarvek::PdfRenderer>,
              "the entry point is of the type the core looks it up as");
