/// \file
/// Text, in a system font or in a bitmap font made of a descriptor and a page image.
#pragma once

#include <omrin/renderer/font_data.h>
#include <omrin/renderer/pixel_format.h>
#include <omrin/scene/object.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace omrin {

class Mesh;
class RenderWindow;
class Texture;
struct FontTextQueue;

/// One glyph of a bitmap font, in pixels of its page image.
struct FontGlyph {
    u16 x = 0, y = 0, width = 0, height = 0;
    std::int16_t xoffset = 0, yoffset = 0; ///< From the pen to the glyph's top left corner; y grows downward.
    u16 xadvance = 0;                      ///< How far the pen moves on.
    u16 page = 0;                          ///< Stored only: every glyph is drawn from the one page image.
};

/// What a bitmap-font descriptor says. Only the page size, the first spacing value and the glyphs are used
/// for drawing; the rest is kept as read.
struct FontCharset {
    u16 line_height = 0;
    int padding[4] = {};
    int spacing[2] = {};
    u16 base = 0;
    u16 scale_w = 0;            ///< Width of the page image, in pixels.
    u16 scale_h = 0;            ///< Its height.
    FontGlyph glyphs[256] = {}; ///< By byte value.
    char page_file[1024] = {};  ///< The first page's image file, as the descriptor names it; empty before.
};

/// Draws text two ways, which do not meet:
///
/// - in a system font, turned into bitmaps by the renderer and drawn at window pixels at once
///   (`bitmap_font_win32_*`). Only where the window system has fonts (Windows): elsewhere they return false.
///   The drawing leaves blending and the depth test off, the colour white and the fixed-function projection
///   and model-view matrices at identity; it needs a context with the fixed-function pipeline.
/// - in a bitmap font: a descriptor (XML: "info", "common", "pages" and "chars") and its page image. Texts
///   are queued each frame, `bm_update_vb` turns them into one mesh of two triangles per byte, and
///   `bm_render_vb` draws that mesh with the Font's own transform, materials and program, like any mesh.
///   The glyphs' rows are counted from the top of the texture (t = 1), and a page file's top row lands at
///   the bottom of the texture: so the descriptor's row 0 is the *last* row of the page file, and a page
///   written top row first must be stored flipped upside down. The page is loaded as RGB unless a format is
///   given, and how the mesh blends is up to its material.
///
/// Release it through `Node::release` with the renderer, or its parent's, so that `_cleanup` frees the GL
/// objects. That is safe before or after the texture manager has stopped.
class OMRIN_API Font : public Object {
public:
    Font();
    ~Font() override;

    /// The renderer plug-in id that created the system font's lists; 0 before.
    int get_renderer_id() const override;
    FontData* get_font_data() const;
    bool free_font_data(); ///< Always true: the record lives as long as the Font.

    /// Passed to the text mesh too.
    void set_opengl_2_3_rendering_states(bool gl2, Node* node = nullptr) override;
    /// Scales the text mesh's vertices as well as this object's.
    void scale_vertices_position(const vec4& scale, Node* node = nullptr) override;

    /// \name System font
    /// Positions are window pixels from the top left of the viewport given to `set_viewport_info`; the text's
    /// baseline is one font height below them.
    ///@{
    /// Makes the glyphs of a bold font `height` pixels high. A null name, an empty one or more than 127
    /// characters (cut) ask for the default face. Glyphs made before are freed first. False for a null
    /// renderer or window, or when the glyphs cannot be made.
    bool bitmap_font_win32_create(Renderer* renderer, RenderWindow* window, const char* face_name,
                                  int height);
    /// `length` bytes of `text`. False for null arguments or no text.
    bool bitmap_font_win32_render(Renderer* renderer, RenderWindow* window, int x, int y, float r, float g,
                                  float b, float a, const char* text, size_t length);
    /// printf rules; the text is cut at 4095 bytes.
    bool bitmap_font_win32_renderf(Renderer* renderer, RenderWindow* window, int x, int y, float r, float g,
                                   float b, float a, const char* format, ...) OMRIN_PRINTF(10, 11);
    /// In pixels of the window. Always true.
    bool set_viewport_info(int x, int y, int width, int height);
    ///@}

    /// \name Bitmap-font descriptor and page
    ///@{
    /// Reads a descriptor file. False for a null name, an unreadable file or a descriptor that does not
    /// parse; the glyphs already loaded then stay.
    bool bm_load_charset(const char* file);
    /// The same from zero-terminated text.
    bool bm_load_charset_from_memory(const char* xml);
    /// The glyphs loaded, or null.
    const FontCharset* bm_get_charset() const;
    /// The page image named by the descriptor; empty before one is loaded.
    const char* bm_get_charset_image_filename() const;

    /// Loads the page image through the texture manager and uploads it with mipmaps on unit 0, replacing any
    /// page held. False for a null name or an image that cannot be read.
    bool bm_load_charset_texture_v2(Renderer* renderer, const char* file, PIXEL_FORMAT format,
                                    bool gpu_compression);
    /// The same from an encoded image in memory, which is not kept.
    bool bm_load_charset_texture_from_memory_v2(Renderer* renderer, unsigned char* data, size_t size,
                                                PIXEL_FORMAT format, bool gpu_compression);
    /// RGB, not compressed.
    bool bm_load_charset_texture(Renderer* renderer, const char* file);
    bool bm_load_charset_texture_from_memory(Renderer* renderer, unsigned char* data, size_t size);
    bool bm_release_charset_texture(Renderer* renderer); ///< Always true.
    Texture* bm_get_charset_texture() const;
    ///@}

    /// \name Bitmap-font text
    /// Up to 512 texts are queued until `bm_draw_reset`; beyond that, or for a null text, queueing returns
    /// false. Bytes index the glyphs; there is no line break.
    ///@{
    /// At window pixel (x, y), rows downward: queued at (x, -y, 0) in the mesh, where y grows upward.
    bool bm_draw_text_2d(int x, int y, float r, float g, float b, float a, const char* text);
    bool bm_draw_text_3d(float x, float y, float z, float r, float g, float b, float a, const char* text);
    /// printf rules; the text is cut at 511 bytes.
    bool bm_draw_text_2df(int x, int y, float r, float g, float b, float a, const char* format, ...)
        OMRIN_PRINTF(8, 9);
    bool bm_draw_text_3df(float x, float y, float z, float r, float g, float b, float a, const char* format,
                          ...) OMRIN_PRINTF(9, 10);
    void bm_draw_reset();
    size_t bm_get_num_queued_texts() const;
    /// Of every glyph; 1 at first.
    void bm_set_scale(float scale);

    /// Sizes the text mesh for at least `characters` bytes, in steps of 1000. True at once when it holds
    /// enough; false for a null renderer, or before both the descriptor and the page are loaded.
    bool bm_alloc_vb(Renderer* renderer, size_t characters);
    /// How many bytes of text the mesh holds.
    size_t bm_get_vb_capacity() const;
    /// Writes the queued texts into the mesh, through the mapped GPU buffer or the CPU copy. True with
    /// nothing to do when the queue is empty; false for a null renderer, when the mesh cannot hold the text
    /// or the buffer cannot be mapped.
    bool bm_update_vb(Renderer* renderer, bool map_buffer);
    /// Draws the mesh, when texts are queued.
    void bm_render_vb(Renderer* renderer);
    /// Frees the mesh's GPU buffers; the next update sizes it again. Always true.
    bool bm_free_vb(Renderer* renderer);
    /// The mesh that holds the text; null after `_cleanup`.
    Mesh* bm_get_text_mesh() const;
    ///@}

    /// \name A text plug-in's own data
    /// Kept for it; the library never reads it.
    ///@{
    void set_ftgl_data(void* data);
    void* get_ftgl_data() const;
    ///@}

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

protected:
    /// Frees the system font, the page, the mesh and the glyphs.
    bool _cleanup(Renderer* renderer) override;

private:
    void release_charset_texture(Renderer* renderer);

    std::unique_ptr<FontData> font_data_;
    std::unique_ptr<FontTextQueue> queue_;
    std::unique_ptr<FontCharset> charset_;
    Texture* charset_texture_ = nullptr;
    Mesh* text_mesh_ = nullptr;
    size_t capacity_ = 0;
    float scale_ = 1.0f;
    void* ftgl_data_ = nullptr;
};

} // namespace omrin
