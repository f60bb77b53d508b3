/// \file
/// An off-screen surface to draw into.
#pragma once

#include <omrin/core/base.h>
#include <omrin/renderer/pixel_format.h>
#include <omrin/renderer/types.h>

namespace omrin {

/// The depth buffer of a cube-map target. Any other value means none.
enum CUBEMAP_DEPTH : int {
    CUBEMAP_DEPTH_NONE = 0,
    CUBEMAP_DEPTH_CUBE_TEXTURE = 1, ///< A cube map, one depth image per face.
    CUBEMAP_DEPTH_RENDERBUFFER = 2, ///< One renderbuffer for all faces.
    CUBEMAP_DEPTH_TEXTURE_2D = 3,   ///< One 2D texture for all faces.
};

/// Colour and depth buffers that can stand in for the window.
///
/// A target comes empty from `Renderer::render_target_create`, is built by one of its `create` operations,
/// and belongs to the renderer: end it with `Renderer::render_target_kill`. Operations that need the GPU
/// return false while the renderer is not ready to draw. The order of the virtual operations is a contract
/// with renderer plug-ins.
class OMRIN_API RenderTarget {
public:
    RenderTarget();
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// \name Building
    /// Sizes are in pixels. Each of these replaces what the target held and leaves the window bound. When
    /// the driver cannot make the target, the result is false and a line is added to the error log. At most
    /// 8 colour buffers are made, and no more than the driver allows. `samples` of 1 or more asks for
    /// multisampling; `reserved` is not read.
    ///@{

    /// Buffers that can be drawn into and blitted, but not sampled. `samples` is cut to the driver's limit.
    virtual bool create_with_renderbuffers(int width, int height, PIXEL_FORMAT format, bool color,
                                           int num_color_buffers, bool depth, int samples) = 0;
    /// One colour texture and a depth texture. Without `clamp_to_edge` the colour texture repeats.
    virtual bool create(int width, int height, PIXEL_FORMAT format, bool reserved, bool linear_filtering,
                        bool clamp_to_edge, int samples) = 0;
    /// Several colour textures, all drawn into at once, and a depth texture.
    virtual bool create_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures, bool reserved,
                            bool linear_filtering, bool clamp_to_edge, int samples) = 0;
    /// As `create`, with rectangle textures. These never repeat, and asking for samples fails.
    virtual bool create_rect(int width, int height, PIXEL_FORMAT format, bool reserved, bool linear_filtering,
                             bool clamp_to_edge, int samples) = 0;
    /// As `create_mrt`, with rectangle textures.
    virtual bool create_rect_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures,
                                 bool reserved, bool linear_filtering, bool clamp_to_edge, int samples) = 0;
    /// A colour cube map, if `color`, and the depth buffer that the `CUBEMAP_DEPTH` value names.
    virtual bool create_cubemap(int size, PIXEL_FORMAT format, bool color, int depth_mode,
                                bool linear_filtering) = 0;
    /// A depth texture alone, as a shadow map needs. The pixel format becomes `PF_R_F32`.
    virtual bool create_depth(int width, int height, bool linear_filtering, bool reserved) = 0;
    /// As `create_depth`, with a rectangle texture.
    virtual bool create_depth_rect(int width, int height, bool linear_filtering, bool reserved) = 0;
    ///@}

    /// \name Clearing
    /// These act on whichever framebuffer is bound: call `bind` first.
    ///@{
    virtual bool clear_color_buffer(int draw_buffer, float r, float g, float b, float a) = 0;
    virtual bool clear_depth_buffer(float depth) = 0;
    ///@}

    /// \name Reading back
    /// Copies the first colour texture to `dst`, which must hold width x height pixels of 3 or 4 bytes. Rows
    /// are packed, the bottom one first: an image file, which is written row 0 at the top, needs them
    /// flipped. False for a multisample target and one with no colour texture.
    ///@{
    virtual bool read_color_texture_rgb_u8(unsigned char* dst) = 0;
    virtual bool read_color_texture_rgba_u8(unsigned char* dst) = 0;
    ///@}

    /// Deletes the GPU objects. The target stays with its renderer and can be built again.
    virtual bool release() = 0;

    /// Sends drawing to this target, into all of its colour buffers, and reading to the first of them. The
    /// viewport is left as it is.
    virtual bool bind() = 0;

    /// Sends drawing to the window.
    virtual bool unbind() = 0;

    /// Chooses the `CUBEMAP_FACE` to draw into. The target must be bound.
    virtual bool bind_cube_face(int face) = 0;

    /// Gives every buffer the new size and undefined contents; the ids stay. Cube maps are not resized.
    /// False, with nothing changed, for a size that the driver cannot give.
    virtual bool resize(int width, int height) = 0;

    /// \name The GPU's names for the target's objects
    /// 0 where there is no such object.
    ///@{
    virtual u32 get_framebuffer_id() const = 0;
    /// An index out of range gives the first colour texture.
    virtual u32 get_color_texture_id(int index) const = 0;
    virtual u32 get_depth_texture_id() const = 0;
    virtual u32 get_depth_cube_texture_id() const = 0;
    virtual u32 get_color_cube_texture_id() const = 0;
    ///@}

    /// \name Error log
    /// One line, ending in CR LF, for each build that failed. The text is valid until the log next changes.
    ///@{
    virtual bool clear_error_log() = 0;
    virtual const char* get_error_log() const = 0;
    virtual int get_error_log_size() const = 0;
    ///@}

    /// The same as `bind`.
    virtual bool activate() = 0;

    /// The same as `unbind`.
    virtual bool deactivate() = 0;

    /// \name Description
    /// The id is unique in the process. The rest is zero until the target is built.
    ///@{
    int get_id() const { return id_; }
    int getid() const { return id_; }
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    PIXEL_FORMAT get_pixel_format() const { return pixel_format_; }
    int get_samples() const { return samples_; }
    ///@}

    /// The graphics API that the ids belong to.
    OMRIN_API3D get_api3d() const { return api3d_; }

protected:
    /// \name What the getters report, kept by the implementation
    ///@{
    int id_;
    int width_ = 0;
    int height_ = 0;
    PIXEL_FORMAT pixel_format_ = PF_NONE;
    int samples_ = 0;
    OMRIN_API3D api3d_ = OMRIN_API3D_NONE;
    ///@}
};

} // namespace omrin
