/*
 * Compiles ImageCodec's defaulted constructor and destructor here, out of line.
 */
#include <omrin/gpu/image_codec.h>

namespace omrin {

ImageCodec::ImageCodec() = default;

ImageCodec::~ImageCodec() = default;

} // namespace omrin
