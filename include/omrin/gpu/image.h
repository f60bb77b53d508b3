/// \file
/// Pixels in CPU memory: their layouts, conversions and edits.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>
#include <omrin/renderer/pixel_format.h>

#include <memory>

namespace omrin {

class CodecPixels;

/// A block of pixels in CPU memory: tightly packed rows, row 0 first (the top row of a decoded or written
/// file, and the bottom row of a read-back).
///
/// The 8-bit formats live in the 8-bit buffer or, behind it, in a buffer still held by the codec that decoded
/// them; the float formats, the 16-bit ones included, live in the buffer of 32-bit floats. BGR and BGRA are
/// only labels for the GPU upload: nothing here reorders bytes.
///
/// Operations work on width × height pixels and ignore the depth, except create() and the pixel setters. One
/// that fails, as all do when the pixels they need are absent or too few, changes nothing. Nothing is logged.
class OMRIN_API Image {
public:
    Image();
    virtual ~Image();

    /// \name Copying
    /// Own and lent pixels are duplicated; pixels that only a codec holds are shared. The destination's old
    /// pixels are dropped. When memory runs out the copy has no pixels.
    ///@{
    Image(const Image& other);
    Image& operator=(const Image& other);
    ///@}

    /// With `allocate`, replaces the buffer of the format's kind by a new one; false for `PF_NONE`, for the
    /// 16-bit formats and when memory runs out. Without it, only records the size and the format.
    bool create(size_t new_width, size_t new_height, size_t new_depth, PIXEL_FORMAT format, bool zero_fill,
                bool allocate);

    /// Frees the image's own buffers. The size, the format, and lent or codec-held pixels stay. Always true.
    bool cleanup();

    /// The 8-bit buffer, else the codec-held one, else null.
    u8* get_u8_ptr() const;
    float* get_f32_ptr() const;

    /// The buffer of the format's kind; null unless it holds width × height pixels of that format.
    void* get_pixels() const;

    /// \name Lending pixels
    /// The buffer stays the caller's, and must cover the image's size and format for as long as it is used.
    ///@{
    void set_u8_ptr(u8* pixels);
    void set_f32_ptr(float* pixels);
    ///@}

    /// \name For image codecs
    ///@{

    /// Leaves a decoded buffer of `size` bytes in the image. False when memory runs out.
    bool set_codec_ptr(u8* pixels, size_t size);

    /// Gives the codec its buffer back to free, or null. Every image that shared the buffer forgets it.
    u8* take_codec_ptr();

    /// The plug-in id of the codec that decoded the pixels, stamped by the texture manager; 0 for none.
    int get_codec_id() const;
    void set_codec_id(int id);
    ///@}

    /// \name Layout
    /// Channels and bytes per pixel; both are 0 for `PF_NONE` and the 16-bit formats.
    ///@{
    size_t get_pixel_format_num_channels() const;
    size_t get_pixel_format_size() const;
    ///@}

    /// Converts the pixels into a new buffer of the image's own.
    ///
    /// Missing colour channels become 0 and **alpha always becomes opaque**, even between the two RGBA
    /// layouts. Floats are multiplied by 255 and wrap instead of clamping. Between RGB and BGR, between RGBA
    /// and BGRA, and from `PF_NONE` or a 16-bit format, only the label changes. False when `format` is the
    /// current one, `PF_NONE` or a 16-bit format.
    bool update_pixel_format(PIXEL_FORMAT format);

    /// Keeps red and alpha of an 8-bit RGBA image, which becomes `PF_RG_U8`.
    bool convert_rgba_to_grey_alpha();

    /// \name Mirroring
    /// For the 8-bit formats, `PF_RGB_F32` and `PF_RGBA_F32`. Codec-held pixels are copied first.
    ///@{
    bool flip_vertical();
    bool flip_horizontal();
    ///@}

    /// \name Filling with one colour
    /// The layout in the name counts, not the image's format. Codec-held pixels are never written.
    ///@{
    bool fill_color_r_u8(u8 r);
    bool fill_color_rg_u8(u8 r, u8 g);
    bool fill_color_rgb_u8(u8 r, u8 g, u8 b);
    bool fill_color_rgba_u8(u8 r, u8 g, u8 b, u8 a);
    bool fill_color_rgb_f32(float r, float g, float b);
    bool fill_color_rgba_f32(float r, float g, float b, float a);
    ///@}

    /// \name Filling with noise
    /// Fills with `background`, then gives `count` random pixels (some may coincide) the `foreground`.
    /// Reseeds the C runtime's generator. The first form takes colours from 0 to 1 and serves the RGB and
    /// RGBA formats of 8 and 32 bits; the others go by the layout in their name.
    ///@{
    bool fill_with_noise(size_t count, const vec4& background, const vec4& foreground, unsigned seed);
    bool fill_with_noise_r_u8(size_t count, u8 background, u8 foreground, unsigned seed);
    bool fill_with_noise_rg_u8(size_t count, const vec2u8& background, const vec2u8& foreground,
                               unsigned seed);
    bool fill_with_noise_rgb_u8(size_t count, const vec3u8& background, const vec3u8& foreground,
                                unsigned seed);
    bool fill_with_noise_rgba_u8(size_t count, const vec4u8& background, const vec4u8& foreground,
                                 unsigned seed);
    bool fill_with_noise_rgb_f32(size_t count, const vec3& background, const vec3& foreground, unsigned seed);
    bool fill_with_noise_rgba_f32(size_t count, const vec4& background, const vec4& foreground,
                                  unsigned seed);
    ///@}

    /// \name Copying pixels in
    /// Reads width × height pixels of the layout in the name. Codec-held pixels are never written.
    ///@{
    bool update_pixmap_r_u8(const u8* pixels);
    bool update_pixmap_rg_u8(const u8* pixels);
    bool update_pixmap_rgb_u8(const u8* pixels);
    bool update_pixmap_rgba_u8(const u8* pixels);
    bool update_pixmap_rgb_f32(const float* pixels);
    bool update_pixmap_rgba_f32(const float* pixels);
    ///@}

    /// \name Setting one pixel
    /// One value per channel. For the 8-bit formats the values run **from 0 to 255** and wrap; of the float
    /// formats only `PF_RGB_F32` and `PF_RGBA_F32` are served. Codec-held pixels are never written.
    ///@{
    bool set_pixel(size_t index, const vec4& color);
    bool set_pixel_1d(size_t index, const vec4& color);
    bool set_pixel_2d(size_t x, size_t y, const vec4& color);
    bool set_pixel_v2(size_t index, const float values[]);
    bool set_pixel_1d_v2(size_t index, const float values[]);
    bool set_pixel_2d_v2(size_t x, size_t y, const float values[]);
    ///@}

    /// The first channel of a pixel, bytes scaled to 0 to 1; -1 when there is no such pixel.
    float get_r(size_t index) const;

    /// Copies the first channel of `map`, which must be of the same size, into the last channel of an RGBA or
    /// `PF_RG_U8` image.
    bool inject_opacity_map_to_alpha_channel(const Image* map);

    size_t width = 0;                    ///< Pixels per row.
    size_t height = 0;                   ///< Rows.
    size_t depth = 0;                    ///< Layers; 1 for a flat image.
    PIXEL_FORMAT pixel_format = PF_NONE; ///< The layout of one pixel.

private:
    friend class CodecPixels;
    friend struct ImageAccess;

    /// \name The steps of create()
    /// Each makes the buffer of one layout and records its size; the 8-bit RGB and RGBA ones record
    /// `PF_RGB_U8` and `PF_RGBA_U8`, which create() then relabels.
    ///@{
    bool _create_no_alloc(size_t new_width, size_t new_height, size_t new_depth, PIXEL_FORMAT format);
    bool _create_r_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_rg_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_rgb_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_rgba_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_r_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_rgb_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    bool _create_rgba_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill);
    ///@}

    /// Free the buffer of that kind when it is the image's own; a lent one is only forgotten.
    void _delete_u8_ptr();
    void _delete_f32_ptr();

    /// Channel values of one kind. `values` points at `storage`, at memory lent by the caller, or nowhere.
    template <class Channel>
    struct Buffer {
        Channel* values = nullptr;
        std::unique_ptr<Channel[]> storage;
        size_t storage_size = 0;
    };

    Buffer<u8> bytes_;
    Buffer<float> floats_;
    std::shared_ptr<CodecPixels> codec_pixels_;
    int codec_id_ = 0;
};

} // namespace omrin
