/*
 * Draws text in two ways: Win32 bitmap fonts, handed straight to the renderer, and glyph quads
 * laid out from an XML charset. For the second, texts wait in a queue, bm_update_vb turns the
 * whole queue into triangles in one mesh, and bm_render_vb draws that mesh. A frame therefore goes
 * reset, queue, update, render, once a charset and its page texture are loaded. A change to the
 * queued texts, the charset or the scale reaches the vertices only at the next update.
 */
#include <omrin/aids/font.h>

#include "aids/held_resource.h"
#include "core/checked.h"
#include "core/file.h"
#include "core/text.h"

#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/render_window.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/mesh_data.h>

#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace omrin {

/// One queued text.
struct FontTextItem {
    vec3 position;
    vec4 color{1, 1, 1, 1};
    std::string text;
};

/// The texts of one frame. Items are reused from frame to frame.
struct FontTextQueue {
    // Texts past this many are refused, so a host that does not call bm_draw_reset between frames
    // soon gets false from every draw call.
    static constexpr size_t capacity = 512;

    bool push(const vec3& position, const vec4& color, const char* text) {
        if (!text || count >= capacity) return false;
        return try_allocate([&] {
            if (items.size() <= count) items.resize(count + 1);
            FontTextItem& item = items[count];
            item.position = position;
            item.color = color;
            item.text = text;
            // Counted last: if the resize or the string copy throws, the half-filled item stays
            // outside the queue and the next push overwrites it.
            ++count;
        });
    }

    // Counts bytes, since bm_update_vb writes six vertices for each byte, spaces included. A
    // two-byte UTF-8 letter therefore counts as two.
    size_t characters() const {
        size_t total = 0;
        for (size_t i = 0; i < count; ++i) total += items[i].text.size();
        return total;
    }

    std::vector<FontTextItem> items;
    // Items from this index on are leftovers of earlier frames, kept for the memory of their
    // strings.
    size_t count = 0;
};

namespace {

constexpr size_t vertices_per_glyph = 6;
constexpr size_t capacity_step = 1000;

bool named(const tinyxml2::XMLElement* element, const char* name) {
    return std::strncmp(element->Name(), name, 64) == 0;
}

/// An integer attribute into a 16-bit field, which keeps its value when the attribute is absent or not one.
template <typename Field>
void read_attribute(const tinyxml2::XMLElement* element, const char* name, Field& field) {
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS) field = static_cast<Field>(value);
}

void read_chars(const tinyxml2::XMLElement* chars, FontCharset& charset) {
    for (auto* glyph = chars->FirstChildElement(); glyph; glyph = glyph->NextSiblingElement()) {
        if (!named(glyph, "char")) continue;
        int id = 0;
        // A glyph whose id is absent or not a number is filed under character 0.
        if (glyph->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS) id = 0;
        // bm_update_vb looks glyphs up by a single byte, so an id outside 0 to 255 could not be
        // reached by any text.
        if (id < 0 || id > 255) continue;
        // When an id comes twice, the later element overwrites just the attributes that it has.
        FontGlyph& entry = charset.glyphs[id];
        read_attribute(glyph, "x", entry.x);
        read_attribute(glyph, "y", entry.y);
        read_attribute(glyph, "width", entry.width);
        read_attribute(glyph, "height", entry.height);
        read_attribute(glyph, "page", entry.page);
        read_attribute(glyph, "xadvance", entry.xadvance);
        read_attribute(glyph, "xoffset", entry.xoffset);
        read_attribute(glyph, "yoffset", entry.yoffset);
    }
}

// Takes the sections in whatever order they come and skips names it does not know. The name of the
// root element is not looked at.
void read_descriptor(const tinyxml2::XMLElement* root, FontCharset& charset) {
    for (auto* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (named(element, "info")) {
            // A shorter list sets its leading values alone: "4,2" changes padding[0] and
            // padding[1] and leaves the other two.
            if (const char* padding = element->Attribute("padding"))
                std::sscanf(padding, "%d,%d,%d,%d", &charset.padding[0], &charset.padding[1],
                            &charset.padding[2], &charset.padding[3]);
            if (const char* spacing = element->Attribute("spacing"))
                std::sscanf(spacing, "%d,%d", &charset.spacing[0], &charset.spacing[1]);
        } else if (named(element, "common")) {
            read_attribute(element, "scaleW", charset.scale_w);
            read_attribute(element, "scaleH", charset.scale_h);
            read_attribute(element, "base", charset.base);
            read_attribute(element, "lineHeight", charset.line_height);
        } else if (named(element, "pages")) {
            // Only the first page of the first list counts.
            const tinyxml2::XMLElement* page = element->FirstChildElement();
            if (charset.page_file[0] == '\0' && page && named(page, "page"))
                copy_text(charset.page_file, page->Attribute("file"));
        } else if (named(element, "chars")) {
            read_chars(element, charset);
        }
    }
}

/// The six corners of one glyph: two triangles.
void write_glyph(Vertex* out, const FontGlyph& glyph, const FontCharset& charset, float scale, float pen_x,
                 const FontTextItem& item) {
    const float w = charset.scale_w;
    const float h = charset.scale_h;
    // Moving down means subtracting from y. With the pen at x 10, the text at y -20, offsets (2,
    // 3), a glyph of 8 by 12 and scale 2, x runs from 14 to 30 and y from -26 to -50.
    const float x0 = pen_x + float(glyph.xoffset) * scale;
    const float y0 = item.position.y - float(glyph.yoffset) * scale;
    const float x1 = x0 + float(glyph.width) * scale;
    const float y1 = y0 - float(glyph.height) * scale;
    // Texture coordinates ignore the scale. Glyph rows count down from the top of the page while t
    // counts up, hence the "1 -": on a 256 by 256 page, a glyph at (64, 0) of 32 by 64 spans s
    // 0.25 to 0.375 and t 1 down to 0.75.
    const float s0 = float(glyph.x) / w;
    const float t0 = 1 - float(glyph.y) / h;
    const float s1 = s0 + float(glyph.width) / w;
    const float t1 = 1 - (float(glyph.y) / h + float(glyph.height) / h);
    const float corners[vertices_per_glyph][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1},
                                                  {x1, y1, s1, t1}, {x0, y1, s0, t1}, {x0, y0, s0, t0}};
    // Other members of Vertex keep what the buffer already holds, so the buffer must have been
    // filled before this.
    for (size_t k = 0; k < vertices_per_glyph; ++k) {
        Vertex& vertex = out[k];
        vertex.position.x = corners[k][0];
        vertex.position.y = corners[k][1];
        vertex.position.z = item.position.z;
        vertex.color = item.color;
        vertex.uv0.x = corners[k][2];
        vertex.uv0.y = corners[k][3];
    }
}

// The font holds this reference until _cleanup or the destructor gives it back.
Mesh* new_text_mesh() {
    auto* mesh = new Mesh;
    mesh->add_ref();
    return mesh;
}

} // namespace

Font::Font()
    : font_data_(std::make_unique<FontData>()), queue_(std::make_unique<FontTextQueue>()),
      text_mesh_(new_text_mesh()) {
    set_type(NODE_TYPE_FONT);
}

// The pointer is null once _cleanup has run, so the mesh is not given back twice.
Font::~Font() {
    if (text_mesh_) text_mesh_->release(nullptr);
}

int Font::get_renderer_id() const {
    return font_data_->renderer_id;
}

FontData* Font::get_font_data() const {
    return font_data_.get();
}

bool Font::free_font_data() {
    return true;
}

void Font::set_opengl_2_3_rendering_states(bool gl2, Node* node) {
    // The text mesh is a member and not a child node, so the call on Object would not reach it.
    if (text_mesh_) text_mesh_->set_opengl_2_3_rendering_states(gl2, nullptr);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

void Font::scale_vertices_position(const vec4& scale, Node* node) {
    // This lasts until bm_update_vb next writes the positions.
    if (text_mesh_) text_mesh_->scale_vertices_position(scale, nullptr);
    Object::scale_vertices_position(scale, node);
}

bool Font::_cleanup(Renderer* renderer) {
    if (renderer) renderer->bitmap_font_win32_kill(font_data_.get());
    // Without a renderer the GL objects cannot be freed, but the page and the mesh are let go all the same.
    release_charset_texture(renderer);
    capacity_ = 0;
    if (text_mesh_) {
        MeshData* data = text_mesh_->get_mesh_data();
        // The GPU buffers go first, because releasing the mesh may destroy the data that names
        // them.
        if (renderer && data) renderer->mesh_data_gpu_free(data);
        std::exchange(text_mesh_, nullptr)->release(renderer);
    }
    charset_.reset();
    return Object::_cleanup(renderer);
}

bool Font::bitmap_font_win32_create(Renderer* renderer, RenderWindow* window, const char* face_name,
                                    int height) {
    if (!renderer || !window) return false;
    // A font made again replaces its glyphs: the old lists and GDI font would otherwise be lost.
    if (font_data_->display_list_base != 0 || font_data_->font_handle)
        renderer->bitmap_font_win32_kill(font_data_.get());
    std::memset(font_data_->face_name, 0, sizeof font_data_->face_name);
    copy_text(font_data_->face_name, face_name);
    font_data_->height = height;
    // The whole handle: a 64-bit one does not fit 32 bits.
    font_data_->device_context = window->get_dc();
    return renderer->bitmap_font_win32_create(font_data_.get());
}

bool Font::bitmap_font_win32_render(Renderer* renderer, RenderWindow* window, int x, int y, float r, float g,
                                    float b, float a, const char* text, size_t length) {
    // The window only has to be non-null here: drawing uses the device context stored when the
    // font was created.
    if (!renderer || !window) return false;
    // The renderer takes an int, so a longer length is clamped to 2147483647 instead of wrapping
    // to a negative number.
    const int bytes = length > size_t(INT32_MAX) ? INT32_MAX : static_cast<int>(length);
    return renderer->bitmap_font_win32_render(font_data_.get(), x, y, r, g, b, a, text, bytes);
}

bool Font::bitmap_font_win32_renderf(Renderer* renderer, RenderWindow* window, int x, int y, float r, float g,
                                     float b, float a, const char* format, ...) {
    char text[4096] = {};
    OMRIN_FORMAT_ARGUMENTS(text, format);
    return bitmap_font_win32_render(renderer, window, x, y, r, g, b, a, text, std::strlen(text));
}

bool Font::set_viewport_info(int x, int y, int width, int height) {
    font_data_->viewport_x = x;
    font_data_->viewport_y = y;
    font_data_->viewport_width = width;
    font_data_->viewport_height = height;
    return true;
}

bool Font::bm_load_charset(const char* file) {
    if (!file) return false;
    std::optional<std::vector<u8>> bytes = read_file(file);
    // The XML parser reads up to a terminating zero, which the file's bytes do not bring along.
    if (!bytes || !try_allocate([&] { bytes->push_back(0); })) return false;
    return bm_load_charset_from_memory(reinterpret_cast<const char*>(bytes->data()));
}

bool Font::bm_load_charset_from_memory(const char* xml) {
    if (!xml) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xml) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root) return false;
    std::unique_ptr<FontCharset> charset;
    if (!try_allocate([&] { charset = std::make_unique<FontCharset>(); })) return false;
    // Fills a fresh charset and swaps it in at the end, so a failed load keeps the old one and no
    // glyph of an earlier font mixes with the new.
    read_descriptor(root, *charset);
    charset_ = std::move(charset);
    return true;
}

// The pointer holds until the next successful load or _cleanup, both of which destroy the charset.
const FontCharset* Font::bm_get_charset() const {
    return charset_.get();
}

const char* Font::bm_get_charset_image_filename() const {
    return charset_ ? charset_->page_file : "";
}

void Font::release_charset_texture(Renderer* renderer) {
    release_held(TextureMgr::get(), charset_texture_, renderer);
}

namespace {

/// Holds, sets up and uploads a page image that the texture manager made.
bool take_page(Renderer* renderer, Texture* texture, bool gpu_compression, Texture*& held) {
    if (!texture) return false;
    // The font's own reference, taken before anything else is done with the texture;
    // release_charset_texture is its counterpart.
    texture->add_ref();
    held = texture;
    // Compression and mipmaps are settings on the texture, so they are made before the upload that
    // is to use them.
    texture->set_gpu_compression_state(gpu_compression);
    texture->gen_mipmaps(true);
    TextureMgr::get().upload_to_renderer(renderer, texture, 0);
    return true;
}

} // namespace

bool Font::bm_load_charset_texture_v2(Renderer* renderer, const char* file, PIXEL_FORMAT format,
                                      bool gpu_compression) {
    if (!file) return false;
    // The old page is given up before the new one is read, so a failed load does not bring it
    // back.
    release_charset_texture(renderer);
    return take_page(renderer, TextureMgr::get().create_texture_2d_from_file(file, false, format),
                     gpu_compression, charset_texture_);
}

bool Font::bm_load_charset_texture_from_memory_v2(Renderer* renderer, unsigned char* data, size_t size,
                                                  PIXEL_FORMAT format, bool gpu_compression) {
    if (!data) return false;
    release_charset_texture(renderer);
    return take_page(renderer, TextureMgr::get().create_texture_2d_from_memory(data, size, false, format),
                     gpu_compression, charset_texture_);
}

bool Font::bm_load_charset_texture(Renderer* renderer, const char* file) {
    return bm_load_charset_texture_v2(renderer, file, PF_RGB_U8, false);
}

bool Font::bm_load_charset_texture_from_memory(Renderer* renderer, unsigned char* data, size_t size) {
    return bm_load_charset_texture_from_memory_v2(renderer, data, size, PF_RGB_U8, false);
}

bool Font::bm_release_charset_texture(Renderer* renderer) {
    release_charset_texture(renderer);
    return true;
}

Texture* Font::bm_get_charset_texture() const {
    return charset_texture_;
}

bool Font::bm_draw_text_2d(int x, int y, float r, float g, float b, float a, const char* text) {
    // Callers count y downwards while the vertices have it growing upwards: (10, 20) is queued as
    // (10, -20, 0). The 3D variant takes its position unchanged.
    return queue_->push(vec3(float(x), -float(y), 0), vec4(r, g, b, a), text);
}

bool Font::bm_draw_text_3d(float x, float y, float z, float r, float g, float b, float a, const char* text) {
    return queue_->push(vec3(x, y, z), vec4(r, g, b, a), text);
}

bool Font::bm_draw_text_2df(int x, int y, float r, float g, float b, float a, const char* format, ...) {
    // Room for 511 bytes and the terminator; longer texts have to go through bm_draw_text_2d.
    char text[512] = {};
    OMRIN_FORMAT_ARGUMENTS(text, format);
    return bm_draw_text_2d(x, y, r, g, b, a, text);
}

bool Font::bm_draw_text_3df(float x, float y, float z, float r, float g, float b, float a, const char* format,
                            ...) {
    char text[512] = {};
    OMRIN_FORMAT_ARGUMENTS(text, format);
    return bm_draw_text_3d(x, y, z, r, g, b, a, text);
}

void Font::bm_draw_reset() {
    // The vertices stay in the mesh, but bm_render_vb draws nothing while the count is 0.
    queue_->count = 0;
}

size_t Font::bm_get_num_queued_texts() const {
    return queue_->count;
}

void Font::bm_set_scale(float scale) {
    // One scale serves the whole queue: it is read at the update, not when a text is queued.
    scale_ = scale;
}

// Makes room for at least this many characters. The buffer grows but does not shrink, and growing
// throws away the old vertices.
bool Font::bm_alloc_vb(Renderer* renderer, size_t characters) {
    // A buffer that is large enough will do even without a renderer, charset or page; those matter
    // only when it has to grow.
    if (characters <= capacity_) return true;
    if (!renderer || !charset_ || !charset_texture_) return false;
    // Spare room avoids a new buffer for each slightly longer frame: 300 characters give 1000, and
    // 1500 give 2500, which is 15000 vertices.
    const size_t capacity = characters > capacity_step ? characters + capacity_step : capacity_step;
    if (text_mesh_) {
        if (MeshData* data = text_mesh_->get_mesh_data()) renderer->mesh_data_gpu_free(data);
        text_mesh_->free_mesh_data();
    } else {
        // _cleanup has let the mesh go, so a font that is used again gets a new one here.
        text_mesh_ = new_text_mesh();
    }
    // Zero until the new vertices exist, so that after a failure below the next call tries again
    // instead of trusting a buffer that is gone.
    capacity_ = 0;
    MeshDataVertexAttribsAllocParams params = text_mesh_->get_vertex_alloc_params();
    // One interleaved array, because bm_update_vb writes whole Vertex records through a single
    // pointer.
    params.separate_arrays = false;
    params.set_num_vertices(capacity * vertices_per_glyph);
    if (!text_mesh_->set_vertex_alloc_params(params) || !text_mesh_->alloc_vertex_data()) return false;
    MeshData* data = text_mesh_->get_mesh_data();
    if (!data) return false;
    data->set_use_generic_vertex_attribs_state(get_use_generic_vertex_attribs_state());
    capacity_ = capacity;
    renderer->mesh_data_render_prepare(data);
    renderer->mesh_data_render_finish(data);
    return true;
}

// In characters, not vertices: each stands for six vertices.
size_t Font::bm_get_vb_capacity() const {
    return capacity_;
}

bool Font::bm_update_vb(Renderer* renderer, bool map_buffer) {
    if (!renderer) return false;
    // The mesh keeps its old vertices and draw range here, which does no harm, as bm_render_vb
    // also stops at an empty queue.
    if (queue_->count == 0) return true;
    const size_t characters = queue_->characters();
    // Without room for every byte, nothing is written: the glyphs are not read without a charset either.
    if (!bm_alloc_vb(renderer, characters) || characters > capacity_ || !charset_ || !text_mesh_)
        return false;
    MeshData* data = text_mesh_->get_mesh_data();
    // Guards the writes below: with any other element size, stepping by Vertex would land in the
    // wrong places.
    if (!data || data->get_vertex_elt_size() != int(sizeof(Vertex))) return false;
    Vertex* out = map_buffer ? static_cast<Vertex*>(renderer->vertex_buffer_map(data->gpu.vertices.id))
                             : static_cast<Vertex*>(data->get_vertex_ptr());
    if (!out) return false;
    if (map_buffer) {
        // What the CPU copy holds goes first: write-only memory keeps nothing of its own.
        std::memcpy(out, data->get_vertex_ptr(), characters * vertices_per_glyph * sizeof(Vertex));
    }
    // Limits drawing to this frame's glyphs: three characters give 0 to 18, and whatever longer
    // frames left behind is not drawn.
    data->draw_start = 0;
    data->draw_end = characters * vertices_per_glyph;
    for (size_t i = 0; i < queue_->count; ++i) {
        const FontTextItem& item = queue_->items[i];
        float pen_x = item.position.x;
        for (const char byte : item.text) {
            // Plain char may be signed, and byte 0xE9 would then index the table at -23.
            const auto c = static_cast<unsigned char>(byte);
            const FontGlyph& glyph = charset_->glyphs[c];
            write_glyph(out, glyph, *charset_, scale_, pen_x, item);
            out += vertices_per_glyph;
            // Each byte moves the pen along the same line, a line break too. With an xadvance of
            // 8, a spacing of 2 and a scale of 1.5, a space moves it by 12 + 3 = 15 and another
            // character by 12.
            pen_x += float(glyph.xadvance) * scale_;
            if (c == ' ') pen_x += float(charset_->spacing[0]) * scale_;
        }
    }
    if (map_buffer) {
        // OpenGL does not draw from a buffer that is still mapped this way, so this must come
        // before bm_render_vb.
        renderer->vertex_buffer_unmap();
    } else {
        data->mark_dirty(VERTEX_ATTRIB_TYPE_POSITION);
        data->mark_dirty(VERTEX_ATTRIB_TYPE_UV0);
    }
    return true;
}

void Font::bm_render_vb(Renderer* renderer) {
    if (queue_->count == 0 || !renderer || !text_mesh_) return;
    // Copied at every draw, so moving the font moves its text without another update.
    text_mesh_->set_transform(get_transform());
    text_mesh_->render(renderer, nullptr);
}

bool Font::bm_free_vb(Renderer* renderer) {
    // With the capacity at 0, the next update that has characters to write goes through
    // bm_alloc_vb and builds the buffer anew.
    capacity_ = 0;
    if (renderer && text_mesh_) {
        if (MeshData* data = text_mesh_->get_mesh_data()) renderer->mesh_data_gpu_free(data);
    }
    return true;
}

Mesh* Font::bm_get_text_mesh() const {
    return text_mesh_;
}

void Font::set_ftgl_data(void* data) {
    // Just the pointer is kept; neither _cleanup nor the destructor frees what it points to.
    ftgl_data_ = data;
}

void* Font::get_ftgl_data() const {
    return ftgl_data_;
}

} // namespace omrin
