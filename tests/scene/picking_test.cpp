/*
 * Checks picking end to end: a pixel becomes a world-space ray through a camera, the ray is cast
 * at one mesh, and the hit is compared with an answer found another way. The first tests use known
 * positions and simple shapes. A larger test composes transforms in doubles and compares rays with
 * its own triangle intersection. The last fixture draws two quads and compares picks with the
 * pixels read back. Meshes are reference counted, so each test or fixture that creates them on the
 * heap also releases them.
 */
#include "support/gl_test.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/flat_shapes.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/solid_shapes.h>
#include <omrin/scene/ray.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>
#include <omrin/scene/viewport.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

// A mesh that is released when the test ends.
template <class Shape>
struct Held {
    // Takes one reference and builds the mesh with its default parameters. A test that wants
    // another size sets the parameters and calls build again, as the quads below do.
    Held() : mesh(new Shape) {
        mesh->add_ref();
        mesh->build();
    }
    ~Held() { mesh->release(); }
    // A copy would release the same mesh a second time without having added a reference.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Shape* operator->() const { return mesh; }

    Shape* mesh;
};

// A camera and the operation that casts its rays.
struct View {
    const char* name;
    const Camera* camera;
    // Both ray functions share this signature, so one loop can drive perspective and orthographic
    // cameras alike.
    bool (*cast)(const Camera*, int, int, Ray&);
};

class Picking : public LibraryTest {
protected:
    // The eye stands 10 units from the origin and the near plane is 1 unit ahead of it, so a ray
    // through the centre of the view starts at z = 9.
    Picking() {
        camera.set_viewport(0, 0, 800, 600);
        camera.set_view_params(vec4(0, 0, 10, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
        camera.build_projection_persp(60, 800.0f / 600, 1, 100);
    }

    // Where the mesh's origin shows, in the pixel rows that the rays count from the top.
    static bool pixel_of(const Camera& camera, const Object& object, int& x, int& y) {
        vec4 window;
        if (!RayCaster::project_object_position_into_viewport(&camera, &object, window)) return false;
        x = static_cast<int>(window.x);
        // The projected y counts from the bottom of the viewport while rays take y from the top.
        // With a height of 600, a window y of 450 becomes row 150.
        y = camera.get_viewport().height - static_cast<int>(window.y);
        return true;
    }

    Camera camera;
};

TEST_F(Picking, ProjectsAndCastsThroughTheCentreOfTheView) {
    Object origin;
    // The w of 7 is a marker: the projection must fill in x, y and z and leave w as it was.
    vec4 window(0, 0, 0, 7);
    ASSERT_TRUE(RayCaster::project_object_position_into_viewport(&camera, &origin, window));
    // The expected z is the value just returned, so this line tests only x, y and w. The depth is
    // checked on its own below, strictly between 0 and 1.
    EXPECT_THAT(window, IsNear(vec4(400, 300, window.z, 7)));
    EXPECT_GT(window.z, 0);
    EXPECT_LT(window.z, 1);

    Ray ray;
    ASSERT_TRUE(RayCaster::get_ray(&camera, 400, 300, ray));
    EXPECT_THAT(ray.origin, IsNearXyz(0, 0, 9));
    EXPECT_THAT(ray.direction, IsNearXyz(0, 0, -1));

    Camera no_viewport;
    EXPECT_FALSE(RayCaster::get_ray(&no_viewport, 0, 0, ray)) << "an empty viewport has no centre";
    EXPECT_FALSE(RayCaster::get_ray_ortho_cam(nullptr, 0, 0, ray));
}

TEST_F(Picking, FindsTheMeshUnderAPixelForPerspectiveAndTurnedOrthographicCameras) {
    Held<MeshQuad> left, right;
    for (MeshQuad* quad : {left.mesh, right.mesh}) {
        quad->set_build_params(2, 2);
        quad->build();
    }
    // The quads stand apart in both views and at different depths, so a ray aimed at one centre
    // must miss the other.
    left->set_position(-6, 3, 0);
    right->set_position(5, -4, -5);

    Camera ortho;
    ortho.set_viewport(0, 0, 400, 400);
    ortho.build_projection_ortho(-10, 10, -10, 10, 0.5f, 100);
    ortho.set_view_params(vec4(6, 2, 12, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    // The roll tilts the picture against the world's axes, so rays that ignored the camera's up
    // direction would land beside the target.
    ortho.set_roll(20);

    const View views[] = {
        {"perspective", &camera, &RayCaster::get_ray},
        {"moved and turned orthographic", &ortho, &RayCaster::get_ray_ortho_cam},
    };
    for (const auto& view : views) {
        for (Mesh* target : {static_cast<Mesh*>(left.mesh), static_cast<Mesh*>(right.mesh)}) {
            int x = 0, y = 0;
            // A round trip: the target's position is projected to a pixel, and the ray cast back
            // through that pixel has to meet the target at the same position.
            ASSERT_TRUE(pixel_of(*view.camera, *target, x, y));
            Ray ray;
            ASSERT_TRUE(view.cast(view.camera, x, y, ray));
            RayObjectIntersection hit;
            EXPECT_TRUE(RayCaster::cast_ray_object(ray, target, hit)) << view.name;
            EXPECT_EQ(hit.object, target) << view.name;
            // The pixel is cut to whole numbers, so the hit can be slightly off centre. The
            // orthographic view spans 20 units over 400 pixels, or 0.05 a pixel, which the
            // tolerance of 0.1 allows for.
            EXPECT_THAT(hit.point, IsNearXyz(target->get_position().x, target->get_position().y,
                                             target->get_position().z, 0.1))
                << view.name;
            RayObjectIntersection other;
            Mesh* other_mesh = target == left.mesh ? static_cast<Mesh*>(right.mesh) : left.mesh;
            EXPECT_FALSE(RayCaster::cast_ray_object(ray, other_mesh, other)) << view.name;
        }
    }
}

TEST_F(Picking, TakesTheNearestFaceOrTheFirstInFaceOrder) {
    Held<MeshBox> box;
    // Runs along +X through the whole box, entering at x = -1 after 9 units and leaving at x = 1
    // after 11, so there are two faces to choose between.
    const Ray ray(vec4(-10, 0.3f, 0.3f, 1), vec4(1, 0, 0, 0));
    RayObjectIntersection nearest;
    ASSERT_TRUE(RayCaster::cast_ray_object(ray, box.mesh, nearest));
    EXPECT_NEAR(nearest.distance, 9, 1e-4);
    EXPECT_NEAR(nearest.point.x, -1, 1e-4);
    u32 a = 0, b = 0, c = 0;
    box->get_face_indexes(nearest.face_index, &a, &b, &c);
    // The normal at a corner of the reported face tells which side was hit, without relying on how
    // the box numbers its faces.
    EXPECT_NEAR(box->get_vertex_normal(a).x, -1, 1e-5) << "the -X side";

    RayObjectIntersection first;
    // This field is an input carried in the result object, so it must be set before the cast. The
    // search then ends at the first face hit in index order, even though a nearer one follows.
    first.stop_at_first_hit = true;
    ASSERT_TRUE(RayCaster::cast_ray_object(ray, box.mesh, first));
    EXPECT_LT(first.face_index, nearest.face_index) << "the +X side comes first in face order";
    EXPECT_NEAR(first.point.x, 1, 1e-4);

    // From inside, only what lies ahead counts.
    RayObjectIntersection inside;
    // The line through the centre also meets the side at z = 1, but behind the origin. Only the
    // side at z = -1 may be reported.
    ASSERT_TRUE(RayCaster::cast_ray_object(Ray(vec4(0, 0, 0, 1), vec4(0, 0, -1, 0)), box.mesh, inside));
    EXPECT_NEAR(inside.point.z, -1, 1e-4);

    Object plain;
    RayObjectIntersection untouched;
    // A marker value: neither a plain object nor a mesh without data may write a face index. Both
    // casts share the result, so one check at the end covers them.
    untouched.face_index = 7;
    EXPECT_FALSE(RayCaster::cast_ray_object(ray, &plain, untouched));
    Mesh empty;
    EXPECT_FALSE(RayCaster::cast_ray_object(ray, &empty, untouched));
    EXPECT_EQ(untouched.face_index, 7u);
}

TEST_F(Picking, ReadsRawIndicesAsTheStripTheyDraw) {
    Held<MeshPQTorus> knot;
    // Straight at the middle of a triangle of the strip, from outside the tube.
    const MeshData& data = *knot->get_mesh_data();
    // Goes through get_triangle because the raw indices form a strip. Read as separate triples,
    // they would name other triangles than the ones drawn.
    const FaceU32 triangle = data.get_triangle(40);
    const vec3 a = data.get_position(triangle.a), b = data.get_position(triangle.b),
               c = data.get_position(triangle.c);
    const vec3 middle = (a + b + c) * (1.0f / 3);
    // The cross product of two edges is perpendicular to the triangle. The ray starts 0.05 out
    // along it and points straight back, so it should land on the average of the three corners.
    vec3 facing = (b - a).cross(c - a);
    facing.normalize();
    const vec3 start = middle + facing * 0.05f;
    RayObjectIntersection hit;
    ASSERT_TRUE(RayCaster::cast_ray_object(
        Ray(vec4(start.x, start.y, start.z, 1), vec4(-facing.x, -facing.y, -facing.z, 0)), knot.mesh, hit));
    EXPECT_THAT(hit.point, IsNearXyz(middle.x, middle.y, middle.z, 1e-3));
}

TEST_F(Picking, ThePretestNeverTurnsAwayARayThatHits) {
    // Near a corner, outside the sphere inscribed in the box.
    Held<MeshBox> box;
    // The ray passes about 1.34 from the box's centre line (0.95 times the square root of 2). A
    // bounding radius of 1, the half side, would reject it although it meets the top near a
    // corner.
    const Ray corner(vec4(0.95f, 0.95f, 10, 1), vec4(0, 0, -1, 0));
    RayObjectIntersection hit;
    EXPECT_TRUE(RayCaster::cast_ray_object(corner, box.mesh, hit)) << "a box's corner";

    // Moved after its bounds were worked out.
    box->set_position(20, 0, 0);
    // Bounds left at the origin would be 20 units away from this ray, so the pretest has to take
    // the current position into account.
    EXPECT_TRUE(RayCaster::cast_ray_object(Ray(vec4(20, 0, 10, 1), vec4(0, 0, -1, 0)), box.mesh, hit))
        << "a moved box";

    // Filled by hand, with no bounds at all.
    Mesh loaded;
    loaded.set_vertex_alloc_params_num_vertices(3);
    ASSERT_TRUE(loaded.alloc_vertex_data());
    // Nothing here works out bounds after the vertices are written, so the cast must not take
    // absent bounds for an empty mesh.
    loaded.set_vertex_position(0, vec4(5, 5, 0, 1));
    loaded.set_vertex_position(1, vec4(7, 5, 0, 1));
    loaded.set_vertex_position(2, vec4(5, 7, 0, 1));
    ASSERT_TRUE(loaded.alloc_face_data(1));
    ASSERT_TRUE(loaded.set_face_indexes(0, 0, 1, 2));
    EXPECT_TRUE(RayCaster::cast_ray_object(Ray(vec4(5.5f, 5.5f, 10, 1), vec4(0, 0, -1, 0)), &loaded, hit))
        << "a mesh just loaded";

    RayObjectIntersection miss;
    // Set to true beforehand to show that a failed cast clears the flag and doesn't merely leave
    // it alone.
    miss.hit = true;
    EXPECT_FALSE(RayCaster::cast_ray_object(Ray(vec4(50, 50, 10, 1), vec4(0, 0, -1, 0)), &loaded, miss));
    EXPECT_FALSE(miss.hit);
}

// A transform worked out in doubles, apart from the library's matrices.
struct Affine {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major, as GL keeps it

    static Affine move(const vec3& by) {
        Affine a;
        // With four numbers to a column, elements 12 to 14 are the first three rows of the last
        // column, which holds the translation.
        a.m[12] = by.x, a.m[13] = by.y, a.m[14] = by.z;
        return a;
    }
    static Affine scale(const vec3& by) {
        Affine a;
        a.m[0] = by.x, a.m[5] = by.y, a.m[10] = by.z;
        return a;
    }
    // Counter-clockwise about a unit axis, by Rodrigues' formula.
    static Affine turn(double degrees, const vec3& axis) {
        // The axis is used as given and must have length 1. For 90 degrees about Z, c = 0, s = 1
        // and k = 1, so the first column is (0, 1, 0) and +X turns into +Y.
        const double angle = degrees * 3.14159265358979323846 / 180, c = std::cos(angle), s = std::sin(angle),
                     k = 1 - c;
        const double x = axis.x, y = axis.y, z = axis.z;
        Affine a;
        const double rows[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                                   {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                                   {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
        // The table above is written row by row as on paper; this copies it into column order.
        // Swapping the indexes would turn the other way.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) a.m[4 * col + r] = rows[r][col];
        return a;
    }

    // The right-hand operand acts on a point first: in parent * child, the child's transform is
    // applied and then the parent's.
    Affine operator*(const Affine& b) const {
        Affine out;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += m[4 * k + r] * b.m[4 * col + k];
                out.m[4 * col + r] = sum;
            }
        return out;
    }
    // Treats p as a point, so the translation is added in full. There is no division by w, since
    // the last row stays 0, 0, 0, 1 for every matrix made here.
    void place(const vec3& p, double out[3]) const {
        for (int r = 0; r < 3; ++r) out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    }
};

// Where an object stands in its parent, as given to it and as the test composes it.
struct Placing {
    vec3 position;
    float degrees = 0;
    vec3 axis{0, 0, 1};
    vec3 scale{1, 1, 1};
    TRANSFORM_ORDER order = TRANSFORM_ORDER_TRS;

    // Gives the library the same values that matrix() composes independently. Both must use every
    // field, or the comparison would test two different placings.
    void apply(Object& object) const {
        object.set_position(position.x, position.y, position.z);
        quat q;
        q.from_axis_angle(degrees, axis.x, axis.y, axis.z);
        object.set_orientation(q);
        object.set_scale(scale.x, scale.y, scale.z);
        object.get_tripod()->set_transform_order(order);
    }
    Affine matrix() const {
        const Affine t = Affine::move(position), r = Affine::turn(degrees, axis), s = Affine::scale(scale);
        // The letters read as a matrix product, so the rightmost acts first. In the R S T case
        // below, the position (1, 0.5, 0) is scaled by (2.5, 0.4, 1) to (2.5, 0.2, 0) before it is
        // turned.
        switch (order) {
        case TRANSFORM_ORDER_RTS: return r * t * s;
        case TRANSFORM_ORDER_TSR: return t * s * r;
        case TRANSFORM_ORDER_RST: return r * s * t;
        default: return t * r * s;
        }
    }
};

// The nearest face in front of the ray, by the test's own ray/triangle intersection in doubles. A ray that
// passes within `edge` (in the weights of the corners) of the rim of any face it meets is called unclear,
// since rounding may put it on either side.
struct ReferenceHit {
    bool hit = false;
    // Stays set once any face in front of the ray is met near its rim, even one hidden behind the
    // nearest hit. The caller should ignore the other fields then.
    bool unclear = false;
    double distance = 0;
    size_t face = 0;
};

// Moves each triangle into world space and intersects it there by the Möller-Trumbore method. The
// distance is in lengths of the ray's direction, and faces are numbered as get_triangle numbers
// them.
ReferenceHit cast_in_doubles(const Ray& ray, const MeshData& data, const Affine& world) {
    constexpr double edge = 1e-4;
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const auto sub = [](const double* a, const double* b, double* out) {
        for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
    };
    const auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    ReferenceHit nearest;
    for (size_t f = 0; f < data.get_num_triangles(); ++f) {
        const FaceU32 face = data.get_triangle(f);
        double a[3], b[3], c[3], e1[3], e2[3], p[3], s[3], q[3];
        world.place(data.get_position(face.a), a);
        world.place(data.get_position(face.b), b);
        world.place(data.get_position(face.c), c);
        sub(b, a, e1);
        sub(c, a, e2);
        cross(d, e2, p);
        const double det = dot(e1, p);
        // A determinant near zero means that the ray runs parallel to the face or the face has no
        // area. The magnitude is tested, so faces seen from behind, or mirrored by a negative
        // scale, still count.
        if (std::fabs(det) < 1e-12) continue;
        sub(o, a, s);
        const double u = dot(s, p) / det;
        cross(s, e1, q);
        const double v = dot(d, q) / det;
        const double t = dot(e2, q) / det;
        // The weights of b, c and a are u, v and 1 - u - v, and a negative one lies outside. For u
        // = 0.3 and v = 0.6 the smallest is 0.1, a hit; for 0.7 and 0.5 it is -0.2, a miss.
        const double inside = std::min({u, v, 1 - u - v});
        // Faces behind the origin are dropped before the rim test, so they can't mark a ray as
        // unclear.
        if (t <= 0) continue;
        // Must come before the rejection below, because a ray just outside the rim is as doubtful
        // as one just inside.
        if (std::fabs(inside) < edge) nearest.unclear = true;
        if (inside < 0) continue;
        // The strict comparison keeps the lower face index when two faces lie at the same
        // distance.
        if (!nearest.hit || t < nearest.distance) {
            nearest.hit = true;
            nearest.distance = t;
            nearest.face = f;
        }
    }
    return nearest;
}

TEST_F(Picking, FindsTheFacesThatTheRayMeetsOnScaledTurnedAndNestedMeshes) {
    struct Case {
        const char* name;
        bool box;                   // else a 2 x 2 quad
        std::vector<Placing> chain; // from the root down to the mesh
        float along_z_at_x = 0;     // a ray down -Z from (x, 0, 10) that meets the mesh at z = 0, when not 0
    };
    const Case cases[] = {
        {"a quad turned 45 degrees under a parent scaled (2, 1, 1)",
         false,
         {{vec3(), 0, vec3(0, 0, 1), vec3(2, 1, 1)}, {vec3(), 45, vec3(0, 0, 1)}},
         2.6f},
        {"T S R with an uneven scale",
         true,
         {{vec3(0.5f, -0.5f, 0), 40, vec3(0, 0.6f, 0.8f), vec3(3, 0.5f, 1), TRANSFORM_ORDER_TSR}}},
        {"R S T with an uneven scale",
         false,
         {{vec3(1, 0.5f, 0), 30, vec3(0, 0, 1), vec3(2.5f, 0.4f, 1), TRANSFORM_ORDER_RST}}},
        {"R T S, turned away from the camera",
         true,
         {{vec3(1, 0, -1), 70, vec3(1, 0, 0), vec3(1, 0.3f, 2), TRANSFORM_ORDER_RTS}}},
        {"three deep, each turned and scaled unevenly",
         true,
         {{vec3(1, 0, 0), 20, vec3(0, 1, 0), vec3(1, 1, 1)},
          {vec3(0, 0.5f, 0), 60, vec3(1, 0, 0), vec3(1, 2.5f, 0.5f)},
          {vec3(-0.5f, 0, 0), 35, vec3(0, 0, 1), vec3(1.5f, 0.6f, 1)}}},
        {"mirrored by a negative scale",
         false,
         {{vec3(), 0, vec3(0, 0, 1), vec3(-2, 1, 1)}, {vec3(0.3f, 0, 0), -30, vec3(0, 0, 1)}}},
        {"an even scale", true, {{vec3(0, 0, 0), 25, vec3(0.6f, 0.8f, 0), vec3(1.5f, 1.5f, 1.5f)}}},
    };

    Camera ortho;
    ortho.set_viewport(0, 0, 160, 120);
    ortho.build_projection_ortho(-6, 6, -4.5f, 4.5f, 0.5f, 100);
    ortho.set_view_params(vec4(4, 3, 12, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    ortho.set_roll(20);
    Camera persp;
    persp.set_viewport(0, 0, 160, 120);
    persp.set_view_params(vec4(-2, 1, 12, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    persp.build_projection_persp(60, 160.0f / 120, 1, 100);
    const View views[] = {
        {"perspective", &persp, &RayCaster::get_ray},
        {"orthographic", &ortho, &RayCaster::get_ray_ortho_cam},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Object*> chain;
        // Every placing except the last gets a plain object as parent. A chain of one has none,
        // and the mesh itself is then the root.
        for (size_t k = 0; k + 1 < c.chain.size(); ++k) chain.push_back(new Object);
        Mesh* mesh = nullptr;
        if (c.box) {
            mesh = new MeshBox;
        } else {
            auto* quad = new MeshQuad;
            quad->set_build_params(2, 2);
            mesh = quad;
        }
        chain.push_back(mesh);
        chain.front()->add_ref();
        // The root is released however the test leaves this scope, including the early return of a
        // failed ASSERT. The test holds no references of its own to the children.
        const std::unique_ptr<Object, void (*)(Object*)> root(chain.front(), [](Object* o) { o->release(); });
        Affine world;
        for (size_t k = 0; k < chain.size(); ++k) {
            if (k > 0) chain[k - 1]->add_child(chain[k]);
            c.chain[k].apply(*chain[k]);
            // Goes from root to mesh, so each child's matrix is multiplied on the right and ends
            // up acting before its parents'.
            world = world * c.chain[k].matrix();
        }
        mesh->build();
        const MeshData& data = *mesh->get_mesh_data();

        for (const auto& view : views) {
            SCOPED_TRACE(view.name);
            int hits = 0, unclear = 0;
            for (int y = 0; y < 120; y += 2) {
                for (int x = 0; x < 160; x += 2) {
                    Ray ray;
                    ASSERT_TRUE(view.cast(view.camera, x, y, ray));
                    const ReferenceHit expected = cast_in_doubles(ray, data, world);
                    // Rounding could decide these rays either way, so they are counted and skipped
                    // before the library is asked.
                    if (expected.unclear) {
                        ++unclear;
                        continue;
                    }
                    RayObjectIntersection found;
                    ASSERT_EQ(RayCaster::cast_ray_object(ray, mesh, found), expected.hit)
                        << "pixel " << x << ", " << y;
                    if (!expected.hit) continue;
                    ++hits;
                    // The tolerance grows with distance: at 12 units it is 0.0012.
                    EXPECT_NEAR(found.distance, expected.distance, 1e-4 * expected.distance)
                        << "pixel " << x << ", " << y;
                    EXPECT_EQ(found.face_index, expected.face) << "pixel " << x << ", " << y;
                }
            }
            // Guards against a loop that proves nothing, such as a mesh out of view where every
            // ray agrees on a miss.
            EXPECT_GT(hits, 30) << "the mesh covers part of the view";
            EXPECT_LT(unclear, hits / 4) << "most rays are clear of the faces' rims";
        }

        if (c.along_z_at_x != 0) {
            // Further out than the half diagonal of the box times the longest column of the matrix.
            RayObjectIntersection found;
            // In the first case the quad's corner, 1.414 from the centre, is stretched to x =
            // 2.83, so a ray at 2.6 hits. Half diagonal times longest column gives only 1.414 *
            // 1.58 = 2.24, too small a bound.
            EXPECT_TRUE(RayCaster::cast_ray_object(Ray(vec4(c.along_z_at_x, 0, 10, 1), vec4(0, 0, -1, 0)),
                                                   mesh, found));
            EXPECT_NEAR(found.distance, 10, 1e-4);
        }
    }
}

// Two overlapping quads, red in front and green behind, drawn through the fixed-function pipeline.
class PickingWhatIsDrawn : public GlTest {
protected:
    void SetUp() override {
        ONLY_ON(fixed_pipeline);
        Object* group = new Object;
        scene.add_node(group);
        const struct {
            // A reference to the fixture's own pointer, so the assignment in the loop sets front
            // or back even though the table is const.
            MeshQuad*& quad;
            vec4 place, color;
        } quads[] = {{front, vec4(-1, 0.5f, 0, 1), vec4(1, 0, 0, 1)},
                     {back, vec4(1.5f, -1, -3, 1), vec4(0, 1, 0, 1)}};
        for (const auto& made : quads) {
            made.quad = new MeshQuad;
            made.quad->set_build_params(4, 4);
            made.quad->set_position(made.place);
            group->add_child(made.quad);
            made.quad->build();
            // Colour goes on after build, once there are vertices to carry it.
            made.quad->set_vertices_color(made.color);
        }
    }

    // A derived destructor runs before its base is torn down, so the renderer is still there to be
    // passed to the release.
    ~PickingWhatIsDrawn() override { scene.get_root()->release(renderer); }

    // Every fourth pixel away from an edge of colour is what the nearest hit's colour says it is.
    void expect_picks_match(Camera& camera, bool (*cast)(const Camera*, int, int, Ray&)) {
        camera.set_viewport(0, 0, width, height);
        clear();
        SceneRenderer drawer;
        ASSERT_TRUE(drawer.render_scene(renderer, &scene, &camera));
        const Frame frame = read();
        int hits = 0;
        // Starting 3 pixels in and stopping 3 short keeps the neighbours read below, 2 pixels
        // away, inside the frame.
        for (int y = 3; y < height - 3; y += 4) {
            for (int x = 3; x < width - 3; x += 4) {
                const Rgb seen = frame.pixel(x, y);
                // Near a border between colours, rasterising and ray casting may round
                // differently, so a pixel counts only when all four neighbours share its colour.
                if (frame.pixel(x - 2, y) != seen || frame.pixel(x + 2, y) != seen ||
                    frame.pixel(x, y - 2) != seen || frame.pixel(x, y + 2) != seen)
                    continue;
                Ray ray;
                // The frame's rows count from the bottom and the ray's from the top, hence the
                // flip.
                ASSERT_TRUE(cast(&camera, x, height - y, ray));
                RayObjectIntersection on_front, on_back;
                const bool front_hit = RayCaster::cast_ray_object(ray, front, on_front);
                const bool back_hit = RayCaster::cast_ray_object(ray, back, on_back);
                Rgb picked = black;
                // The casts know nothing of each other, so comparing distances does here what the
                // depth test does in the drawing. If neither quad is hit, the pixel must be black.
                if (front_hit && (!back_hit || on_front.distance < on_back.distance)) {
                    picked = red;
                } else if (back_hit) {
                    picked = green;
                }
                EXPECT_EQ(picked, seen) << "pixel " << x << ", " << y;
                if (picked != black) ++hits;
            }
        }
        EXPECT_GT(hits, 20) << "the quads cover part of the view";
    }

    Scene scene;
    MeshQuad* front = nullptr;
    MeshQuad* back = nullptr;
};

TEST_F(PickingWhatIsDrawn, ThroughAPerspectiveCamera) {
    Camera camera;
    camera.build_projection_persp(60, 1, 1, 100);
    camera.set_view_params(vec4(1, 1, 9, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    expect_picks_match(camera, &RayCaster::get_ray);
}

TEST_F(PickingWhatIsDrawn, ThroughAMovedAndTurnedOrthographicCamera) {
    Camera camera;
    camera.build_projection_ortho(-5, 5, -5, 5, 0.5f, 100);
    // An off-axis eye and the roll below leave the quads slanted in the picture, so an error in
    // the camera's position or turn shows up as wrong colours.
    camera.set_view_params(vec4(4, 3, 10, 1), vec4(0, 0, -1, 1), vec4(0, 1, 0, 0));
    camera.set_roll(25);
    expect_picks_match(camera, &RayCaster::get_ray_ortho_cam);
}

} // namespace
} // namespace omrin::test
