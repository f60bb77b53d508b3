/// \file
/// The texture resource.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/resource.h>
#include <omrin/gpu/texture_data.h>

namespace omrin {

class RenderTarget;
class Renderer;

/// A 1D, 2D, rectangle or cube texture, usually made by the TextureMgr.
///
/// Edits change the CPU pixels and mark them dirty; bind() sends dirty pixels to the GPU. The GPU copy keeps
/// the size and the storage format it was uploaded with: to change either, unload() and upload() again.
///
/// Every operation that needs a renderer gives false without one. After cleanup_texture_data() or a clean-up
/// traversal the texture has no data, and refuses everything until it gets some again.
class OMRIN_API Texture : public Resource {
public:
    Texture();
    ~Texture() override;

    /// The plug-in id of the renderer that uploaded the texture; 0 before that.
    int get_renderer_id() const override;

    /// \name Taking pixels from an image
    /// Copies as Image's assignment does, and leaves the type as it is.
    ///@{
    virtual bool load_from_image(const Image* image);
    virtual bool load_cubemap_face_image(CUBEMAP_FACE face, const Image* image);
    ///@}

    /// \name Giving the texture a type and a size
    /// With `allocate` the texture gets zeroed CPU pixels, which the 16-bit formats cannot have; without, an
    /// upload only reserves GPU storage. create_cubemap() does not report a face that failed.
    ///@{
    virtual bool create_1d(size_t width, PIXEL_FORMAT format, bool allocate);
    virtual bool create_2d(size_t width, size_t height, PIXEL_FORMAT format, bool allocate);
    virtual bool create_2d_rectangle(size_t width, size_t height, PIXEL_FORMAT format, bool allocate);
    virtual bool create_cubemap(size_t size, PIXEL_FORMAT format, bool allocate);
    ///@}

    /// \name Borrowing a render target's texture
    /// The target stays the owner of the GL texture: releasing this texture leaves it alone, and after the
    /// target is resized or released this texture must be initialised again. The recorded format is the
    /// target's colour format in both cases. False when the target has no such texture.
    ///@{
    virtual bool init_color_texture_from_render_target(RenderTarget* target, size_t index);
    virtual bool init_depth_texture_from_render_target(RenderTarget* target);
    ///@}

    /// Creates the GL texture, on unit 0. True at once when it exists; false for a rectangle texture.
    ///
    /// The filters chosen here are linear for `SAMPLER_FILTERING_LINEAR` (between mipmaps too) and nearest
    /// for every other mode, the trilinear one included. A cube map always starts nearest, and cube and 1D
    /// textures start clamped. To have it otherwise, call the sampler setters with a renderer afterwards.
    virtual bool upload(Renderer* renderer);

    /// Deletes the GL texture and keeps the CPU pixels.
    virtual bool unload(Renderer* renderer);

    /// Sends the CPU pixels again, and clears the dirty flag whatever the result.
    virtual bool gpu_memory_update(Renderer* renderer);

    /// Binds the texture, then sends its pixels if they are dirty. False, with nothing sent, when the texture
    /// is not on the GPU or there is no such unit.
    virtual bool bind(Renderer* renderer, int unit);

    /// Leaves the unit with no texture of any type.
    virtual bool unbind(Renderer* renderer, int unit);

    /// The same as bind().
    virtual bool activate(Renderer* renderer, int unit);

    /// \name Image units
    /// For shader image load and store; see Renderer::texture_image_bind() for the formats.
    ///@{
    virtual bool image_bind(Renderer* renderer, int unit, DATA_ACCESS_TYPE access);
    virtual bool image_unbind(Renderer* renderer, int unit);
    ///@}

    /// \name Sampler state
    /// The setters store the value for the next upload() and, given a renderer, apply it to the GL texture.
    ///@{
    void set_filtering_mode(Renderer* renderer, SAMPLER_FILTERING_MODE mode);
    void set_addressing_mode(Renderer* renderer, SAMPLER_ADDRESSING_MODE mode);
    void set_anisotropy(Renderer* renderer, float anisotropy);
    SAMPLER_FILTERING_MODE get_filtering_mode() const;
    SAMPLER_ADDRESSING_MODE get_addressing_mode() const;
    float get_anisotropy() const;
    ///@}

    /// Whether the next upload() of a 2D texture makes mipmaps. On by default.
    void gen_mipmaps(bool state);

    /// \name Editing the CPU pixels
    /// Each is Image's operation of the same kind, and marks the pixels dirty when it succeeds. The flips set
    /// the flag to `dirty` instead, so false also cancels a pending update.
    ///@{
    bool update_pixel_format(PIXEL_FORMAT format);
    bool flip_vertical(bool dirty);
    bool flip_horizontal(bool dirty);
    bool fill_with_noise(size_t count, const vec4& background, const vec4& foreground, unsigned seed);
    bool set_texel_1d(size_t index, const vec4& color);
    bool set_texel_2d(size_t x, size_t y, const vec4& color);
    bool set_texel_1d_v2(size_t index, const float values[]);
    bool set_texel_2d_v2(size_t x, size_t y, const float values[]);
    bool update_pixmap_rgb_u8(const u8* pixels);
    bool update_pixmap_rgba_u8(const u8* pixels);
    bool update_pixmap_rgb_f32(const float* pixels);
    bool update_pixmap_rgba_f32(const float* pixels);
    bool inject_opacity_map_to_alpha_channel(const Texture* map);
    ///@}

    /// \name Reading a picture back into the CPU pixels
    /// Rows arrive bottom first. The image is recreated when its size or layout does not suit. The pixels are
    /// not marked dirty, and `index` is not used. The framebuffer is read at the size of the viewport.
    /// TextureMgr::write_texture_2d_to_file() writes row 0 at the top of the file: flip_vertical() first.
    ///@{
    bool update_pixmap_rgb_u8_from_render_target(RenderTarget* target, size_t index);
    bool update_pixmap_rgba_u8_from_render_target(RenderTarget* target, size_t index);
    bool update_pixmap_rgba_u8_from_framebuffer(Renderer* renderer);
    ///@}

    /// \name As in TextureData
    /// get_type() hides the node's: ask `Node::get_type()` for that.
    ///@{
    TEXTURE_TYPE get_type() const;
    size_t get_width() const;
    size_t get_height() const;
    size_t get_depth() const;
    size_t get_cubemap_size() const;
    PIXEL_FORMAT get_pixel_format() const;
    u8* get_pixmap_u8_ptr() const;
    float* get_pixmap_f32_ptr() const;
    void set_pixmap_u8_ptr(u8* pixels);
    void set_pixmap_f32_ptr(float* pixels);
    int get_max_number_of_mipmaps() const;
    void set_mipmap_levels(int base_level, int max_level);
    int get_mipmap_base_level() const;
    int get_mipmap_max_level() const;
    size_t get_gpu_memory_size() const;
    size_t get_gpu_memory_size_compressed() const;
    void set_gpu_compression_state(bool state);
    bool get_gpu_compression_state() const;
    bool is_loaded_in_gpu_memory() const;
    ///@}

    /// \name The record and its images
    /// Null when there is none. Edits made through them do not mark the pixels dirty.
    ///@{
    TextureData* get_data_ptr() const { return data_; }
    Image* get_image_ptr() const { return data_; }
    Image* get_cubemap_image_ptr(CUBEMAP_FACE face) const;
    ///@}

    /// \name Replacing the record
    /// The last texture to let go of a record deletes it and, given a renderer, its GL texture.
    ///@{

    /// Uses the record of `other` from now on.
    bool share_texture_data(Renderer* renderer, const Texture* other);

    /// Starts again with an empty record.
    bool init_texture_data(Renderer* renderer);

    /// Leaves the texture without a record.
    bool cleanup_texture_data(Renderer* renderer);

    /// Uses `data`, which is null, another texture's record, or made with `new`.
    bool _set_texture_data(Renderer* renderer, TextureData* data);
    ///@}

    /// \name Video stream
    /// A pointer of the host's that the library only keeps.
    ///@{
    void set_video_stream_data(void* stream) { video_stream_ = stream; }
    void* get_video_stream_data() const { return video_stream_; }
    ///@}

protected:
    /// As init_texture_data(): an init traversal discards the texture's pixels and its GPU copy.
    bool _init(Renderer* renderer) override;
    bool _cleanup(Renderer* renderer) override;

private:
    TextureData* data_ = nullptr;
    void* video_stream_ = nullptr;
};

} // namespace omrin
