#include "loaders/obj_reader.h"

#include "core/checked.h"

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

// Reads a number at the front of `text` whatever the C locale, and cuts it off.
template <typename Number>
std::optional<Number> next_number(std::string_view& text) {
    text = skip_blanks(text);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    Number value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) return std::nullopt;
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

// Calls `visit` with each line, without its line break. CR, LF and CR LF all end a line.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        visit(text.substr(0, end));
        text.remove_prefix(end);
        if (!text.empty() && text[0] == '\r') text.remove_prefix(1);
        if (!text.empty() && text[0] == '\n') text.remove_prefix(1);
    }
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

std::optional<Corner> read_corner(std::string_view word) {
    Corner corner;
    const std::optional<long long> position = next_number<long long>(word);
    if (!position) return std::nullopt;
    corner.position = *position;
    corner.numbers = 1;
    if (word.empty() || word[0] != '/') return corner;
    word.remove_prefix(1);
    if (!word.empty() && word[0] == '/') {
        corner.pair = true;
    } else if (const std::optional<long long> texcoord = next_number<long long>(word)) {
        corner.texcoord = *texcoord;
        ++corner.numbers;
    }
    if (word.empty() || word[0] != '/') return corner;
    word.remove_prefix(1);
    if (const std::optional<long long> normal = next_number<long long>(word)) {
        corner.normal = *normal;
        ++corner.numbers;
    }
    return corner;
}

// A file index as an entry of a list of `count`: a negative one counts back from the last entry read, and one
// that points before the first reads the zero entry. Those past the end are left for the build to catch,
// since a face may name a vertex that comes later.
u32 resolve_index(long long index, u32 count) {
    if (index < 0) index += static_cast<long long>(count) + 1;
    if (index < 0 || index > 0xFFFFFFFFLL) return 0;
    return static_cast<u32>(index);
}

class ObjReader {
public:
    ObjReader(ObjFile& file, const ReadTextFile& read_mtl) : file_(file), read_mtl_(read_mtl) {
        group_ = find_or_add_group(file_, default_group);
        material_ = find_or_add_material(file_, default_material);
        file_.groups[group_].materials.push_back(material_);
    }

    void line(std::string_view text) {
        std::string_view rest = text;
        const std::string_view keyword = next_word(rest);
        if (keyword.empty() || keyword[0] == '#') return;
        if (keyword == "v") {
            file_.positions.push_back(read_vector(rest, 3));
        } else if (keyword.substr(0, 2) == "vt") {
            file_.texcoords.push_back(read_vector(rest, 2));
        } else if (keyword.substr(0, 2) == "vn") {
            file_.normals.push_back(read_vector(rest, 3));
        } else if (keyword[0] == 'f') {
            face(rest);
        } else if (keyword[0] == 'g') {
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

private:
    static vec3 read_vector(std::string_view rest, size_t count) {
        vec3 value;
        float* components[] = {&value.x, &value.y, &value.z};
        for (size_t i = 0; i < count; ++i) {
            const std::optional<float> number = next_number<float>(rest);
            if (!number) break;
            *components[i] = *number;
        }
        return value;
    }

    void face(std::string_view rest) {
        std::vector<Corner>& corners = corners_;
        corners.clear();
        while (true) {
            const std::string_view word = next_word(rest);
            if (word.empty()) break;
            const std::optional<Corner> corner = read_corner(word);
            if (!corner) break;
            corners.push_back(*corner);
        }
        if (corners.size() < 3) return;

        // The first corner decides what the face carries.
        const Corner& first = corners[0];
        const bool has_texcoords = !first.pair && first.numbers >= 2;
        const bool has_normals = first.pair || first.numbers == 3;
        std::vector<std::array<u32, 3>>& resolved = resolved_;
        resolved.clear();
        for (const Corner& corner : corners) {
            resolved.push_back({resolve_index(corner.position, file_.num_positions()),
                                has_texcoords ? resolve_index(corner.texcoord, file_.num_texcoords()) : 0,
                                has_normals ? resolve_index(corner.normal, file_.num_normals()) : 0});
        }

        ObjGroup& group = file_.groups[group_];
        for (size_t i = 1; i + 1 < resolved.size(); ++i) {
            ObjTriangle triangle;
            const size_t picks[3] = {0, i, i + 1};
            for (size_t k = 0; k < 3; ++k) {
                triangle.positions[k] = resolved[picks[k]][0];
                triangle.texcoords[k] = resolved[picks[k]][1];
                triangle.normals[k] = resolved[picks[k]][2];
            }
            triangle.material = material_;
            group.triangles.push_back(static_cast<u32>(file_.triangles.size()));
            file_.triangles.push_back(triangle);
        }
        ++file_.num_polygons;
        ++file_.materials[material_].num_polygons;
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
    std::vector<Corner> corners_;
    std::vector<std::array<u32, 3>> resolved_;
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

std::optional<ObjFile> read_obj(std::string_view text, const ReadTextFile& read_mtl_file) {
    std::optional<ObjFile> file;
    const bool read = try_allocate([&] {
        file.emplace();
        ObjReader reader(*file, read_mtl_file);
        for_each_line(text, [&](std::string_view line) { reader.line(line); });
    });
    if (!read || file->num_positions() == 0 || file->triangles.empty()) return std::nullopt;
    return file;
}

} // namespace omrin
