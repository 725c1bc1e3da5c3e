#pragma once
// Decoding a picture the program did not make (a player's cover) within bounds: its size is
// read from its header before any pixel is decoded, and it is decoded straight to the size
// it is drawn at.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

struct ImageBounds {
  std::size_t max_pixels;  // width × height the header may declare; more is refused undecoded
  int max_side;            // the longer side of what is handed on
};

struct FittedImage {
  std::string bytes;  // the picture as it was when it already fits, else re-encoded
  std::string type;   // its MIME type: the original's, or "image/png" / "image/jpeg"
  int width;          // what `bytes` decodes to
  int height;
};

// `bytes` of the image type `type` ("image/png", "image/jpeg", "image/gif", "image/webp";
// nothing else is decoded). Fails when the data is not such an image, when it declares more
// than bounds.max_pixels, or when it cannot be decoded. A picture larger than bounds.max_side
// comes back scaled down, its proportions kept (PNG when it has transparency, else JPEG).
Result<FittedImage> fit_image(std::string_view bytes, std::string_view type, const ImageBounds& bounds);

}  // namespace platform
