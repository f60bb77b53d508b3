/*
 * Creates, loads, updates and saves textures with image codecs that are registered at run time. A
 * load tries the codec with the current name and then the fallback, decodes into a temporary image
 * and copies that into the texture. Pixels that a codec allocated are tracked as loans, so that
 * they can go back to it while it is registered and are parted from it before it leaves. Hence the
 * order in stop(): textures first, codecs after them. The list of textures and its references are
 * those of ResourceMgr.
 */
#include <omrin/gpu/texture_mgr.h>

#include "core/checked.h"
#include "core/text.h"
#include "gpu/codec_pixels.h"
#include "gpu/pixel_layout.h"
#include "gpu/texture_upload.h"

#include <omrin/core/plugin_mgr.h>
#include <omrin/gpu/image_codec.h>
#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace omrin {
namespace {

constexpr const char* fallback_codec_name = "stb";
constexpr size_t codec_name_length = 127;

/// An encoded image: a file, or a block of memory.
struct ImageSource {
    // Takes precedence: with a file name set, decode() ignores the memory block.
    const char* filename = nullptr;
    u8* data = nullptr;
    size_t size = 0;

    bool is_given() const { return filename || (data && size > 0); }

    // Both paths give the same kind of result, so the loading code needs no separate version for
    // files and for memory.
    bool decode(ImageCodec& codec, Image& image, bool copy, PIXEL_FORMAT format) const {
        return filename ? codec.load_image_from_file(&image, filename, copy, format)
                        : codec.load_image_from_memory(&image, data, size, copy, format);
    }
};

// Compares up to 127 characters, so names that differ only after that count as the same.
bool is_named(const ImageCodec& codec, const char* name) {
    return std::strncmp(codec.get_name(), name, codec_name_length) == 0;
}

/// The format in which CPU pixels are sent to a texture of the given one.
PIXEL_FORMAT transfer_format(PIXEL_FORMAT format) {
    // Half floats are kept as 32-bit floats on the CPU, so a PF_RGBA_F16 texture is fed
    // PF_RGBA_F32 pixels. A format without a known layout is fed PF_RGBA_U8.
    switch (format) {
    case PF_RGB_F16: return PF_RGB_F32;
    case PF_RGBA_F16: return PF_RGBA_F32;
    case PF_R_F16: return PF_R_F32;
    default: return pixel_layout(format).channels != 0 ? format : PF_RGBA_U8;
    }
}

} // namespace

struct TextureMgrData {
    // In order of registration, which decides between codecs of the same name. Each entry holds a
    // reference, and a codec may be listed more than once.
    std::vector<ImageCodec*> codecs;
    std::string current_codec_name = fallback_codec_name;
    // Weak pointers, so that this list doesn't keep a buffer alive after its images have let go of
    // it.
    std::vector<std::weak_ptr<CodecPixels>>
        loans; ///< The buffers that registered codecs have left in images.
    // Kept between screenshots so that its buffer can be used again.
    Image screenshot;

    /// The first codec of that name, or null.
    ImageCodec* codec_named(const char* name) const {
        if (!name) return nullptr;
        const auto codec =
            std::find_if(codecs.begin(), codecs.end(), [&](auto* c) { return is_named(*c, name); });
        return codec != codecs.end() ? *codec : nullptr;
    }

    /// Tries `step(name)` with the current name, then with the fallback name.
    template <class Step>
    bool with_either_name(Step step) const {
        // The fallback runs only if the first step gives false. When the current name is the
        // fallback name, a failing step therefore runs twice.
        return step(current_codec_name.c_str()) || step(fallback_codec_name);
    }

    /// Sees to it that the codec-held pixels of the image, if it has any, go back to the codec.
    void record_loan(Image& image, ImageCodec& codec) {
        const std::shared_ptr<CodecPixels>& pixels = CodecPixels::of(image);
        // Nothing to do for an image without codec-held pixels, or for pixels that have an owner
        // already; this also keeps a buffer from being listed twice.
        if (!pixels || pixels->owner()) return;
        pixels->set_owner(codec, image);
        // Ended loans are cleared out just when the vector would have to grow. That spares a scan
        // on each load and still keeps dead entries from piling up.
        if (loans.size() == loans.capacity()) forget_ended_loans();
        // A loan that isn't listed could not be found by end_loans() when the codec leaves, so the
        // pixels part from their owner at once.
        if (!try_allocate([&] { loans.push_back(pixels); })) pixels->part_from_owner();
    }

    void forget_ended_loans() {
        loans.erase(std::remove_if(loans.begin(), loans.end(), [](auto& loan) { return loan.expired(); }),
                    loans.end());
    }

    // Has to run before the manager gives up its last reference to the codec, while the codec is
    // still there to be dealt with.
    void end_loans(const ImageCodec* codec) {
        for (const auto& loan : loans) {
            // Locking gives null for a buffer that is already gone, and otherwise keeps it alive
            // while it is parted from its codec.
            const auto pixels = loan.lock();
            if (pixels && pixels->owner() == codec) pixels->part_from_owner();
        }
        // Done after the loop, since erasing inside it would invalidate the iteration.
        forget_ended_loans();
    }

    /// For pixels that the host decoded itself, and stamped with the id of a registered codec.
    void adopt_codec_pixels(Image* image) {
        if (!image) return;
        for (ImageCodec* codec : codecs) {
            // There is no need to stop at the first match: once the pixels have an owner,
            // record_loan() returns early.
            if (codec->get_id() == image->get_codec_id()) record_loan(*image, *codec);
        }
    }

    /// Decodes the source with the codec of that name and hands the image to `use`, whose result counts as
    /// the codec's.
    template <class Use>
    bool decode(const char* name, const ImageSource& source, bool copy, PIXEL_FORMAT format, Use use) {
        ImageCodec* codec = codec_named(name);
        if (!codec || !source.is_given()) return false;
        // Lives only for this call, so the function passed as `use` must copy or upload what it
        // wants to keep.
        Image image;
        const bool decoded = source.decode(*codec, image, copy, format);
        image.set_codec_id(codec->get_id());
        // Recorded even when decoding failed, because the codec may have left pixels in the image
        // before it gave up.
        record_loan(image, *codec);
        return decoded && use(image);
    }

    // Loads a flat texture. Its type changes only after decoding and copying have worked, so a
    // codec that fails here leaves the type alone for the next attempt.
    bool load_2d(const char* name, Texture* texture, const ImageSource& source, bool copy,
                 PIXEL_FORMAT format) {
        if (!texture || !texture->get_data_ptr()) return false;
        const auto take = [&](Image& image) { return texture->load_from_image(&image); };
        if (!decode(name, source, copy, format, take)) return false;
        texture->get_data_ptr()->type = TEXTURE_TYPE_2D;
        // Brings the copied pixels to the requested format if the codec delivered another. The
        // result isn't checked: the load counts as done once the image is copied.
        texture->update_pixel_format(format);
        return true;
    }

    // Loads one face of a cube. The type is set before decoding, so it stays changed if the load
    // fails, and the codec is asked for PF_RGB_U8 for every face.
    bool load_face(const char* name, Texture* texture, CUBEMAP_FACE face, const ImageSource& source,
                   bool copy) {
        if (!texture || !texture->get_data_ptr()) return false;
        texture->get_data_ptr()->type = TEXTURE_TYPE_CUBE;
        const auto take = [&](Image& image) { return texture->load_cubemap_face_image(face, &image); };
        return decode(name, source, copy, PF_RGB_U8, take);
    }
};

namespace {

/// A new texture that `set_up` has worked on, whatever came of that.
template <class SetUp>
Texture* create_with(TextureMgr& manager, SetUp set_up) {
    Texture* texture = manager.create_texture();
    if (texture) set_up(*texture);
    return texture;
}

/// A new texture, unless `load` fails on it.
template <class Load>
Texture* create_if_loaded(TextureMgr& manager, Load load) {
    Texture* texture = manager.create_texture();
    // The texture may be null here when memory ran out. The loaders test for that and return
    // false, and release_texture() then ignores the null.
    if (load(texture)) return texture;
    manager.release_texture(nullptr, texture);
    return nullptr;
}

} // namespace

TextureMgr::TextureMgr() : data_(std::make_unique<TextureMgrData>()) {}

TextureMgr::~TextureMgr() = default;

TextureMgr& TextureMgr::get() {
    // The instance is never deleted, so code that runs while the program exits can still reach it.
    static auto* const instance = new TextureMgr();
    return *instance;
}

// Textures go while the codecs are still registered, so that codec-held pixels can be matched to
// their codec. The base class is stopped last.
bool TextureMgr::stop(Renderer* renderer) {
    release_all_textures(renderer);
    unregister_all_image_codec_plugins();
    data_->screenshot = Image();
    return ResourceMgr::stop(renderer);
}

// The reference is taken only after the codec has been listed, so a failed call changes nothing.
bool TextureMgr::register_image_codec_plugin(ImageCodec* codec) {
    if (!codec || !try_allocate([&] { data_->codecs.push_back(codec); })) return false;
    codec->add_ref();
    return true;
}

size_t TextureMgr::register_all_image_codec_plugins() {
    const PluginMgr& plugins = *PluginMgr::get();
    size_t count = 0;
    for (size_t i = 0; i < plugins.get_num_plugins_by_type(PLUGIN_TYPE_IMAGE_CODEC); ++i) {
        Plugin* plugin = plugins.get_plugin_by_type(PLUGIN_TYPE_IMAGE_CODEC, i);
        // The cast gives null for a plugin that isn't an ImageCodec. Registration refuses null, so
        // the count covers only codecs that were really added.
        if (register_image_codec_plugin(dynamic_cast<ImageCodec*>(plugin))) ++count;
    }
    return count;
}

// Removes one entry and its reference. False if the codec isn't listed.
bool TextureMgr::unregister_image_codec_plugin(ImageCodec* codec) {
    std::vector<ImageCodec*>& codecs = data_->codecs;
    const auto entry = std::find(codecs.begin(), codecs.end(), codec);
    if (entry == codecs.end()) return false;
    codecs.erase(entry);
    // Loans end with the last entry: a codec registered twice keeps them after the first removal,
    // when one entry is left, and parts from them after the second.
    if (std::count(codecs.begin(), codecs.end(), codec) == 0) data_->end_loans(codec);
    // Comes last because the codec may be destroyed with this reference, and end_loans() still
    // works with its pixels.
    codec->dec_ref();
    return true;
}

// Each pass removes the front entry, which is certain to be found, so the loop comes to an end.
// Going through the single removal also ends the loans.
bool TextureMgr::unregister_all_image_codec_plugins() {
    while (!data_->codecs.empty()) unregister_image_codec_plugin(data_->codecs.front());
    return true;
}

// The name isn't compared with the registered codecs. For an unknown one the lookup gives null,
// and the operations go on to the fallback.
void TextureMgr::set_current_image_codec_name(const char* name) {
    try_allocate([&] { copy_text(data_->current_codec_name, name); });
}

const char* TextureMgr::get_current_image_codec_name() const {
    return data_->current_codec_name.c_str();
}

bool TextureMgr::add_texture(Texture* texture) {
    return add_resource(texture);
}

// If the texture cannot be listed, the unique_ptr deletes it and the result is null. Once listed,
// its lifetime depends on the reference count, so the unique_ptr lets go.
Texture* TextureMgr::create_texture() {
    std::unique_ptr<Texture> texture;
    try_allocate([&] { texture = std::make_unique<Texture>(); });
    return add_texture(texture.get()) ? texture.release() : nullptr;
}

Texture* TextureMgr::create_texture_1d(size_t width, PIXEL_FORMAT format, bool allocate) {
    return create_with(*this, [&](Texture& made) { made.create_1d(width, format, allocate); });
}

Texture* TextureMgr::create_texture_2d(size_t width, size_t height, PIXEL_FORMAT format, bool allocate) {
    return create_with(*this, [&](Texture& made) { made.create_2d(width, height, format, allocate); });
}

Texture* TextureMgr::create_texture_2d_rectangle(size_t width, size_t height, PIXEL_FORMAT format,
                                                 bool allocate) {
    return create_with(*this,
                       [&](Texture& made) { made.create_2d_rectangle(width, height, format, allocate); });
}

Texture* TextureMgr::create_texture_cube(size_t size, PIXEL_FORMAT format, bool allocate) {
    return create_with(*this, [&](Texture& made) { made.create_cubemap(size, format, allocate); });
}

Texture* TextureMgr::create_color_texture_from_render_target(RenderTarget* target, size_t index) {
    return create_with(*this,
                       [&](Texture& made) { made.init_color_texture_from_render_target(target, index); });
}

Texture* TextureMgr::create_depth_texture_from_render_target(RenderTarget* target) {
    return create_with(*this, [&](Texture& made) { made.init_depth_texture_from_render_target(target); });
}

// A failed load takes the new texture off the list again, so callers get either a loaded texture
// or null.
Texture* TextureMgr::create_texture_2d_from_file(const char* filename, bool copy, PIXEL_FORMAT format) {
    return create_if_loaded(
        *this, [&](Texture* made) { return load_texture_2d_from_file(made, filename, copy, format); });
}

Texture* TextureMgr::create_texture_2d_from_memory(u8* data, size_t size, bool copy, PIXEL_FORMAT format) {
    return create_if_loaded(
        *this, [&](Texture* made) { return load_texture_2d_from_memory(made, data, size, copy, format); });
}

Texture* TextureMgr::create_texture_cube_from_files(const char* const filenames[6], bool copy) {
    return create_if_loaded(
        *this, [&](Texture* made) { return load_texture_cube_from_files(made, filenames, copy); });
}

Texture* TextureMgr::create_texture_cube_from_memory(u8* const data[6], const size_t sizes[6], bool copy) {
    return create_if_loaded(
        *this, [&](Texture* made) { return load_texture_cube_from_memory(made, data, sizes, copy); });
}

bool TextureMgr::load_texture_2d_from_file(Texture* texture, const char* filename, bool copy,
                                           PIXEL_FORMAT format) {
    return load_image_from_file(texture, filename, copy, format);
}

// Also takes a texture that was made elsewhere: after a successful load the manager lists it and
// holds a reference.
bool TextureMgr::load_image_from_file(Texture* texture, const char* filename, bool copy,
                                      PIXEL_FORMAT format) {
    if (!texture || !filename) return false;
    return data_->with_either_name(
        [&](const char* name) { return _load_image_from_file(name, texture, filename, copy, format); });
}

bool TextureMgr::_load_image_from_file(const char* codec_name, Texture* texture, const char* filename,
                                       bool copy, PIXEL_FORMAT format) {
    // For a texture that is listed already, add_texture() gives true without another reference, so
    // loading into it repeatedly doesn't raise its count.
    return data_->load_2d(codec_name, texture, {filename}, copy, format) && add_texture(texture);
}

bool TextureMgr::load_texture_2d_from_memory(Texture* texture, u8* data, size_t size, bool copy,
                                             PIXEL_FORMAT format) {
    if (!texture || !texture->get_data_ptr() || !data || size == 0) return false;
    // Set before any codec is tried, so the texture counts as 2D even if both attempts fail.
    texture->get_data_ptr()->type = TEXTURE_TYPE_2D;
    return data_->with_either_name([&](const char* name) {
        return _load_texture_2d_from_memory(name, texture, data, size, copy, format);
    });
}

bool TextureMgr::_load_texture_2d_from_memory(const char* codec_name, Texture* texture, u8* data, size_t size,
                                              bool copy, PIXEL_FORMAT format) {
    return data_->load_2d(codec_name, texture, {nullptr, data, size}, copy, format) && add_texture(texture);
}

// Loads the six faces in the order of CUBEMAP_FACE and stops at the first failure. Faces loaded
// before that keep their new pixels, so after false the cube may be a mix of old and new.
bool TextureMgr::load_texture_cube_from_files(Texture* texture, const char* const filenames[6], bool copy) {
    if (!texture || !texture->get_data_ptr() || !filenames) return false;
    texture->get_data_ptr()->type = TEXTURE_TYPE_CUBE;
    for (int face = 0; face < TextureData::num_cubemap_faces; ++face) {
        if (!load_cubemap_face_from_file(texture, static_cast<CUBEMAP_FACE>(face), filenames[face], copy))
            return false;
    }
    return true;
}

bool TextureMgr::load_texture_cube_from_files(Texture* texture, const char* positive_x,
                                              const char* negative_x, const char* positive_y,
                                              const char* negative_y, const char* positive_z,
                                              const char* negative_z, bool copy) {
    // The place in this array becomes the face number, so the order must match CUBEMAP_FACE.
    const char* const filenames[] = {positive_x, negative_x, positive_y, negative_y, positive_z, negative_z};
    return load_texture_cube_from_files(texture, filenames, copy);
}

bool TextureMgr::load_texture_cube_from_memory(Texture* texture, u8* const data[6], const size_t sizes[6],
                                               bool copy) {
    if (!texture || !texture->get_data_ptr() || !data || !sizes) return false;
    texture->get_data_ptr()->type = TEXTURE_TYPE_CUBE;
    for (int face = 0; face < TextureData::num_cubemap_faces; ++face) {
        // The two arrays run in parallel: sizes[face] is the length in bytes of data[face]. A null
        // block or a size of 0 ends the load with false.
        if (!load_cubemap_face_from_memory(texture, static_cast<CUBEMAP_FACE>(face), data[face], sizes[face],
                                           copy))
            return false;
    }
    return true;
}

// The name is looked up anew for each face, so one face may come from the current codec and
// another from the fallback.
bool TextureMgr::load_cubemap_face_from_file(Texture* texture, CUBEMAP_FACE face, const char* filename,
                                             bool copy) {
    if (!texture || !filename) return false;
    return data_->with_either_name(
        [&](const char* name) { return _load_cubemap_face_from_file(name, texture, face, filename, copy); });
}

bool TextureMgr::load_cubemap_face_from_memory(Texture* texture, CUBEMAP_FACE face, u8* data, size_t size,
                                               bool copy) {
    if (!texture || !data || size == 0) return false;
    return data_->with_either_name([&](const char* name) {
        return _load_cubemap_face_from_memory(name, texture, face, data, size, copy);
    });
}

bool TextureMgr::_load_cubemap_face_from_file(const char* codec_name, Texture* texture, CUBEMAP_FACE face,
                                              const char* filename, bool copy) {
    return data_->load_face(codec_name, texture, face, {filename}, copy);
}

bool TextureMgr::_load_cubemap_face_from_memory(const char* codec_name, Texture* texture, CUBEMAP_FACE face,
                                                u8* data, size_t size, bool copy) {
    return data_->load_face(codec_name, texture, face, {nullptr, data, size}, copy);
}

// False for a null texture; otherwise the record's type decides which renderer call is made.
bool TextureMgr::upload_to_renderer(Renderer* renderer, Texture* texture, int unit) {
    return texture && upload_texture(renderer, texture->get_data_ptr(), unit);
}

// Replaces pixels on the GPU and leaves the texture's CPU pixels without the new content, unlike
// the load functions.
bool TextureMgr::update_gpu_memory_from_file(Renderer* renderer, Texture* texture, const char* filename,
                                             bool copy, PIXEL_FORMAT format) {
    if (!renderer || !texture || !filename) return false;
    return data_->with_either_name([&](const char* name) {
        return _update_gpu_memory_from_file(name, renderer, texture, filename, copy, format);
    });
}

bool TextureMgr::_update_gpu_memory_from_file(const char* codec_name, Renderer* renderer, Texture* texture,
                                              const char* filename, bool copy, PIXEL_FORMAT format) {
    if (!renderer || !texture) return false;
    return data_->decode(codec_name, {filename}, copy, format, [&](Image& image) {
        // The image has to fit into the texture: 128 × 64 goes into the corner at 0, 0 of a 256 ×
        // 256 texture, while 300 × 100 is refused. A refusal counts as a failure of the codec, so
        // the fallback decodes the file too.
        if (image.width > texture->get_width() || image.height > texture->get_height()) return false;
        texture->update_pixel_format(format);

        // The renderer reads the pixels as the texture's format.
        const PIXEL_FORMAT needed = transfer_format(texture->get_pixel_format());
        // Converts only when the formats differ, for example when the codec delivered bytes for a
        // half-float texture. If that fails, nothing is sent.
        if (image.pixel_format != needed && !image.update_pixel_format(needed)) return false;
        // The pixels belong to the temporary image and are gone after this call.
        return renderer->texture_2d_update_from_pixels(
            texture->get_data_ptr(), 0, 0, static_cast<int>(image.width), static_cast<int>(image.height),
            false, image.get_pixels());
    });
}

bool TextureMgr::write_texture_2d_to_file(Texture* texture, const char* filename) {
    return data_->with_either_name(
        [&](const char* name) { return _write_texture_2d_to_file(name, texture, filename); });
}

bool TextureMgr::_write_texture_2d_to_file(const char* codec_name, Texture* texture, const char* filename) {
    // Only 2D textures can be written, because a codec saves a single image.
    if (!texture || !texture->get_image_ptr() || texture->get_type() != TEXTURE_TYPE_2D || !filename)
        return false;
    ImageCodec* codec = data_->codec_named(codec_name);
    return codec && codec->save_image_to_file(texture->get_image_ptr(), filename);
}

// Reads the framebuffer into the kept image and saves that. False when the framebuffer has no
// size, when no buffer can be made, or when no codec saves the file.
bool TextureMgr::do_screenshot(Renderer* renderer, const char* filename) {
    if (!renderer || !filename) return false;
    u32 bytes = 0;
    u32 width = 0;
    u32 height = 0;
    if (renderer->get_framebuffer_rgba_u8_size(&bytes, &width, &height) == 0) return false;

    Image& image = data_->screenshot;
    // The buffer is used again while the framebuffer keeps its size, and is created anew after a
    // resize.
    const bool suits = image.width == width && image.height == height && image.pixel_format == PF_BGRA_U8 &&
                       image.get_pixels();
    if (!suits && !image.create(width, height, 1, PF_BGRA_U8, false, true)) return false;
    renderer->read_framebuffer_rgba_u8(image.get_u8_ptr());
    // Needed for every shot, since the read has just overwritten the rows that the previous call
    // turned over.
    image.flip_vertical();

    // Unlike the other operations, this one goes on to further codecs of the same name.
    for (const char* name : {get_current_image_codec_name(), fallback_codec_name}) {
        for (ImageCodec* codec : data_->codecs) {
            // The first codec that saves the file ends the search. With two codecs under the
            // current name, the second gets its turn before the fallback name is tried.
            if (is_named(*codec, name) && codec->save_image_to_file(&image, filename)) return true;
        }
    }
    return false;
}

int TextureMgr::release_texture(Renderer* renderer, Texture* texture, Thread* thread) {
    if (!texture) return 0;
    // Must come before the release, which may destroy the texture; by then its pixels need to know
    // their codec.
    data_->adopt_codec_pixels(texture->get_image_ptr());
    return release_resource(renderer, texture, thread);
}

bool TextureMgr::release_all_textures(Renderer* renderer, Thread* thread) {
    for (size_t i = 0; i < get_num_resources(); ++i) {
        // The cast relies on this manager's list holding nothing but textures. All images are
        // handled before the first release, while every entry is still alive.
        data_->adopt_codec_pixels(static_cast<Texture*>(get_resource_by_index(i))->get_image_ptr());
    }
    return release_all_resources(renderer, thread);
}

// Frees the CPU pixels but keeps the texture and its place in the list. False when there is no
// image to free.
bool TextureMgr::free_image_resource(Texture* texture) {
    Image* image = texture ? texture->get_image_ptr() : nullptr;
    if (!image) return false;
    // The order counts: the pixels learn their owner first, then the image drops its hold on them,
    // and cleanup() clears what is left in the image.
    data_->adopt_codec_pixels(image);
    CodecPixels::of(*image).reset();
    return image->cleanup();
}

} // namespace omrin
