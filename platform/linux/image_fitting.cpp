// Covers through gdk-pixbuf's loaders, chosen by the type the bytes were recognised as (so no
// SVG or other loader ever sees a player's file).
#include "platform/image_fitting.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

#include "platform/glib/owned.hpp"

namespace platform {
namespace {

// Decodes a picture held in memory, shrinking it while it loads, and returns either the original
// bytes or a re-encoded smaller copy. fit_image checks the type against this list and feeds a
// GdkPixbufLoader, which calls on_size_prepared once the header has given the dimensions. The two
// share a Declared on fit_image's stack: the callback writes the size and the too-large verdict
// there, and fit_image reads them after closing the loader to pick the error or the result.
constexpr std::string_view allowed_types[] = {"image/png", "image/jpeg", "image/gif", "image/webp"};

struct Declared {
  const ImageBounds* bounds;
  int width = 0;
  int height = 0;
  bool too_large = false;
};

// Called once the header is read and before the pixels are: a zero size makes the loader
// stop with an error, as gdk_pixbuf_get_file_info does; otherwise the loader scales as it loads.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* declared = static_cast<Declared*>(data);
  declared->width = width;
  declared->height = height;
  // Widened before multiplying: 50000 × 50000 is 2.5 billion, too much for a 32-bit int. Negative
  // sides count as 0, as the cast would turn them into huge numbers.
  const auto pixels = static_cast<unsigned long long>(std::max(width, 0)) * static_cast<unsigned long long>(std::max(height, 0));
  if (width <= 0 || height <= 0 || pixels > declared->bounds->max_pixels) {
    // Stays false for a zero or negative side, so that case ends in the decoder's own error, not
    // the pixel-limit message.
    declared->too_large = pixels > declared->bounds->max_pixels;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const int longer = std::max(width, height);
  const int side = declared->bounds->max_side;
  if (longer <= side) return;
  // With max_side 512, 2000 × 1000 gives 0.256 and loads as 512 × 256. A 4000 × 2 strip would
  // round to a height of 0, which stops the loader, hence the minimum of 1.
  const double scale = static_cast<double>(side) / longer;
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * scale))),
                             std::max(1, static_cast<int>(std::lround(height * scale))));
}

}  // namespace

Result<FittedImage> fit_image(std::string_view bytes, std::string_view type, const ImageBounds& bounds) {
  if (std::ranges::find(allowed_types, type) == std::end(allowed_types)) {
    return fail("it is not a PNG, JPEG, GIF or WebP image");
  }
  const std::string type_text(type);
  glib::ErrorPtr error;
  glib::Object<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_mime_type(type_text.c_str(), glib::out(error)));
  if (!loader) return fail(glib::message_or(error, "no decoder for it") + " (" + type_text + ")");
  Declared declared{.bounds = &bounds};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &declared);
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                               bytes.size(), glib::out(error));
  glib::ErrorPtr close_error;
  // Closed even when the write failed, since a loader has to be closed before its last reference
  // goes. It gets its own error because the first may already be set.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), glib::out(close_error));
  // Comes before the two checks below: refusing the size makes decoding fail too, and this message
  // tells the real reason.
  if (declared.too_large) {
    return fail("it is " + std::to_string(declared.width) + " × " + std::to_string(declared.height) +
                " pixels, more than " + std::to_string(bounds.max_pixels));
  }
  if (!written) return fail("cannot decode it: " + glib::message_or(error, "unknown error"));
  if (!closed) return fail("cannot decode it: " + glib::message_or(close_error, "unknown error"));
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return fail("cannot decode it: no picture in it");
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  // Nothing was scaled, so the input goes back untouched, with no second lossy encoding.
  if (width == declared.width && height == declared.height) {
    return FittedImage{.bytes = std::string(bytes), .type = type_text, .width = width, .height = height};
  }
  // JPEG has no alpha channel, so only opaque pictures become JPEG. The type can therefore change:
  // a shrunken opaque WebP comes back as image/jpeg.
  const bool png = gdk_pixbuf_get_has_alpha(pixbuf);
  glib::String buffer;
  gsize size = 0;
  char* saved = nullptr;
  const bool encoded = png ? gdk_pixbuf_save_to_buffer(pixbuf, &saved, &size, "png", glib::out(error), nullptr)
                           : gdk_pixbuf_save_to_buffer(pixbuf, &saved, &size, "jpeg", glib::out(error), "quality",
                                                       "90", nullptr);
  buffer.reset(saved);
  if (!encoded) return fail("cannot encode it scaled: " + glib::message_or(error, "unknown error"));
  return FittedImage{.bytes = std::string(buffer.get(), size),
                     .type = png ? "image/png" : "image/jpeg",
                     .width = width,
                     .height = height};
}

}  // namespace platform
