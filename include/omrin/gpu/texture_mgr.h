/// \file
/// The owner of the textures and the registry of image codecs.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/resource.h>
#include <omrin/gpu/texture.h>

#include <memory>

namespace omrin {

class ImageCodec;
struct TextureMgrData;

/// Creates, loads, saves and releases textures. Nothing here is logged.
///
/// Files go through the codec with the current name and, if that fails, through the one named "stb".
///
/// Images are decoded top row first and uploaded as they stand, so a texture coordinate v = 0 samples the
/// image's top row. 3DS and OBJ files put v = 0 at the bottom: to show a loaded model's textures upright a
/// program samples `texture(tex0, vec2(uv.x, 1.0 - uv.y))`, or the host flips each image before its upload.
///
/// The loaders take a `copy` flag. With it the texture gets pixels of its own; without, it uses the codec's
/// buffer, which saves a copy but cannot be filled or painted on. That buffer goes back to the codec when the
/// last texture or image lets go of it. If the codec is unregistered before then, the pixels move to memory
/// of the library's, and pointers to them must be asked for again.
class OMRIN_API TextureMgr : public ResourceMgr {
public:
    /// The one manager of the process.
    static TextureMgr& get();

    ~TextureMgr() override;

    /// Releases the textures and unregisters every codec.
    bool stop(Renderer* renderer) override;

    /// \name Codecs
    /// Each registration holds one plug-in reference; a codec registered twice is listed twice. The manager
    /// never destroys a codec.
    ///@{
    bool register_image_codec_plugin(ImageCodec* codec);

    /// Registers every image codec of the plug-in manager, and returns how many those are.
    size_t register_all_image_codec_plugins();

    /// Removes the codec's first entry; false when it has none.
    bool unregister_image_codec_plugin(ImageCodec* codec);
    bool unregister_all_image_codec_plugins();

    /// The plug-in name of the codec to try first; "stb" to begin with.
    void set_current_image_codec_name(const char* name);
    const char* get_current_image_codec_name() const;
    ///@}

    /// Lists a texture made elsewhere and takes a reference to it, unless it is listed already.
    bool add_texture(Texture* texture);

    /// \name Creating textures
    /// The manager holds the one reference. The texture is returned even when Texture's operation of the same
    /// kind fails on it.
    ///@{
    Texture* create_texture();
    Texture* create_texture_1d(size_t width, PIXEL_FORMAT format, bool allocate);
    Texture* create_texture_2d(size_t width, size_t height, PIXEL_FORMAT format, bool allocate);
    Texture* create_texture_2d_rectangle(size_t width, size_t height, PIXEL_FORMAT format, bool allocate);
    Texture* create_texture_cube(size_t size, PIXEL_FORMAT format, bool allocate);
    Texture* create_color_texture_from_render_target(RenderTarget* target, size_t index);
    Texture* create_depth_texture_from_render_target(RenderTarget* target);
    ///@}

    /// \name Creating textures from image files
    /// As the loaders below, into a new texture. Null, with nothing left in the manager, when loading fails.
    ///@{
    Texture* create_texture_2d_from_file(const char* filename, bool copy, PIXEL_FORMAT format);
    Texture* create_texture_2d_from_memory(u8* data, size_t size, bool copy, PIXEL_FORMAT format);
    Texture* create_texture_cube_from_files(const char* const filenames[6], bool copy);
    Texture* create_texture_cube_from_memory(u8* const data[6], const size_t sizes[6], bool copy);
    ///@}

    /// \name Loading a 2D texture
    /// Decodes into CPU pixels, converts them as Image::update_pixel_format() does, and lists the texture.
    /// With the built-in codec a file's alpha survives only in `PF_RGBA_U8` and `PF_RG_U8`, the BGR formats
    /// keep their bytes in R, G, B order, and `PF_NONE` and the 16-bit formats give `PF_RGB_U8`.
    ///@{
    bool load_texture_2d_from_file(Texture* texture, const char* filename, bool copy, PIXEL_FORMAT format);
    bool load_texture_2d_from_memory(Texture* texture, u8* data, size_t size, bool copy, PIXEL_FORMAT format);
    ///@}

    /// \name Loading a cube map
    /// Six images in `CUBEMAP_FACE` order, decoded as `PF_RGB_U8`. The first face that fails ends the load;
    /// those before it stay. The texture is not listed.
    ///@{
    bool load_texture_cube_from_files(Texture* texture, const char* const filenames[6], bool copy);
    bool load_texture_cube_from_files(Texture* texture, const char* positive_x, const char* negative_x,
                                      const char* positive_y, const char* negative_y, const char* positive_z,
                                      const char* negative_z, bool copy);
    bool load_texture_cube_from_memory(Texture* texture, u8* const data[6], const size_t sizes[6], bool copy);
    ///@}

    /// As Texture::upload(), on the given texture unit.
    bool upload_to_renderer(Renderer* renderer, Texture* texture, int unit);

    /// Overwrites the GPU image of an uploaded 2D texture with a file's picture, from texel (0, 0) on. The
    /// CPU pixels keep the old picture, converted to `format`. False when the new one is wider or higher.
    bool update_gpu_memory_from_file(Renderer* renderer, Texture* texture, const char* filename, bool copy,
                                     PIXEL_FORMAT format);

    /// \name Writing image files
    /// The built-in codec writes a JPEG whatever the file's extension.
    ///@{

    /// Saves the CPU pixels of a 2D texture, row 0 as the top row of the file. A read-back gives the bottom
    /// row of the frame first (Texture::update_pixmap_rgba_u8_from_framebuffer(), RenderTarget and Renderer
    /// read-backs), so flip it (Texture::flip_vertical()) before writing it, or the file is upside down.
    bool write_texture_2d_to_file(Texture* texture, const char* filename);

    /// Saves the back buffer, upright and at the size of the viewport. Call it before swapping.
    bool do_screenshot(Renderer* renderer, const char* filename);
    ///@}

    /// \name Releasing
    /// As release_resource() and release_all_resources().
    ///@{
    int release_texture(Renderer* renderer, Texture* texture, Thread* thread = nullptr);
    bool release_all_textures(Renderer* renderer, Thread* thread = nullptr);
    ///@}

    /// Frees the CPU pixels of a 1D or 2D texture, typically after its upload.
    bool free_image_resource(Texture* texture);

private:
    TextureMgr();

    /// \name The steps of the loaders, updates and writers
    /// The forms without an underscore try the current codec name, then "stb"; the others the one name.
    ///@{
    bool load_image_from_file(Texture* texture, const char* filename, bool copy, PIXEL_FORMAT format);
    bool _load_image_from_file(const char* codec_name, Texture* texture, const char* filename, bool copy,
                               PIXEL_FORMAT format);
    bool _load_texture_2d_from_memory(const char* codec_name, Texture* texture, u8* data, size_t size,
                                      bool copy, PIXEL_FORMAT format);
    bool load_cubemap_face_from_file(Texture* texture, CUBEMAP_FACE face, const char* filename, bool copy);
    bool load_cubemap_face_from_memory(Texture* texture, CUBEMAP_FACE face, u8* data, size_t size, bool copy);
    bool _load_cubemap_face_from_file(const char* codec_name, Texture* texture, CUBEMAP_FACE face,
                                      const char* filename, bool copy);
    bool _load_cubemap_face_from_memory(const char* codec_name, Texture* texture, CUBEMAP_FACE face, u8* data,
                                        size_t size, bool copy);
    bool _update_gpu_memory_from_file(const char* codec_name, Renderer* renderer, Texture* texture,
                                      const char* filename, bool copy, PIXEL_FORMAT format);
    bool _write_texture_2d_to_file(const char* codec_name, Texture* texture, const char* filename);
    ///@}

    std::unique_ptr<TextureMgrData> data_;
};

} // namespace omrin
