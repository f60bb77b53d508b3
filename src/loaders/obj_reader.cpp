#include "loaders/obj_reader.h"

#include "core/checked.h"
#include "loaders/model_building.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <unordered_map>

namespace omrin {
namespace {

using ObjFile = Loader3D_OBJ::ObjFile;
using ObjGroup = Loader3D_OBJ::ObjGroup;
using ObjMaterial = Loader3D_OBJ::ObjMaterial;
using ObjTriangle = Loader3D_OBJ::ObjTriangle;

constexpr size_t name_length = 127;
constexpr size_t texture_name_length = 255;
constexpr size_t textures_per_material = 4;
constexpr const char* default_group = "omrin_obj_default_group";
constexpr const char* default_material = "omrin_obj_default_material";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool is_line_break(char c) {
    return c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* skip_blanks(const char* text, const char* end) {
    while (text != end && is_blank(*text)) ++text;
    return text;
}

// To the first blank or line break.
const char* skip_word(const char* text, const char* end) {
    while (text != end && !is_blank(*text) && !is_line_break(*text)) ++text;
    return text;
}

const char* find_line_end(const char* text, const char* end) {
    while (text != end && !is_line_break(*text)) ++text;
    return text;
}

std::string_view skip_blanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return text.substr(i);
}

std::string_view trim_trailing_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Cuts the next blank-separated word off the front of `text`.
std::string_view next_word(std::string_view& text) {
    text = skip_blanks(text);
    size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// Numbers are read as std::from_chars reads them, whatever the C locale, after one optional '+'. Each reader
// gives the end of the number, or null with `value` untouched when none starts at `first`. Files seldom need
// the library, and its call stays out of the way of the plain path.
template <typename Number>
[[gnu::cold]] const char* read_number_as_library(const char* first, const char* last, Number& value) {
    Number read{};
    const auto [end, error] = std::from_chars(first, last, read);
    if (error != std::errc() || end == first) return nullptr;
    value = read;
    return end;
}

// Powers of ten that a float holds exactly. A mantissa of at most 24 bits divided by one of them is rounded
// once, to the nearest float, which is what the library gives.
constexpr float exact_powers_of_ten[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
constexpr u64 exact_mantissa_limit = u64(1) << 24;
constexpr int most_digits_read_here = 18;

// The plain decimals that files are made of ("-12.375") are worked out here; exponents, long mantissas,
// infinities and the rest go to the library.
const char* read_number(const char* first, const char* last, float& value) {
    if (first != last && *first == '+') ++first;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    u64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; p != last && is_digit(*p) && digits < most_digits_read_here; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<u64>(*p - '0');
    if (p != last && *p == '.') {
        for (++p; p != last && is_digit(*p) && digits < most_digits_read_here; ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<u64>(*p - '0');
    }
    const bool continues = p != last && (is_digit(*p) || *p == 'e' || *p == 'E');
    if (digits == 0 || continues || mantissa > exact_mantissa_limit ||
        decimals >= static_cast<int>(std::size(exact_powers_of_ten)))
        return read_number_as_library(first, last, value);
    const float magnitude = static_cast<float>(mantissa) / exact_powers_of_ten[decimals];
    value = negative ? -magnitude : magnitude;
    return p;
}

const char* read_number(const char* first, const char* last, long long& value) {
    if (first != last && *first == '+') ++first;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    long long magnitude = 0;
    int digits = 0;
    for (; p != last && is_digit(*p) && digits < most_digits_read_here; ++p, ++digits)
        magnitude = magnitude * 10 + (*p - '0');
    if (digits == 0 || (p != last && is_digit(*p))) return read_number_as_library(first, last, value);
    value = negative ? -magnitude : magnitude;
    return p;
}

const char* read_number(const char* first, const char* last, int& value) {
    if (first != last && *first == '+') ++first;
    return read_number_as_library(first, last, value);
}

// Reads a number at the front of `text`, after blanks, and cuts it off.
template <typename Number>
std::optional<Number> next_number(std::string_view& text) {
    text = skip_blanks(text);
    const char* const last = text.data() + text.size();
    Number value{};
    const char* end = read_number(text.data(), last, value);
    if (!end) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// The values of a "%s %f %f %f" line: the first word is passed over, and values that cannot be read keep
// theirs.
void read_floats_after_word(std::string_view line, float* values, size_t count) {
    next_word(line);
    for (size_t i = 0; i < count; ++i) {
        const std::optional<float> value = next_number<float>(line);
        if (!value) return;
        values[i] = *value;
    }
}

std::string capped(std::string_view text, size_t length) {
    return std::string(text.substr(0, length));
}

// Files may hold many thousands of groups and materials: each is found by its name in a table.
template <typename Entry>
u32 find_or_add(std::vector<Entry>& entries, std::unordered_map<std::string, u32>& index,
                const std::string& name) {
    const auto [found, added] = index.emplace(name, static_cast<u32>(entries.size()));
    if (added) {
        Entry& entry = entries.emplace_back();
        entry.name = name;
        entry.index = found->second;
    }
    return found->second;
}

u32 find_or_add_material(ObjFile& file, const std::string& name) {
    return find_or_add(file.materials, file.material_index, name);
}

u32 find_or_add_group(ObjFile& file, const std::string& name) {
    return find_or_add(file.groups, file.group_index, name);
}

// One corner of a face as the file gives it; absent indices are 0.
struct Corner {
    long long position = 0;
    long long texcoord = 0;
    long long normal = 0;
    int numbers = 0;   ///< How many of the three were read.
    bool pair = false; ///< Written "p//n".
};

// Reads the corner at the front of a word; gives where it stopped, or null when no position starts there.
const char* read_corner(const char* text, const char* end, Corner& corner) {
    text = read_number(text, end, corner.position);
    if (!text) return nullptr;
    corner.numbers = 1;
    if (text == end || *text != '/') return text;
    ++text;
    if (text != end && *text == '/') {
        corner.pair = true;
    } else if (const char* after = read_number(text, end, corner.texcoord)) {
        text = after;
        ++corner.numbers;
    }
    if (text == end || *text != '/') return text;
    ++text;
    if (const char* after = read_number(text, end, corner.normal)) {
        text = after;
        ++corner.numbers;
    }
    return text;
}

// A file index as an entry of a list of `count`: a negative one counts back from the last entry read, and one
// that points before the first reads the zero entry. Those past the end are left for the build to catch,
// since a face may name a vertex that comes later.
u32 resolve_index(long long index, u32 count) {
    if (index < 0) index += static_cast<long long>(count) + 1;
    if (index < 0 || index > 0xFFFFFFFFLL) return 0;
    return static_cast<u32>(index);
}

// A corner's position, texture coordinate and normal as entries of their lists.
using ResolvedCorner = std::array<u32, 3>;

class ObjReader {
public:
    ObjReader(ObjFile& file, const ReadTextFile& read_mtl) : file_(file), read_mtl_(read_mtl) {
        group_ = find_or_add_group(file_, default_group);
        material_ = find_or_add_material(file_, default_material);
        file_.groups[group_].materials.push_back(material_);
    }

    // CR, LF and CR LF all end a line. A piece that ends between the CR and the LF of one break starts the
    // next piece with an empty line, which says nothing.
    void read(std::string_view piece) {
        const char* text = piece.data();
        const char* const end = text + piece.size();
        while (text != end) {
            text = line(text, end);
            if (text != end && *text == '\r') ++text;
            if (text != end && *text == '\n') ++text;
        }
    }

private:
    // Reads the line that starts at `text`, and gives its end: a line break or the end of the piece. The
    // lines that most of a file is made of are read where they lie; the others are cut out first.
    const char* line(const char* text, const char* end) {
        const char* const keyword = skip_blanks(text, end);
        const char* rest = skip_word(keyword, end);
        const size_t length = static_cast<size_t>(rest - keyword);
        if (length == 0 || keyword[0] == '#') return find_line_end(rest, end);
        if (keyword[0] == 'v' && length == 1) {
            rest = read_vector(rest, end, 3, file_.positions);
        } else if (keyword[0] == 'v' && keyword[1] == 't') {
            rest = read_vector(rest, end, 2, file_.texcoords);
        } else if (keyword[0] == 'v' && keyword[1] == 'n') {
            rest = read_vector(rest, end, 3, file_.normals);
        } else if (keyword[0] == 'f') {
            rest = face(rest, end);
        } else {
            const char* const line_end = find_line_end(rest, end);
            other_line(std::string_view(keyword, length),
                       std::string_view(rest, static_cast<size_t>(line_end - rest)));
            return line_end;
        }
        return find_line_end(rest, end);
    }

    void other_line(std::string_view keyword, std::string_view rest) {
        if (keyword[0] == 'g') {
            group(rest);
        } else if (keyword == "usemtl") {
            use_material(rest);
        } else if (keyword == "mtllib") {
            while (true) {
                const std::string_view name = next_word(rest);
                if (name.empty()) break;
                if (std::optional<std::string> mtl = read_mtl_(std::string(name))) read_mtl(*mtl, file_);
            }
        }
    }

    // Appends up to `count` numbers as a vector, the rest of it zeros; gives where the reading stopped.
    static const char* read_vector(const char* text, const char* end, size_t count, std::vector<vec3>& list) {
        vec3 value;
        float* components[] = {&value.x, &value.y, &value.z};
        for (size_t i = 0; i < count; ++i) {
            const char* after = read_number(skip_blanks(text, end), end, *components[i]);
            if (!after) break;
            text = after;
        }
        list.push_back(value);
        return text;
    }

    // Reads corners up to the first word that is not one, and splits the polygon into a fan as it goes.
    const char* face(const char* text, const char* end) {
        const u32 counts[3] = {file_.num_positions(), file_.num_texcoords(), file_.num_normals()};
        bool has_texcoords = false;
        bool has_normals = false;
        ResolvedCorner first{};
        ResolvedCorner previous{};
        size_t corners = 0;
        while (true) {
            text = skip_blanks(text, end);
            if (text == end || is_line_break(*text)) break;
            Corner corner;
            const char* after = read_corner(text, end, corner);
            if (!after) break;
            text = skip_word(after, end);

            if (corners == 0) {
                // The first corner decides what the face carries.
                has_texcoords = !corner.pair && corner.numbers >= 2;
                has_normals = corner.pair || corner.numbers == 3;
            }
            const ResolvedCorner resolved = {
                resolve_index(corner.position, counts[0]),
                has_texcoords ? resolve_index(corner.texcoord, counts[1]) : 0,
                has_normals ? resolve_index(corner.normal, counts[2]) : 0,
            };
            if (corners == 0) first = resolved;
            if (corners >= 2) add_triangle(first, previous, resolved);
            previous = resolved;
            ++corners;
        }
        if (corners >= 3) {
            ++file_.num_polygons;
            ++file_.materials[material_].num_polygons;
        }
        return text;
    }

    void add_triangle(const ResolvedCorner& a, const ResolvedCorner& b, const ResolvedCorner& c) {
        ObjTriangle triangle;
        const ResolvedCorner* picks[3] = {&a, &b, &c};
        for (size_t k = 0; k < 3; ++k) {
            triangle.positions[k] = (*picks[k])[0];
            triangle.texcoords[k] = (*picks[k])[1];
            triangle.normals[k] = (*picks[k])[2];
        }
        triangle.material = material_;
        file_.groups[group_].triangles.push_back(triangle);
    }

    void group(std::string_view rest) {
        // The whole rest of the line names the group, blanks inside and after included.
        const std::string name = capped(skip_blanks(rest), name_length);
        if (name.empty()) return;
        group_ = find_or_add_group(file_, name);
        file_.groups[group_].materials.push_back(material_);
    }

    void use_material(std::string_view rest) {
        // As "newmtl" names it: the rest of the line, so that names with blanks in them match.
        const std::string name = capped(trim_trailing_blanks(skip_blanks(rest)), name_length);
        if (name.empty()) return;
        material_ = find_or_add_material(file_, name);
        file_.groups[group_].materials.push_back(material_);
    }

    ObjFile& file_;
    const ReadTextFile& read_mtl_;
    u32 group_ = 0;
    u32 material_ = 0;
};

// The text that follows a keyword and one separator, as "newmtl" and "map_Kd" take it.
std::string_view text_after(std::string_view line, size_t keyword_end) {
    if (keyword_end >= line.size()) return {};
    return trim_trailing_blanks(line.substr(keyword_end + 1));
}

bool contains(std::string_view line, std::string_view keyword) {
    return line.find(keyword) != std::string_view::npos;
}

} // namespace

void read_mtl(std::string_view text, ObjFile& file) {
    ObjMaterial* current = nullptr;
    for_each_line(text, [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        if (const size_t at = line.find("newmtl"); at != std::string_view::npos) {
            const std::string name = capped(text_after(line, at + 6), name_length);
            const u32 index = find_or_add_material(file, name);
            current = &file.materials[index];
            const u32 polygons = current->num_polygons;
            *current = ObjMaterial();
            current->name = name;
            current->index = index;
            current->num_polygons = polygons;
            current->ks = vec4(0.2F, 0.2F, 0.2F, 1);
            return;
        }
        if (!current) return;
        ObjMaterial& material = *current;
        if (const size_t at = line.find("map_Kd"); at != std::string_view::npos) {
            const std::string_view name = text_after(line, at + 6);
            if (material.textures.size() < textures_per_material && !name.empty())
                material.textures.push_back(capped(name, texture_name_length));
        } else if (contains(line, "Kd")) {
            read_floats_after_word(line, &material.kd.x, 3);
            material.kd.w = 1;
        } else if (contains(line, "Ns")) {
            read_floats_after_word(line, &material.ns, 1);
        } else if (contains(line, "Ka")) {
            read_floats_after_word(line, &material.ka.x, 3);
            material.ka.w = 1;
        } else if (contains(line, "illum ")) {
            std::string_view rest = line;
            next_word(rest);
            material.illum = next_number<int>(rest).value_or(1);
        } else if (contains(line, "Ks")) {
            // Specular colour counts only for the illumination model that has highlights.
            if (material.illum == 2) {
                read_floats_after_word(line, &material.ks.x, 3);
                material.ks.w = 1;
            }
        } else if (contains(line, "d ") || contains(line, "Tr ")) {
            read_floats_after_word(line, &material.d, 1);
        }
    });
}

bool ObjFile::has_triangles() const {
    return std::any_of(groups.begin(), groups.end(),
                       [](const ObjGroup& group) { return !group.triangles.empty(); });
}

std::optional<ObjFile> read_obj(const TextPieces& text, const ReadTextFile& read_mtl_file) {
    std::optional<ObjFile> file;
    bool complete = false;
    const bool read = try_allocate([&] {
        file.emplace();
        ObjReader reader(*file, read_mtl_file);
        complete = text([&](std::string_view piece) { reader.read(piece); });
    });
    if (!read || !complete || file->num_positions() == 0 || !file->has_triangles()) return std::nullopt;
    return file;
}

} // namespace omrin
