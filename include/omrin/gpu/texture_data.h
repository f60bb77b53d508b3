/// \file
/// The record behind a texture: its CPU pixels and the state of its GPU copy.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/image.h>
#include <omrin/renderer/types.h>

namespace omrin {

/// The shape of a texture. Only 1D, 2D and cube textures can be uploaded.
enum TEXTURE_TYPE : int {
    TEXTURE_TYPE_1D = 1,
    TEXTURE_TYPE_2D = 2,
    TEXTURE_TYPE_3D = 3,
    TEXTURE_TYPE_CUBE = 4,
    TEXTURE_TYPE_2D_MULTISAMPLE = 5,
    TEXTURE_TYPE_2D_RECTANGLE = 6,
};

/// One face of a cube map.
struct TextureCubeMapFace {
    Image image; ///< Square, and of the same size and format as the other five.
};

/// What a Texture hands to the renderer, and what several textures may share.
///
/// The Image base holds the pixels of a 1D, 2D or rectangle texture; a cube map keeps its own in `faces`.
class OMRIN_API TextureData : public Image {
public:
    static constexpr int num_cubemap_faces = 6; ///< The size of `faces`.

    /// \name Reference count
    /// Counts the textures that share the record. It takes no lock and never falls below 0.
    ///@{
    void inc_ref();
    void dec_ref();
    int get_ref() const;
    ///@}

    /// Image::cleanup() on the base image and on the six faces.
    bool cleanup();

    TEXTURE_TYPE get_type() const { return type; }
    size_t get_width() const { return width; }
    size_t get_height() const { return height; }
    size_t get_depth() const { return depth; }

    /// The width of the first face.
    size_t get_cubemap_size() const { return faces[0].image.width; }

    /// For a cube map, the format of the first face.
    PIXEL_FORMAT get_pixel_format() const;

    /// \name Pixels of the base image
    /// get_pixmap_ptr() gives the 8-bit or the float buffer, whichever the format calls for.
    ///@{
    void* get_pixmap_ptr() const;
    u8* get_pixmap_u8_ptr() const { return get_u8_ptr(); }
    float* get_pixmap_f32_ptr() const { return get_f32_ptr(); }
    void set_pixmap_u8_ptr(u8* pixels) { set_u8_ptr(pixels); }
    void set_pixmap_f32_ptr(float* pixels) { set_f32_ptr(pixels); }
    ///@}

    /// As Image::update_pixel_format(). A cube map converts its faces, and gives true whatever they say.
    bool update_pixel_format(PIXEL_FORMAT format);

    /// The number of levels from the base image's size down to 1 × 1.
    int get_max_number_of_mipmaps() const;

    /// \name Mipmap range
    /// Used at the next upload. A `max_level` of -1 stands for every level.
    ///@{
    void set_mipmap_levels(int base_level, int max_level);
    int get_mipmap_base_level() const { return mipmap_base_level; }
    int get_mipmap_max_level() const { return mipmap_max_level; }
    ///@}

    /// \name Compression
    /// Whether the driver compresses an 8-bit 2D texture at upload, and whether it should prefer S3TC.
    ///@{
    void set_gpu_compression_state(bool state) { gpu_compression = state; }
    bool get_gpu_compression_state() const { return gpu_compression; }
    void set_s3tc_compression_state(bool state) { s3tc_compression = state; }
    bool get_s3tc_compression_state() const { return s3tc_compression; }
    ///@}

    /// \name Size on the GPU
    /// In bytes over all levels, as last measured by the renderer. The second is 0 without compression.
    ///@{
    size_t get_gpu_memory_size() const { return gpu_memory_size; }
    size_t get_gpu_memory_size_compressed() const { return gpu_memory_size_compressed; }
    ///@}

    void set_loaded_in_gpu_memory_state(bool state) { loaded_in_gpu_memory = state; }
    bool is_loaded_in_gpu_memory() const { return loaded_in_gpu_memory; }

    /// Stores the id and clears `dirty`. Always true.
    bool set_opengl_texture_id(u32 id);

    /// \name Set by the texture
    ///@{
    TextureCubeMapFace faces[num_cubemap_faces]; ///< Indexed by `CUBEMAP_FACE`.
    TEXTURE_TYPE type = TEXTURE_TYPE_2D;
    bool dirty = true; ///< The CPU pixels are newer than the GPU copy.
    bool generate_mipmaps = true;
    int mipmap_base_level = 0;
    int mipmap_max_level = -1;
    SAMPLER_FILTERING_MODE filtering_mode = SAMPLER_FILTERING_LINEAR;
    SAMPLER_ADDRESSING_MODE addressing_mode = SAMPLER_ADDRESSING_REPEAT;
    float anisotropy = 1.0f;
    int image_unit_level = 0;     ///< The level that an image unit sees.
    bool use_pixel_buffer = true; ///< 2D pixels travel through a pixel-unpack buffer.
    bool gpu_compression = false;
    bool s3tc_compression = true;
    bool borrows_gl_texture = false; ///< A render target owns the GL texture: unloading only forgets it.
    ///@}

    /// \name Set by the renderer
    ///@{
    bool loaded_in_gpu_memory = false;
    bool has_gpu_mipmaps = false; ///< The GL texture has smaller levels, which an update regenerates.
    u32 gl_texture_id = 0;
    u32 gl_pixel_buffer_ids[2] = {};
    u64 bindless_handle = 0;
    int renderer_id = 0; ///< The plug-in id of the renderer that made the GL texture.
    size_t gpu_memory_size = 0;
    size_t gpu_memory_size_compressed = 0;
    ///@}

private:
    /// Image::cleanup() on the six faces.
    void cleanup_cubemap_data();

    int ref_count_ = 0;
};

} // namespace omrin
