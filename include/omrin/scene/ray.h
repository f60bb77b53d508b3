/// \file
/// Picking: from a pixel to a ray, from a ray to a face, and from a position back to a pixel.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/vector.h>

namespace omrin {

class Camera;
class Mesh;
class Object;
class Viewport;

/// A half-line in world coordinates.
struct OMRIN_API Ray {
    Ray() = default;

    /// Copies both as they are.
    Ray(const vec4& ray_origin, const vec4& ray_direction) : origin(ray_origin), direction(ray_direction) {}

    vec4 origin;    ///< Where it starts.
    vec4 direction; ///< Of any length; distances along the ray are multiples of it.
};

/// What a ray met.
struct OMRIN_API RayObjectIntersection {
    Ray ray;                  ///< For the caller's use; casting neither reads nor writes it.
    Object* object = nullptr; ///< The mesh hit. A miss leaves it alone.
    vec4 point;               ///< Where, in world coordinates. A miss leaves it alone.
    float distance = 0;       ///< Along the ray; 1e13 when the faces were tested and none was hit.
    size_t face_index = 0;    ///< The face hit; for raw indices, the triangle's number in the list or strip.
    bool stop_at_first_hit =
        false;        ///< Set by the caller: take the first face hit, in face order, not the nearest.
    bool hit = false; ///< Whether the last cast hit.
};

/// The picking operations. It has no state, so they may be called with or without an instance.
class OMRIN_API RayCaster {
public:
    /// \name From the world to the window
    /// `out` gets x and y in pixels, with y growing **upwards**, and the depth (0 to 1) in z; w is left
    /// alone. False for a null pointer, and for a point in the plane of the eye, which has no image.
    ///@{
    static bool project_object_position_into_viewport(const Camera* camera, const Object* object, vec4& out);
    static bool project_object_position_into_viewport_v2(const mat4& projection, const mat4& view,
                                                         const Viewport& viewport, const mat4& model,
                                                         const vec4& position, vec4& out);
    ///@}

    /// \name From a pixel to a ray
    /// For a perspective and for an orthographic camera. The viewport's x and y are taken from the pixel's,
    /// and y then counts **downwards** from its top. The ray starts on the near plane and has unit length.
    /// False without a camera, or when its viewport is too small to have a centre.
    ///@{
    static bool get_ray(const Camera* camera, int x, int y, Ray& ray);
    static bool get_ray_ortho_cam(const Camera* camera, int x, int y, Ray& ray);
    ///@}

    /// \name From a ray to a face
    /// Tests both sides of one mesh's own triangles, in front of the origin; not its children or instances.
    /// False, with `result` untouched, for anything but a mesh that has vertices and faces.
    ///
    /// The pretest, on unless switched off, spares the faces when the ray passes wide of a sphere around the
    /// vertices as they are now, wherever the absolute transform puts them, whatever its turns, scales and
    /// nesting; it then clears `result.hit` and changes nothing else. It never loses a hit.
    ///@{
    static bool cast_ray_object(const Ray& ray, Object* object, RayObjectIntersection& result);
    static bool cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& result,
                                   bool sphere_pretest);
    static bool _cast_ray_mesh(const Ray& ray, Mesh* mesh, RayObjectIntersection& result);
    static bool _cast_ray_mesh_v2(const Ray& ray, Mesh* mesh, RayObjectIntersection& result,
                                  bool sphere_pretest);
    ///@}
};

} // namespace omrin
