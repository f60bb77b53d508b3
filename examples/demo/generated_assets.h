// Everything the demo shows is made here, at start-up: its textures, the six faces of its sky, and a vase
// that is written out as an OBJ file with its material and texture, to be read back by the model loader.
#pragma once

#include <omrin/omrin.h>

#include <string>

/// Stone tiles with darker joints, four to a repeat. Uploaded, repeating and mipmapped; null when the
/// texture cannot be made.
omrin::Texture* make_tile_texture(omrin::Renderer* renderer);

/// Soft diagonal bands over a little grain, for the shapes. Uploaded as the tiles are.
omrin::Texture* make_band_texture(omrin::Renderer* renderer);

/// Writes the sky's faces into `folder` (which ends with a separator) as sky0.jpg to sky5.jpg, in the
/// cube map's order, and their paths into `files`. The sky is blue overhead and pale at the horizon, with
/// the sun where `sun_direction` says. False when a file cannot be written.
bool write_sky_faces(const std::string& folder, std::string files[6]);

/// Writes vase.obj, vase.mtl and vase.jpg into `folder`: a glazed vase turned on a lathe, 1.9 high, standing
/// on the origin. The path of the OBJ file, or an empty text when a file cannot be written.
std::string write_vase(const std::string& folder);
