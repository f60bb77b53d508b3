/*
 * Holds an image's pixels as bytes or floats and creates, copies, converts, flips, fills and edits
 * them. Pixels may lie in a buffer the image owns, in one lent by the caller, or in memory held
 * for a codec, and ImageAccess decides which applies and whether it is large enough for the
 * current size and format. Size and format are public state that can change apart from the
 * buffers, so the editing methods ask for their pixels anew on each call. Operations that need new
 * memory build the new buffer first and replace the old one once that has succeeded.
 */
#include <omrin/gpu/image.h>

#include "core/checked.h"
#include "gpu/codec_pixels.h"
#include "gpu/pixel_layout.h"
#include "platform/random.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace omrin {

/// The one way to an image's buffers. It hands one out only when it is large enough, whatever has been done
/// to the image's size and format since the buffer was made.
struct ImageAccess {
    template <class Channel>
    using Buffer = Image::Buffer<Channel>;

    // Works for const and non-const images alike, since AnyImage is deduced. Constness stops at
    // the buffer object: its pointer still leads to writable values, which lets the const getters
    // return mutable pixels.
    template <class Channel, class AnyImage>
    static auto& buffer(AnyImage& image) {
        if constexpr (std::is_same_v<Channel, u8>)
            return image.bytes_;
        else
            return image.floats_;
    }

    /// A buffer of `count` values, or one with none when that is too many.
    template <class Channel>
    static Buffer<Channel> allocate(std::optional<size_t> count, bool zero_fill = false) {
        // A buffer keeps two pointers: storage owns memory, values is the one in use. They are
        // equal for the image's own pixels and differ when values was lent.
        Buffer<Channel> made;
        // An empty count means that the size calculation overflowed. Dividing the limit, instead
        // of multiplying the count, keeps this test itself from overflowing, and PTRDIFF_MAX keeps
        // pointer differences within the buffer representable.
        if (!count || *count > PTRDIFF_MAX / sizeof(Channel)) return made;
        // The nothrow form turns lack of memory into a null pointer, which callers see as a buffer
        // without values. The elements are left uninitialized unless zero_fill is set. A count of
        // 0 still yields a non-null pointer, so an empty image is not mistaken for a failure.
        made.storage.reset(new (std::nothrow) Channel[*count]);
        if (!made.storage) return made;
        made.values = made.storage.get();
        made.storage_size = *count;
        if (zero_fill) std::fill_n(made.values, *count, Channel());
        return made;
    }

    /// False, leaving the image as it is, when the allocation had failed.
    template <class Channel>
    static bool install(Image& image, Buffer<Channel> made) {
        if (!made.values) return false;
        // Assigning the whole buffer releases the storage the image had and forgets a lent pointer
        // of the same kind. The other kind of buffer and the codec's pixels are untouched.
        buffer<Channel>(image) = std::move(made);
        return true;
    }

    /// A new buffer of that layout in place of the old one of its kind, and the size recorded; false, with
    /// nothing changed, when memory runs out.
    template <class Channel>
    static bool make(Image& image, size_t width, size_t height, size_t depth, PIXEL_FORMAT format,
                     bool zero_fill) {
        // The count is in channel values, not bytes: 4 × 4 × 1 pixels with four channels make 64
        // values, for bytes and floats alike.
        const auto count = checked_multiply(width, height, depth, pixel_layout(format).channels);
        if (!install(image, allocate<Channel>(count, zero_fill))) return false;
        return image._create_no_alloc(width, height, depth, format);
    }

    template <class Channel>
    static Buffer<Channel> duplicate(const Channel* values, size_t count) {
        // A null source gives an empty buffer, which makes copying an image without pixels work.
        // The caller must pass a count that the source really holds.
        if (!values) return {};
        Buffer<Channel> made = allocate<Channel>(count);
        if (made.values) std::copy_n(values, count, made.values);
        return made;
    }

    /// The number of values in the own or lent buffer. A lent one is trusted to match the size and the
    /// format.
    template <class Channel>
    static size_t capacity(const Image& image) {
        const Buffer<Channel>& held = buffer<Channel>(image);
        if (!held.values) return 0;
        // Own storage knows its size, so later changes to the image's size or format cannot make
        // it appear larger than it is.
        if (held.values == held.storage.get()) return held.storage_size;
        const PixelLayout layout = pixel_layout(image.pixel_format);
        // A lent buffer has no recorded size, so its extent is derived from the format. If the
        // format is of the other kind, it says nothing about this buffer, and 0 keeps it from
        // being used.
        if (layout.is_float != std::is_same_v<Channel, float>) return 0;
        // A depth of 0 counts as one layer, so that a flat lent image still has a capacity.
        const size_t layers = std::max<size_t>(image.depth, 1);
        return checked_multiply(image.width, image.height, layers, layout.channels).value_or(0);
    }

    static bool covers(size_t num_values, const Image& image, size_t channels) {
        // Checks one layer: depth is left out on purpose of the calculation. With 64 values held,
        // 4 × 4 pixels of four channels fit, while 5 × 4 would need 80 and do not. An overflowing
        // product counts as not covered.
        const auto needed = checked_multiply(image.width, image.height, channels);
        return needed && *needed <= num_values;
    }

    /// The own or lent buffer, if it holds width × height pixels of that many channels.
    template <class Channel>
    static Channel* editable(const Image& image, size_t channels) {
        return covers(capacity<Channel>(image), image, channels) ? buffer<Channel>(image).values : nullptr;
    }

    /// As editable(), falling back on codec-held pixels.
    template <class Channel>
    static Channel* pixels(const Image& image, size_t channels) {
        if constexpr (std::is_same_v<Channel, u8>) {
            const CodecPixels* held = image.codec_pixels_.get();
            // Codec pixels are considered only while there is no byte buffer in use. A byte buffer
            // that is too small gives null and does not fall back on them.
            if (!image.bytes_.values && held)
                return covers(held->size(), image, channels) ? held->data() : nullptr;
        }
        return editable<Channel>(image, channels);
    }

    template <class Channel>
    static void free_own(Buffer<Channel>& held) {
        // The lent pointer must be saved before the buffer is reset, as the reset clears it. When
        // the image uses its own storage, null is kept instead, because that memory is about to be
        // freed.
        Channel* lent = held.values == held.storage.get() ? nullptr : held.values;
        held = {};
        held.values = lent;
    }

    /// Replaces the pixels by `make_pixel(old pixel, new pixel)` of each, in a new buffer of the given
    /// format.
    template <class From, class To, class MakePixel>
    static bool transform(Image& image, PIXEL_FORMAT format, MakePixel make_pixel) {
        const size_t from_channels = pixel_layout(image.pixel_format).channels;
        const size_t to_channels = pixel_layout(format).channels;
        // The source may be codec-held, but the result goes to a buffer of the image's own, so
        // converting does not write to pixels that copies of the image may share.
        const From* from = pixels<From>(image, from_channels);
        if (!from) return false;
        Buffer<To> made = allocate<To>(checked_multiply(image.width, image.height, to_channels));
        if (!made.values) return false;

        const size_t count = image.width * image.height;
        for (size_t i = 0; i < count; ++i)
            make_pixel(from + i * from_channels, made.values + i * to_channels);
        // The old buffer may be released only now, since the loop reads from it. This matters when
        // From and To differ: install() then replaces the other kind of buffer and would leave the
        // old pixels in place.
        buffer<From>(image) = {};
        image.pixel_format = format;
        return install(image, std::move(made));
    }
};

namespace {

// Serves both as the index of alpha in a pixel of four channels and as the number of color
// channels before it.
constexpr size_t alpha_channel = 3;

template <class Channel, size_t Channels>
using Color = std::array<Channel, Channels>;

template <class To, class From>
To convert_channel(From value) {
    // Values that keep their type pass unchanged, so floats outside 0 to 1 survive a change from
    // one float format to another.
    if constexpr (std::is_same_v<To, From>)
        return value;
    else if constexpr (std::is_same_v<To, u8>)
        return unit_to_byte(value);
    else
        return byte_to_unit(value);
}

template <class From, class To>
bool convert(Image& image, PIXEL_FORMAT format) {
    const size_t channels = pixel_layout(format).channels;
    // Color channels present on both sides are kept, at most three. From two channels to four,
    // kept is 2: the first two are copied, the third becomes 0 and alpha becomes opaque. From four
    // to three, kept is 3 and alpha is dropped. Alpha is not carried over even between two formats
    // that have it.
    const size_t kept = std::min({pixel_layout(image.pixel_format).channels, channels, alpha_channel});
    const Color<To, 4> opaque_black = {0, 0, 0, convert_channel<To>(1.0f)};
    return ImageAccess::transform<From, To>(image, format, [=](const From* from, To* to) {
        for (size_t c = 0; c < channels; ++c)
            to[c] = c < kept ? convert_channel<To>(from[c]) : opaque_black[c];
    });
}

template <class Channel, size_t Channels>
bool fill(Image& image, const Color<Channel, Channels>& color) {
    // The color's type selects the buffer and its length the stride, and the format is not
    // compared with them. Codec-held pixels are not filled, so an image with nothing else gives
    // false.
    Channel* pixels = ImageAccess::editable<Channel>(image, Channels);
    if (!pixels) return false;
    const size_t count = image.width * image.height;
    for (size_t i = 0; i < count; ++i) std::copy_n(color.data(), Channels, pixels + i * Channels);
    return true;
}

size_t random_coordinate(size_t size) {
    const float step = static_cast<float>(size) * (1.0f / platform::random_range);
    return static_cast<size_t>(static_cast<float>(platform::next_random()) * step);
}

template <class Channel, size_t Channels>
bool fill_noise(Image& image, size_t count, const Color<Channel, Channels>& background,
                const Color<Channel, Channels>& foreground, unsigned seed) {
    // The background goes first, since it overwrites the whole layer. It also confirms that the
    // buffer is large enough before pixels are placed in it.
    if (!fill(image, background)) return false;
    Channel* pixels = ImageAccess::editable<Channel>(image, Channels);
    // Seeding on each call makes the pattern repeatable for the same seed and size. The order of
    // the draws, x and then y, is part of that result.
    platform::seed_random(seed);
    // The number of draws is limited to the number of pixels. Positions may repeat, so fewer than
    // count pixels can end up in the foreground color. An empty image makes no draws.
    for (size_t left = std::min(count, image.width * image.height); left > 0; --left) {
        const size_t x = random_coordinate(image.width);
        const size_t y = random_coordinate(image.height);
        std::copy_n(foreground.data(), Channels, pixels + (y * image.width + x) * Channels);
    }
    return true;
}

template <class Vector>
auto rgb(const Vector& color) {
    return std::array{color.x, color.y, color.z};
}

template <class Vector>
auto rgba(const Vector& color) {
    return std::array{color.x, color.y, color.z, color.w};
}

template <size_t Channels>
Color<u8, Channels> to_bytes(const Color<float, Channels>& color) {
    Color<u8, Channels> bytes{};
    std::transform(color.begin(), color.end(), bytes.begin(), unit_to_byte);
    return bytes;
}

template <class Channel>
bool copy_in(Image& image, const Channel* source, size_t channels) {
    Channel* pixels = ImageAccess::editable<Channel>(image, channels);
    if (!pixels || !source) return false;
    // memmove allows the source to overlap the image's own pixels, for instance when a caller
    // passes back a pointer it got from the image.
    std::memmove(pixels, source, image.width * image.height * channels * sizeof(Channel));
    return true;
}

/// The channels of one pixel of the own or lent buffer, in any layer; null when the buffer ends before it.
template <class Channel>
Channel* editable_pixel(Image& image, size_t index, size_t channels) {
    // Dividing gives the number of whole pixels and avoids overflow in index × channels: 64 values
    // of four channels hold 16 pixels, so 15 is the last valid index. The channel count must not
    // be 0.
    if (index >= ImageAccess::capacity<Channel>(image) / channels) return nullptr;
    return ImageAccess::buffer<Channel>(image).values + index * channels;
}

/// The pixels as bytes that a flip may rearrange, or null.
u8* flippable_pixels(Image& image) {
    const PixelLayout layout = pixel_layout(image.pixel_format);
    if (!layout.is_native() || image.pixel_format == PF_R_F32) return nullptr;
    auto* pixels = static_cast<u8*>(image.get_pixels());
    // Float pixels and own or lent bytes can be flipped in place. What remains is codec-held
    // memory, which copies of the image share, so it is duplicated first and the flip stays within
    // this image.
    if (!pixels || layout.is_float || ImageAccess::buffer<u8>(image).values) return pixels;

    const size_t size = image.width * image.height * layout.channels;
    if (!ImageAccess::install(image, ImageAccess::duplicate(pixels, size))) return nullptr;
    // The duplicate holds a single layer, so the depth must say the same.
    image.depth = 1;
    return image.get_u8_ptr();
}

template <class Channel>
bool copy_red_to_last_channel(const Image& map, Image& image, size_t channels) {
    Channel* pixels = ImageAccess::pixels<Channel>(image, channels);
    if (!pixels) return false;
    const size_t count = image.width * image.height;
    // The last channel of pixel i lies just before pixel i + 1: with four channels, pixel 1 has
    // its alpha at 2 × 4 - 1 = 7. The map's red is read as a float and converted to this image's
    // type.
    for (size_t i = 0; i < count; ++i)
        pixels[(i + 1) * channels - 1] = convert_channel<Channel>(map.get_r(i));
    return true;
}

} // namespace

Image::Image() = default;
Image::~Image() = default;

Image::Image(const Image& other) {
    *this = other;
}

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    // Own and lent buffers are both copied into storage of the new image, so it does not depend on
    // the lender's memory. The capacity comes from the other image because this one's size is not
    // yet updated. If memory runs out, the buffer is left without values.
    bytes_ = ImageAccess::duplicate(other.bytes_.values, ImageAccess::capacity<u8>(other));
    floats_ = ImageAccess::duplicate(other.floats_.values, ImageAccess::capacity<float>(other));
    // Codec pixels are shared, not copied, and just when the other image has no buffer that its
    // format would use. A float buffer under a byte format does not count, because get_pixels()
    // would pass it over.
    const bool has_buffer =
        other.bytes_.values || (other.floats_.values && pixel_layout(other.pixel_format).is_float);
    codec_pixels_ = has_buffer ? nullptr : other.codec_pixels_;
    codec_id_ = other.codec_id_;
    // The buffers are already in place, so this call records the size and format without
    // allocating.
    create(other.width, other.height, other.depth, other.pixel_format, false, false);
    return *this;
}

bool Image::create(size_t new_width, size_t new_height, size_t new_depth, PIXEL_FORMAT format, bool zero_fill,
                   bool allocate) {
    // Without allocation any format is accepted, and the buffers stay as they are even if they no
    // longer fit.
    if (!allocate) return _create_no_alloc(new_width, new_height, new_depth, format);
    bool made = false;
    switch (format) {
    case PF_R_U8: made = _create_r_u8(new_width, new_height, new_depth, zero_fill); break;
    case PF_RG_U8: made = _create_rg_u8(new_width, new_height, new_depth, zero_fill); break;
    case PF_RGB_U8:
    case PF_BGR_U8: made = _create_rgb_u8(new_width, new_height, new_depth, zero_fill); break;
    case PF_RGBA_U8:
    case PF_BGRA_U8: made = _create_rgba_u8(new_width, new_height, new_depth, zero_fill); break;
    case PF_R_F32: made = _create_r_f32(new_width, new_height, new_depth, zero_fill); break;
    case PF_RGB_F32: made = _create_rgb_f32(new_width, new_height, new_depth, zero_fill); break;
    case PF_RGBA_F32: made = _create_rgba_f32(new_width, new_height, new_depth, zero_fill); break;
    default: return false;
    }
    // The BGR formats borrow the RGB functions, which have the same layout but record the RGB
    // format. The requested one has to be set afterwards.
    if (made) pixel_format = format;
    return made;
}

bool Image::_create_no_alloc(size_t new_width, size_t new_height, size_t new_depth, PIXEL_FORMAT format) {
    width = new_width;
    height = new_height;
    depth = new_depth;
    pixel_format = format;
    return true;
}

bool Image::_create_r_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<u8>(*this, new_width, new_height, new_depth, PF_R_U8, zero_fill);
}

bool Image::_create_rg_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<u8>(*this, new_width, new_height, new_depth, PF_RG_U8, zero_fill);
}

bool Image::_create_rgb_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<u8>(*this, new_width, new_height, new_depth, PF_RGB_U8, zero_fill);
}

bool Image::_create_rgba_u8(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<u8>(*this, new_width, new_height, new_depth, PF_RGBA_U8, zero_fill);
}

bool Image::_create_r_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<float>(*this, new_width, new_height, new_depth, PF_R_F32, zero_fill);
}

bool Image::_create_rgb_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<float>(*this, new_width, new_height, new_depth, PF_RGB_F32, zero_fill);
}

bool Image::_create_rgba_f32(size_t new_width, size_t new_height, size_t new_depth, bool zero_fill) {
    return ImageAccess::make<float>(*this, new_width, new_height, new_depth, PF_RGBA_F32, zero_fill);
}

void Image::_delete_u8_ptr() {
    ImageAccess::free_own(bytes_);
}

void Image::_delete_f32_ptr() {
    ImageAccess::free_own(floats_);
}

// Frees the storage the image owns. Lent pointers, codec pixels, size and format remain, so the
// image may still have pixels afterwards.
bool Image::cleanup() {
    _delete_u8_ptr();
    _delete_f32_ptr();
    return true;
}

// A byte buffer takes precedence over the codec's pixels. Unlike get_pixels(), this makes no check
// against the size or format.
u8* Image::get_u8_ptr() const {
    return bytes_.values || !codec_pixels_ ? bytes_.values : codec_pixels_->data();
}

float* Image::get_f32_ptr() const {
    return floats_.values;
}

void* Image::get_pixels() const {
    const PixelLayout layout = pixel_layout(pixel_format);
    // A format without channels has no pixel layout to check a buffer against. For the rest, null
    // also means that the buffer cannot hold one layer of the current size.
    if (layout.channels == 0) return nullptr;
    if (layout.is_float) return ImageAccess::pixels<float>(*this, layout.channels);
    return ImageAccess::pixels<u8>(*this, layout.channels);
}

// The image's own storage stays: the caller may have kept its address, to lend it back later.
void Image::set_u8_ptr(u8* pixels) {
    // The size of a lent buffer is not passed, so width, height, depth and format must describe it
    // correctly while it is in use. Lending back the image's own address restores the recorded
    // storage size, and null brings codec pixels, if there are some, back into view.
    bytes_.values = pixels;
}

void Image::set_f32_ptr(float* pixels) {
    floats_.values = pixels;
}

bool Image::set_codec_ptr(u8* pixels, size_t size) {
    // Makes a new holder instead of changing the present one, so images that share the earlier
    // codec pixels keep them. False means that the holder could not be allocated.
    return try_allocate([&] { codec_pixels_ = std::make_shared<CodecPixels>(pixels, size); });
}

u8* Image::take_codec_ptr() {
    return codec_pixels_ ? codec_pixels_->take() : nullptr;
}

int Image::get_codec_id() const {
    return codec_id_;
}

void Image::set_codec_id(int id) {
    codec_id_ = id;
}

size_t Image::get_pixel_format_num_channels() const {
    const PixelLayout layout = pixel_layout(pixel_format);
    return layout.is_native() ? layout.channels : 0;
}

size_t Image::get_pixel_format_size() const {
    const PixelLayout layout = pixel_layout(pixel_format);
    return layout.is_native() ? layout.pixel_size() : 0;
}

bool Image::update_pixel_format(PIXEL_FORMAT format) {
    const PixelLayout from = pixel_layout(pixel_format);
    const PixelLayout to = pixel_layout(format);
    if (format == pixel_format || !to.is_native()) return false;
    // Here a new label is enough. Bytes with the same number of channels keep their layout, so
    // going from RGB to BGR does not swap red and blue in memory. A format that is not native has
    // no known pixels to convert.
    if (!from.is_native() || (!to.is_float && from.is_bytes(to.channels))) {
        pixel_format = format;
        return true;
    }
    if (from.is_float)
        return to.is_float ? convert<float, float>(*this, format) : convert<float, u8>(*this, format);
    return to.is_float ? convert<u8, float>(*this, format) : convert<u8, u8>(*this, format);
}

bool Image::convert_rgba_to_grey_alpha() {
    // Accepts the byte formats with four channels. Grey is taken from the first channel without
    // averaging, so the pixels should be grey already.
    if (!pixel_layout(pixel_format).is_bytes(4)) return false;
    return ImageAccess::transform<u8, u8>(*this, PF_RG_U8, [](const u8* from, u8* to) {
        to[0] = from[0];
        to[1] = from[alpha_channel];
    });
}

bool Image::flip_vertical() {
    u8* pixels = flippable_pixels(*this);
    if (!pixels) return false;
    const size_t row_size = width * get_pixel_format_size();
    // Stopping at half the height keeps rows from being swapped back: with 5 rows, 0 and 4 are
    // exchanged, then 1 and 3, and row 2 stays. The width test skips a loop over empty rows.
    for (size_t y = 0; width > 0 && y < height / 2; ++y) {
        u8* row = pixels + y * row_size;
        std::swap_ranges(row, row + row_size, pixels + (height - 1 - y) * row_size);
    }
    return true;
}

bool Image::flip_horizontal() {
    u8* pixels = flippable_pixels(*this);
    if (!pixels) return false;
    const size_t pixel_size = get_pixel_format_size();
    // The width test is required, since width - 1 would wrap around at 0. Whole pixels are
    // exchanged from both ends inward, which keeps the channel order within a pixel, and the
    // middle pixel of an odd row stays.
    for (size_t y = 0; width > 0 && y < height; ++y) {
        u8* left = pixels + y * width * pixel_size;
        u8* right = left + (width - 1) * pixel_size;
        for (; left < right; left += pixel_size, right -= pixel_size)
            std::swap_ranges(left, left + pixel_size, right);
    }
    return true;
}

// The array's element type and length select the buffer and the stride in fill(), so the arguments
// must stay u8 here. An int among them would not select the byte buffer.
bool Image::fill_color_r_u8(u8 r) {
    return fill(*this, std::array{r});
}

bool Image::fill_color_rg_u8(u8 r, u8 g) {
    return fill(*this, std::array{r, g});
}

bool Image::fill_color_rgb_u8(u8 r, u8 g, u8 b) {
    return fill(*this, std::array{r, g, b});
}

bool Image::fill_color_rgba_u8(u8 r, u8 g, u8 b, u8 a) {
    return fill(*this, std::array{r, g, b, a});
}

bool Image::fill_color_rgb_f32(float r, float g, float b) {
    return fill(*this, std::array{r, g, b});
}

bool Image::fill_color_rgba_f32(float r, float g, float b, float a) {
    return fill(*this, std::array{r, g, b, a});
}

// Colors are given as floats and converted for the byte formats. Their components are written in
// memory order, so for the BGR formats x becomes the blue channel. Formats with one or two
// channels are refused.
bool Image::fill_with_noise(size_t count, const vec4& background, const vec4& foreground, unsigned seed) {
    switch (pixel_format) {
    case PF_RGB_U8:
    case PF_BGR_U8:
        return fill_noise(*this, count, to_bytes(rgb(background)), to_bytes(rgb(foreground)), seed);
    case PF_RGBA_U8:
    case PF_BGRA_U8:
        return fill_noise(*this, count, to_bytes(rgba(background)), to_bytes(rgba(foreground)), seed);
    case PF_RGB_F32: return fill_noise(*this, count, rgb(background), rgb(foreground), seed);
    case PF_RGBA_F32: return fill_with_noise_rgba_f32(count, background, foreground, seed);
    default: return false;
    }
}

bool Image::fill_with_noise_r_u8(size_t count, u8 background, u8 foreground, unsigned seed) {
    return fill_noise(*this, count, std::array{background}, std::array{foreground}, seed);
}

bool Image::fill_with_noise_rg_u8(size_t count, const vec2u8& background, const vec2u8& foreground,
                                  unsigned seed) {
    return fill_noise(*this, count, std::array{background.x, background.y},
                      std::array{foreground.x, foreground.y}, seed);
}

bool Image::fill_with_noise_rgb_u8(size_t count, const vec3u8& background, const vec3u8& foreground,
                                   unsigned seed) {
    return fill_noise(*this, count, rgb(background), rgb(foreground), seed);
}

bool Image::fill_with_noise_rgba_u8(size_t count, const vec4u8& background, const vec4u8& foreground,
                                    unsigned seed) {
    return fill_noise(*this, count, rgba(background), rgba(foreground), seed);
}

bool Image::fill_with_noise_rgb_f32(size_t count, const vec3& background, const vec3& foreground,
                                    unsigned seed) {
    return fill_noise(*this, count, rgb(background), rgb(foreground), seed);
}

bool Image::fill_with_noise_rgba_f32(size_t count, const vec4& background, const vec4& foreground,
                                     unsigned seed) {
    return fill_noise(*this, count, rgba(background), rgba(foreground), seed);
}

// These updates replace one layer and expect a source of width × height pixels with the stated
// number of channels. The source's length cannot be checked here.
bool Image::update_pixmap_r_u8(const u8* pixels) {
    return copy_in(*this, pixels, 1);
}

bool Image::update_pixmap_rg_u8(const u8* pixels) {
    return copy_in(*this, pixels, 2);
}

bool Image::update_pixmap_rgb_u8(const u8* pixels) {
    return copy_in(*this, pixels, 3);
}

bool Image::update_pixmap_rgba_u8(const u8* pixels) {
    return copy_in(*this, pixels, 4);
}

bool Image::update_pixmap_rgb_f32(const float* pixels) {
    return copy_in(*this, pixels, 3);
}

bool Image::update_pixmap_rgba_f32(const float* pixels) {
    return copy_in(*this, pixels, 4);
}

bool Image::set_pixel_v2(size_t index, const float values[]) {
    const PixelLayout layout = pixel_layout(pixel_format);
    if (!values || !layout.is_native() || pixel_format == PF_R_F32) return false;
    // The index runs through all layers, so a 10 × 10 × 2 image accepts 0 to 199. An overflowing
    // product becomes 0, which refuses every index.
    if (index >= checked_multiply(width, height, depth).value_or(0)) return false;
    if (layout.is_float) {
        auto* pixel = editable_pixel<float>(*this, index, layout.channels);
        if (pixel) std::memmove(pixel, values, layout.pixel_size());
        return pixel != nullptr;
    }
    auto* pixel = editable_pixel<u8>(*this, index, layout.channels);
    // As many floats are read as the format has channels. Bytes go through wrap_to_byte here, not
    // through unit_to_byte as in the noise fills.
    if (pixel) std::transform(values, values + layout.channels, pixel, wrap_to_byte);
    return pixel != nullptr;
}

bool Image::set_pixel_1d_v2(size_t index, const float values[]) {
    return set_pixel_v2(index, values);
}

bool Image::set_pixel_2d_v2(size_t x, size_t y, const float values[]) {
    // At width 10, x = 3 and y = 2 give index 23. The range check applies to that index, so x must
    // be below width for the pixel to lie in row y.
    return set_pixel_v2(x + width * y, values);
}

bool Image::set_pixel(size_t index, const vec4& color) {
    // The temporary array lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    return set_pixel_v2(index, rgba(color).data());
}

bool Image::set_pixel_1d(size_t index, const vec4& color) {
    return set_pixel(index, color);
}

bool Image::set_pixel_2d(size_t x, size_t y, const vec4& color) {
    return set_pixel_2d_v2(x, y, rgba(color).data());
}

float Image::get_r(size_t index) const {
    const void* pixels = get_pixels();
    // Returns -1 when there is no pixel to read. Byte formats cannot yield this value, but a float
    // image may contain it. Just the first layer can be read.
    if (!pixels || index >= width * height) return -1.0f;
    const PixelLayout layout = pixel_layout(pixel_format);
    const size_t red = index * layout.channels;
    return layout.is_float ? static_cast<const float*>(pixels)[red]
                           : byte_to_unit(static_cast<const u8*>(pixels)[red]);
}

bool Image::inject_opacity_map_to_alpha_channel(const Image* map) {
    if (!map || map->width != width || map->height != height || !map->get_pixels()) return false;
    const PixelLayout layout = pixel_layout(pixel_format);
    // Two and four channels are the layouts whose last channel is alpha. With one or three, the
    // copy would overwrite a color channel.
    if (layout.channels != 2 && layout.channels != 4) return false;
    return layout.is_float ? copy_red_to_last_channel<float>(*map, *this, layout.channels)
                           : copy_red_to_last_channel<u8>(*map, *this, layout.channels);
}

} // namespace omrin
