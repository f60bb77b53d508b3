// The demo's GPU programs, written once and given to the context in its own GLSL: 1.50 from OpenGL 3 on,
// else 1.20.
#pragma once

#include <omrin/omrin.h>

/// What a lit program adds to the plain one.
enum class Lighting {
    plain,     ///< Sun, sky and a highlight, on a texture or a colour.
    instanced, ///< The same, on each instance: its position, turn, scale and colour come from its streams.
    shadowed,  ///< The same, darkened where the sun's depth map says that something stands in its way.
};

/// Where the texture coordinate v = 0 lies on a texture, which holds its image top row first.
enum class TexCoords {
    rows,       ///< On its first row, as the demo paints its own textures.
    model_file, ///< On its last, the bottom of the image file, as 3DS and OBJ files have it.
};

/// A program that lights its vertices with the sun. Its uniforms: "sun" (the direction towards it),
/// "eye" (the camera's place), "tint" (the base colour), "textured" (1 to multiply by "tex0"),
/// "uv_scale" and, shadowed, "shadow_map" on texture unit 1. They are all given here but "eye", which
/// changes with every frame. Null, having said why on the standard error, when it does not build.
omrin::GpuProgram* make_lit_program(omrin::Renderer* renderer, Lighting lighting, const omrin::vec4& tint,
                                    bool textured, TexCoords texcoords = TexCoords::rows);

/// Vertex colours times "tint", with points two pixels wide for each unit of a position's w: for the
/// particles, the grid and the graph.
omrin::GpuProgram* make_color_program(omrin::Renderer* renderer, const omrin::vec4& tint);

/// Glyphs from a page on texture unit 0: its red channel is how much of the vertex colour covers a pixel.
omrin::GpuProgram* make_text_program(omrin::Renderer* renderer);

/// The texture unit that the shadowed program reads the depth map from, and the map's width and height.
constexpr int shadow_unit = 1;
constexpr int shadow_map_size = 1024;

/// The direction towards the sun, in the world. The sky is painted with it too.
omrin::vec3 sun_direction();
