#include <omrin/scene/ray.h>

#include <omrin/core/math.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/viewport.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace omrin {
namespace {

constexpr float no_hit_distance = 1e13f;

vec4 point_of(const vec3& position) {
    return vec4(position.x, position.y, position.z, 1);
}

struct Sphere {
    double x = 0, y = 0, z = 0;
    double radius = 0;
};

// Around the vertices as they are now, placed by `transform`: the stored bounds may be stale or inscribed.
// The box of the vertices goes wherever the matrix takes it, and a turn under an uneven scale stretches it
// along no column in particular, so the sphere is measured to the eight corners the matrix gives, in doubles.
Sphere world_sphere_around(const MeshData& data, const mat4& transform) {
    vec3 low = data.get_position(0);
    vec3 high = low;
    for (size_t i = 1, count = data.get_num_vertices(); i < count; ++i) {
        const vec3 p = data.get_position(i);
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const float* m = transform.m;
    const auto place = [m](double x, double y, double z, size_t row) {
        return m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    };
    const double mid[3] = {(double(low.x) + high.x) / 2, (double(low.y) + high.y) / 2,
                           (double(low.z) + high.z) / 2};
    Sphere sphere;
    sphere.x = place(mid[0], mid[1], mid[2], 0);
    sphere.y = place(mid[0], mid[1], mid[2], 1);
    sphere.z = place(mid[0], mid[1], mid[2], 2);
    double farthest = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = corner & 1 ? high.x : low.x, y = corner & 2 ? high.y : low.y,
                     z = corner & 4 ? high.z : low.z;
        const double dx = place(x, y, z, 0) - sphere.x, dy = place(x, y, z, 1) - sphere.y,
                     dz = place(x, y, z, 2) - sphere.z;
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    }
    // The faces are placed in floats, which may put a vertex a few units of the last place beyond the
    // corners.
    const double reach = std::sqrt(farthest);
    const double placed = std::sqrt(sphere.x * sphere.x + sphere.y * sphere.y + sphere.z * sphere.z);
    sphere.radius = reach * (1 + 1e-5) + (placed + reach) * 4 * double(FLT_EPSILON);
    return sphere;
}

// Whether the line of the ray comes within the sphere's radius of its centre, in doubles, so that a ray from
// far away loses nothing to the rounding of the distances.
bool line_meets(const Ray& ray, const Sphere& sphere) {
    const double dx = ray.direction.x, dy = ray.direction.y, dz = ray.direction.z;
    const double length_sq = dx * dx + dy * dy + dz * dz;
    if (!(length_sq > 0)) return false;
    const double ox = sphere.x - ray.origin.x, oy = sphere.y - ray.origin.y, oz = sphere.z - ray.origin.z;
    const double along = (ox * dx + oy * dy + oz * dz) / length_sq;
    const double cx = ox - along * dx, cy = oy - along * dy, cz = oz - along * dz;
    return cx * cx + cy * cy + cz * cz <= sphere.radius * sphere.radius;
}

} // namespace

bool RayCaster::project_object_position_into_viewport(const Camera* camera, const Object* object, vec4& out) {
    if (!camera || !object) return false;
    return project_object_position_into_viewport_v2(camera->get_projection_matrix(),
                                                    camera->get_view_matrix(), camera->get_viewport(), mat4(),
                                                    object->get_absolute_position(), out);
}

bool RayCaster::project_object_position_into_viewport_v2(const mat4& projection, const mat4& view,
                                                         const Viewport& viewport, const mat4& model,
                                                         const vec4& position, vec4& out) {
    const vec4 clip = (projection * view) * model * position;
    if (clip.w == 0) return false;
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    const float z = clip.z / clip.w;
    out.x = (x + 1) * static_cast<float>(viewport.width) * 0.5f + static_cast<float>(viewport.x);
    out.y = (y + 1) * static_cast<float>(viewport.height) * 0.5f + static_cast<float>(viewport.y);
    out.z = (z + 1) * 0.5f;
    return true;
}

bool RayCaster::get_ray(const Camera* camera, int x, int y, Ray& ray) {
    if (!camera) return false;
    const Viewport& viewport = camera->get_viewport();
    const int half_width = viewport.width / 2;
    const int half_height = viewport.height / 2;
    if (half_width == 0 || half_height == 0) return false;

    const float tan_half_fov = camera->get_tanfovdiv2();
    const float nx = (1 - static_cast<float>(x - viewport.x) / static_cast<float>(half_width)) *
                     camera->get_aspect() * tan_half_fov;
    const float ny =
        (static_cast<float>(y - viewport.y) / static_cast<float>(half_height) - 1) * tan_half_fov;
    const float znear = camera->get_znear();
    const float zfar = camera->get_zfar();
    const mat4& inverse_view = camera->get_inv_view_matrix();
    const vec4 near_point = inverse_view * vec4(-znear * nx, -znear * ny, -znear, 1);
    const vec4 far_point = inverse_view * vec4(-zfar * nx, -zfar * ny, -zfar, 1);

    vec4 direction = far_point - near_point;
    direction.normalize();
    ray.origin = near_point;
    ray.direction = direction;
    return true;
}

bool RayCaster::get_ray_ortho_cam(const Camera* camera, int x, int y, Ray& ray) {
    if (!camera) return false;
    const Viewport& viewport = camera->get_viewport();
    if (viewport.width / 2 == 0 || viewport.height / 2 == 0) return false;

    // The pixel on the near plane, taken back through the projection and then the whole view, so that a
    // moved or turned camera casts from where it stands, along the way it looks.
    const float ndc_x = static_cast<float>(x - viewport.x) * 2 / static_cast<float>(viewport.width) - 1;
    const float ndc_y = 1 - static_cast<float>(y - viewport.y) * 2 / static_cast<float>(viewport.height);
    vec4 eye = camera->get_inv_projection_matrix() * vec4(ndc_x, ndc_y, -1, 1);
    if (eye.w != 0 && eye.w != 1) eye = vec4(eye.x / eye.w, eye.y / eye.w, eye.z / eye.w, 1);
    const mat4& inverse_view = camera->get_inv_view_matrix();

    vec4 direction = inverse_view * vec4(0, 0, -1, 0);
    direction.normalize();
    ray.origin = inverse_view * vec4(eye.x, eye.y, eye.z, 1);
    ray.direction = direction;
    return true;
}

bool RayCaster::cast_ray_object(const Ray& ray, Object* object, RayObjectIntersection& result) {
    return cast_ray_object_v2(ray, object, result, true);
}

bool RayCaster::cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& result,
                                   bool sphere_pretest) {
    if (!object || !object->is_type_of(NODE_TYPE_MESH)) return false;
    return _cast_ray_mesh_v2(ray, static_cast<Mesh*>(object), result, sphere_pretest);
}

bool RayCaster::_cast_ray_mesh(const Ray& ray, Mesh* mesh, RayObjectIntersection& result) {
    return _cast_ray_mesh_v2(ray, mesh, result, true);
}

bool RayCaster::_cast_ray_mesh_v2(const Ray& ray, Mesh* mesh, RayObjectIntersection& result,
                                  bool sphere_pretest) {
    const MeshData* data = mesh ? mesh->get_mesh_data() : nullptr;
    if (!data || data->get_num_vertices() == 0 || data->get_num_triangles() == 0) return false;

    const mat4 transform = mesh->get_absolute_transform();
    if (sphere_pretest) {
        if (!line_meets(ray, world_sphere_around(*data, transform))) {
            result.hit = false;
            return false;
        }
    }

    float nearest = no_hit_distance;
    bool hit = false;
    result.face_index = 0;
    // The triangles as drawn, so that raw index lists and strips are read like faces.
    for (size_t i = 0, count = data->get_num_triangles(); i < count; ++i) {
        const FaceU32 face = data->get_triangle(i);
        const vec4 a = transform * point_of(data->get_position(face.a));
        const vec4 b = transform * point_of(data->get_position(face.b));
        const vec4 c = transform * point_of(data->get_position(face.c));
        float t = 0;
        if (!Math::ray_triangle_intersection(ray.origin, ray.direction, a, b, c, &t) || t <= 0) continue;
        if (t < nearest) {
            nearest = t;
            result.face_index = i;
            hit = true;
        }
        if (result.stop_at_first_hit) break;
    }

    result.distance = nearest;
    result.hit = hit;
    if (hit) {
        result.object = mesh;
        result.point.x = ray.origin.x + nearest * ray.direction.x;
        result.point.y = ray.origin.y + nearest * ray.direction.y;
        result.point.z = ray.origin.z + nearest * ray.direction.z;
    }
    return hit;
}

} // namespace omrin
