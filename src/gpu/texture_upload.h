#pragma once

namespace omrin {

class Renderer;
class TextureData;

/// Has the renderer create the GL texture that suits the record's type. False for null and for other types.
bool upload_texture(Renderer* renderer, TextureData* texture, int unit);

} // namespace omrin
