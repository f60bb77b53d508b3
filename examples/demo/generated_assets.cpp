#include "generated_assets.h"

#include "shaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr float pi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A repeatable grain: a few sines at odd angles, between -1 and 1.
float grain(float u, float v) {
    return (std::sin(u * 91.7f + v * 23.1f) * std::sin(u * 17.3f - v * 67.9f) +
            std::sin(u * 41.1f + v * 131.3f) * 0.5f) /
           1.5f;
}

// A texture of the manager's whose pixels `paint` gives, from (u, v) in 0 to 1, the first row at v = 0.
omrin::Texture* painted_texture(size_t size, const std::function<Rgb(float, float)>& paint) {
    omrin::Texture* texture = omrin::TextureMgr::get().create_texture_2d(size, size, omrin::PF_RGB_U8, true);
    omrin::u8* pixels = texture ? texture->get_pixmap_u8_ptr() : nullptr;
    if (!pixels) return texture;
    for (size_t y = 0; y < size; ++y) {
        for (size_t x = 0; x < size; ++x) {
            const Rgb color = paint((x + 0.5f) / size, (y + 0.5f) / size);
            omrin::u8* pixel = pixels + 3 * (y * size + x);
            pixel[0] = static_cast<omrin::u8>(std::clamp(color.r, 0.0f, 1.0f) * 255);
            pixel[1] = static_cast<omrin::u8>(std::clamp(color.g, 0.0f, 1.0f) * 255);
            pixel[2] = static_cast<omrin::u8>(std::clamp(color.b, 0.0f, 1.0f) * 255);
        }
    }
    return texture;
}

omrin::Texture* uploaded(omrin::Renderer* renderer, omrin::Texture* texture) {
    if (!texture || !texture->get_pixmap_u8_ptr()) return nullptr;
    texture->set_addressing_mode(nullptr, omrin::SAMPLER_ADDRESSING_REPEAT);
    texture->set_filtering_mode(nullptr, omrin::SAMPLER_FILTERING_TRILINEAR);
    if (!omrin::TextureMgr::get().upload_to_renderer(renderer, texture, 0)) return nullptr;
    return texture;
}

bool written(omrin::Texture* texture, const std::string& file) {
    omrin::TextureMgr& textures = omrin::TextureMgr::get();
    const bool done = texture && textures.write_texture_2d_to_file(texture, file.c_str());
    if (texture) textures.release_texture(nullptr, texture);
    if (!done) std::fprintf(stderr, "demo: %s could not be written\n", file.c_str());
    return done;
}

// Two by two stone tiles, each a little different, with a bevelled joint around it.
Rgb paint_tiles(float u, float v) {
    const int tile = static_cast<int>(u * 2) + 2 * static_cast<int>(v * 2);
    const float fu = std::fmod(u * 2, 1.0f), fv = std::fmod(v * 2, 1.0f);
    const float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    const Rgb stones[4] = {
        {0.78f, 0.74f, 0.66f}, {0.66f, 0.62f, 0.56f}, {0.70f, 0.67f, 0.60f}, {0.82f, 0.78f, 0.70f}};
    const float speckle = 0.06f * grain(u * 3, v * 3);
    const Rgb stone{stones[tile].r + speckle, stones[tile].g + speckle, stones[tile].b + speckle};
    return mix(Rgb{0.35f, 0.33f, 0.30f}, stone, smoothstep(0.01f, 0.04f, edge));
}

// Light diagonal bands over a little grain.
Rgb paint_bands(float u, float v) {
    const float band = 0.5f + 0.5f * std::sin((u + v) * 2 * pi * 4);
    const float shade = 0.75f + 0.2f * smoothstep(0.3f, 0.7f, band) + 0.05f * grain(u, v);
    return Rgb{shade, shade, shade};
}

// The vase's glaze: a deep blue with a wave and a line around the belly, on terracotta at the foot.
Rgb paint_glaze(float u, float v) {
    const Rgb blue{0.12f, 0.22f, 0.52f};
    const Rgb cream{0.92f, 0.86f, 0.72f};
    const Rgb clay{0.70f, 0.36f, 0.22f};
    const float wave = 0.5f + 0.08f * std::sin(u * 2 * pi * 8);
    const float line =
        smoothstep(0.02f, 0.0f, std::abs(v - wave)) + smoothstep(0.012f, 0.0f, std::abs(v - 0.7f));
    const Rgb color = v < 0.15f ? clay : mix(blue, cream, std::min(line, 1.0f));
    const float speckle = 0.04f * grain(u, v);
    return Rgb{color.r + speckle, color.g + speckle, color.b + speckle};
}

// The colour of the sky looking along a unit direction of the world.
Rgb sky_color(float x, float y, float z) {
    const Rgb zenith{0.22f, 0.42f, 0.78f};
    const Rgb horizon{0.80f, 0.84f, 0.88f};
    const Rgb below{0.52f, 0.52f, 0.50f};
    Rgb color =
        y >= 0 ? mix(horizon, zenith, std::pow(y, 0.6f)) : mix(horizon, below, smoothstep(0, 0.2f, -y));
    // Thin bands of cloud above the horizon, drifting with the direction around it.
    const float around = std::atan2(z, x);
    const float cloud =
        smoothstep(0.35f, 1,
                   std::sin(around * 5 + std::sin(around * 3) * 2) * std::sin(y * 20 + around * 2)) *
        smoothstep(0.02f, 0.1f, y) * (1 - smoothstep(0.3f, 0.6f, y));
    color = mix(color, Rgb{0.96f, 0.96f, 0.97f}, 0.6f * cloud);
    // The sun, and the glow around it.
    const omrin::vec3 sun = sun_direction();
    const float facing = std::max(0.0f, x * sun.x + y * sun.y + z * sun.z);
    const float glow = 0.35f * std::pow(facing, 24.0f) + smoothstep(0.9990f, 0.9995f, facing);
    return mix(color, Rgb{1.0f, 0.97f, 0.88f}, std::min(glow, 1.0f));
}

// The direction through texel (s, t), each from -1 to 1, of a cube-map face, its first row at t = -1.
void face_direction(int face, float s, float t, float* x, float* y, float* z) {
    const float directions[6][3] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t},
                                    {s, -1, -t}, {s, -t, 1},  {-s, -t, -1}};
    const float* d = directions[face];
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    *x = d[0] / length;
    *y = d[1] / length;
    *z = d[2] / length;
}

// The vase's radius at height t, from 0 at its foot to 1 at its lip: a round belly and a flared neck.
float vase_radius(float t) {
    return 0.28f + 0.5f * std::exp(-std::pow((t - 0.35f) / 0.25f, 2.0f)) + 0.12f * smoothstep(0.8f, 1, t);
}

} // namespace

omrin::Texture* make_tile_texture(omrin::Renderer* renderer) {
    return uploaded(renderer, painted_texture(256, paint_tiles));
}

omrin::Texture* make_band_texture(omrin::Renderer* renderer) {
    return uploaded(renderer, painted_texture(128, paint_bands));
}

bool write_sky_faces(const std::string& folder, std::string files[6]) {
    constexpr size_t size = 256;
    for (int face = 0; face < 6; ++face) {
        files[face] = folder + "sky" + std::to_string(face) + ".jpg";
        omrin::Texture* texture = painted_texture(size, [face](float u, float v) {
            float x, y, z;
            face_direction(face, 2 * u - 1, 2 * v - 1, &x, &y, &z);
            // The sky box mirrors x as it looks the cube map up.
            return sky_color(-x, y, z);
        });
        if (!written(texture, files[face])) return false;
    }
    return true;
}

std::string write_vase(const std::string& folder) {
    // Written as model files have it: the top row of the image is where v = 1, at the lip.
    omrin::Texture* glaze = painted_texture(256, [](float u, float v) { return paint_glaze(u, 1 - v); });
    if (!written(glaze, folder + "vase.jpg")) return {};

    const std::string mtl_file = folder + "vase.mtl";
    FILE* mtl = std::fopen(mtl_file.c_str(), "w");
    if (!mtl) return {};
    std::fprintf(mtl, "newmtl glaze\nKa 1 1 1\nKd 1 1 1\nKs 0.6 0.6 0.6\nNs 60\nmap_Kd vase.jpg\n");
    const bool mtl_written = std::fclose(mtl) == 0;

    const std::string obj_file = folder + "vase.obj";
    FILE* obj = std::fopen(obj_file.c_str(), "w");
    if (!obj || !mtl_written) {
        if (obj) std::fclose(obj);
        return {};
    }
    constexpr int around = 48, along = 40;
    constexpr float height = 1.9f;
    std::fprintf(obj, "# A vase turned on a lathe\nmtllib vase.mtl\nusemtl glaze\n");
    for (int j = 0; j <= along; ++j) {
        const float t = static_cast<float>(j) / along;
        const float r = vase_radius(t);
        // The profile's slope tips the normal up or down.
        const float slope = (vase_radius(t + 0.001f) - vase_radius(t - 0.001f)) / (0.002f * height);
        const float ny = -slope / std::sqrt(1 + slope * slope), nr = 1 / std::sqrt(1 + slope * slope);
        for (int i = 0; i <= around; ++i) {
            const float a = 2 * pi * i / around;
            std::fprintf(obj, "v %.4f %.4f %.4f\nvn %.4f %.4f %.4f\nvt %.4f %.4f\n", r * std::cos(a),
                         t * height, r * std::sin(a), nr * std::cos(a), ny, nr * std::sin(a),
                         static_cast<float>(i) / around, t);
        }
    }
    // The foot closes the bottom.
    std::fprintf(obj, "v 0 0 0\nvn 0 -1 0\nvt 0.5 0\n");
    const int centre = (along + 1) * (around + 1) + 1;
    const auto index = [](int i, int j) { return j * (around + 1) + i + 1; };
    for (int j = 0; j < along; ++j) {
        for (int i = 0; i < around; ++i) {
            const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            // Counter-clockwise seen from outside.
            std::fprintf(obj, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c,
                         c, b, b, b, a, a, a, d, d, d, c, c, c);
        }
    }
    for (int i = 0; i < around; ++i)
        std::fprintf(obj, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", centre, centre, centre, index(i, 0), index(i, 0),
                     index(i, 0), index(i + 1, 0), index(i + 1, 0), index(i + 1, 0));
    return std::fclose(obj) == 0 ? obj_file : std::string();
}
