// Any bytes as a bitmap-font descriptor, up to the first zero byte, loaded from memory; each zero-terminated
// piece after it is a text queued for drawing. With a small page of our own, the queued texts are then
// written into the text mesh on the CPU. The renderer draws nothing.

#include "renderer/stub_renderer.h"
#include "support/image_files.h"

#include <omrin/aids/font.h>
#include <omrin/kernel/core.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/mesh_data.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace omrin;

namespace {

std::string page;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    core::start(nullptr, false);
    page = test::encode_bmp(test::eight_colors());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* chars = reinterpret_cast<const char*>(data);
    const std::string descriptor(chars, strnlen(chars, size));
    std::vector<std::string> texts;
    for (size_t at = descriptor.size() + 1; at < size && texts.size() < 8;) {
        texts.emplace_back(chars + at, strnlen(chars + at, size - at));
        at += texts.back().size() + 1;
    }

    test::StubRenderer renderer;
    Font* font = new Font;
    font->add_ref();
    const bool loaded = font->bm_load_charset_from_memory(descriptor.c_str());
    if (loaded != (font->bm_get_charset() != nullptr)) std::abort();
    std::vector<unsigned char> image(page.begin(), page.end());
    if (!font->bm_load_charset_texture_from_memory(&renderer, image.data(), image.size())) std::abort();

    size_t characters = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (font->bm_draw_text_2d(int(i) * 7 - 20, int(i) * 5, 1, 1, 1, 1, texts[i].c_str()))
            characters += texts[i].size();
    }
    // Without a charset nothing is written; with one, every byte of every text has its glyph's corners.
    const bool written = font->bm_update_vb(&renderer, false);
    if (written && characters > 0) {
        if (!loaded) std::abort();
        MeshData* mesh = font->bm_get_text_mesh()->get_mesh_data();
        const size_t bytes = mesh->draw_end * static_cast<size_t>(mesh->get_vertex_elt_size());
        if (mesh->draw_end > mesh->get_num_vertices() || mesh->draw_end == 0) std::abort();
        const auto* vertices = static_cast<const unsigned char*>(mesh->get_vertex_ptr());
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum += vertices[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    font->release(&renderer);
    return 0;
}
