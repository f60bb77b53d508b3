/// \file
/// Kinds of plug-in that the library declares for plug-in libraries to implement, and never calls itself.
///
/// The library reaches such a plug-in only through the operations of `Plugin`: it lists, initializes, starts,
/// stops and unloads it. A host that loads one casts it to its kind and calls the rest. An implementation
/// must define every operation; the order of the declarations is part of the contract with plug-in
/// libraries, and new operations only ever go at the end.
///
/// Unless an operation says otherwise, objects inside a plug-in are named by ids, a creating operation gives
/// -1 for failure, and an operation on an unknown id does nothing and gives false. Positions and directions
/// use x, y and z of a vec4; times are in seconds.
#pragma once

#include <omrin/core/matrix.h>
#include <omrin/core/plugin.h>
#include <omrin/core/quat.h>
#include <omrin/core/vector.h>

namespace omrin {

class Node;
class Renderer;

/// Sound: sounds loaded once and played as voices, with a listener in 3D space.
class OMRIN_API Audio : public Plugin {
public:
    Audio();
    ~Audio() override;

    /// \name Output device
    /// A null name opens the system's default device.
    ///@{
    virtual bool open_device(const char* device_name) = 0;
    virtual bool close_device() = 0;
    ///@}

    /// \name Sounds
    /// The plug-in keeps its own copy of the samples.
    ///@{
    virtual int load_sound(const char* filename) = 0;
    virtual int load_sound_from_memory(const u8* data, size_t size) = 0;
    virtual bool free_sound(int sound) = 0;
    ///@}

    /// \name Voices
    /// A voice is one playing of a sound; its id is valid until it ends or is stopped. Volume is from 0 to 1;
    /// a pitch of 1 plays at the recorded speed.
    ///@{
    virtual int play(int sound, bool loop) = 0;
    virtual bool stop_voice(int voice) = 0;
    virtual bool pause_voice(int voice, bool paused) = 0;
    virtual bool is_voice_playing(int voice) = 0;
    virtual bool set_voice_volume(int voice, float volume) = 0;
    virtual bool set_voice_pitch(int voice, float pitch) = 0;
    virtual bool set_voice_position(int voice, const vec4& position) = 0;
    ///@}

    /// \name The whole mix
    ///@{
    virtual bool set_listener(const vec4& position, const vec4& forward, const vec4& up) = 0;
    virtual bool set_master_volume(float volume) = 0;
    virtual bool stop_all_voices() = 0;
    ///@}

    /// Called once a frame, with the time since the last call.
    virtual bool update(float dt) = 0;
};

/// Rigid-body physics: one world of actors, joints, triggers, characters and cloths.
///
/// Lengths are in the units of the scene, masses in kilograms, densities in kilograms per cubic unit.
class OMRIN_API PhysX : public Plugin {
public:
    PhysX();
    ~PhysX() override;

    /// \name World
    /// `simulate` starts a step of `dt`, and `fetch_results` ends it; with `wait` false it gives false while
    /// the step still runs. Sub-steps are of the given length, at most `max_sub_steps` of them a step.
    ///@{
    virtual bool create_world(const vec4& gravity) = 0;
    virtual bool destroy_world() = 0;
    virtual bool set_gravity(const vec4& gravity) = 0;
    virtual vec4 get_gravity() = 0;
    virtual bool simulate(float dt) = 0;
    virtual bool fetch_results(bool wait) = 0;
    virtual bool set_time_step(float seconds, u32 max_sub_steps) = 0;
    virtual bool set_solver_iterations(u32 position_iterations, u32 velocity_iterations) = 0;
    ///@}

    /// \name Surface materials
    /// Friction coefficients from 0; restitution from 0 (no bounce) to 1.
    ///@{
    virtual int create_material(float static_friction, float dynamic_friction, float restitution) = 0;
    virtual bool release_material(int material) = 0;
    virtual bool set_material_friction(int material, float static_friction, float dynamic_friction) = 0;
    virtual bool set_material_restitution(int material, float restitution) = 0;
    ///@}

    /// \name Creating actors
    /// Static actors never move; dynamic ones get their mass from their shape and density. Mesh and convex
    /// shapes copy the points they are given.
    ///@{
    virtual int create_static_plane(const vec4& normal, float distance, int material) = 0;
    virtual int create_static_box(const vec4& position, const vec4& half_extents, int material) = 0;
    virtual int create_static_sphere(const vec4& position, float radius, int material) = 0;
    virtual int create_static_mesh(const vec4* positions, size_t vertex_count, const u32* indices,
                                   size_t index_count, int material) = 0;
    virtual int create_dynamic_box(const vec4& position, const vec4& half_extents, float density,
                                   int material) = 0;
    virtual int create_dynamic_sphere(const vec4& position, float radius, float density, int material) = 0;
    virtual int create_dynamic_capsule(const vec4& position, float radius, float half_height, float density,
                                       int material) = 0;
    virtual int create_dynamic_convex(const vec4* points, size_t point_count, const vec4& position,
                                      float density, int material) = 0;
    virtual bool release_actor(int actor) = 0;
    virtual size_t get_num_actors() = 0;
    ///@}

    /// \name Moving actors
    /// Getters give (0, 0, 0, 1) or the identity for an unknown actor. Forces apply over the next step,
    /// impulses at once.
    ///@{
    virtual bool set_actor_position(int actor, const vec4& position) = 0;
    virtual vec4 get_actor_position(int actor) = 0;
    virtual bool set_actor_orientation(int actor, const quat& orientation) = 0;
    virtual quat get_actor_orientation(int actor) = 0;
    virtual bool get_actor_matrix(int actor, mat4& matrix) = 0;
    virtual bool set_actor_linear_velocity(int actor, const vec4& velocity) = 0;
    virtual vec4 get_actor_linear_velocity(int actor) = 0;
    virtual bool set_actor_angular_velocity(int actor, const vec4& velocity) = 0;
    virtual vec4 get_actor_angular_velocity(int actor) = 0;
    virtual bool add_actor_force(int actor, const vec4& force) = 0;
    virtual bool add_actor_torque(int actor, const vec4& torque) = 0;
    virtual bool add_actor_impulse(int actor, const vec4& impulse) = 0;
    ///@}

    /// \name Actor settings
    /// A kinematic actor moves only to its target, pushing dynamic ones aside. Collision groups are 0 to 31,
    /// and every pair of groups collides at first.
    ///@{
    virtual bool set_actor_mass(int actor, float mass) = 0;
    virtual float get_actor_mass(int actor) = 0;
    virtual bool set_actor_damping(int actor, float linear, float angular) = 0;
    virtual bool set_actor_kinematic_state(int actor, bool state) = 0;
    virtual bool set_actor_kinematic_target(int actor, const vec4& position, const quat& orientation) = 0;
    virtual bool set_actor_gravity_state(int actor, bool state) = 0;
    virtual bool set_actor_sleep_state(int actor, bool sleeping) = 0;
    virtual bool is_actor_sleeping(int actor) = 0;
    virtual bool set_actor_collision_group(int actor, u32 group) = 0;
    virtual bool set_group_collision_state(u32 group_a, u32 group_b, bool collide) = 0;
    ///@}

    /// \name What an actor stands for
    /// The user pointer is stored and never interpreted. An attached node is not referenced; it takes the
    /// actor's position and orientation at each `update_attached_nodes`, and must be detached (null) before
    /// it is destroyed.
    ///@{
    virtual bool set_actor_user_data(int actor, void* user_data) = 0;
    virtual void* get_actor_user_data(int actor) = 0;
    virtual bool attach_node(int actor, Node* node) = 0;
    virtual bool update_attached_nodes() = 0;
    ///@}

    /// \name Joints
    /// Between two actors, of which one may be -1 for the world. Anchors and axes are in world space. Limits
    /// are in degrees for hinges and in units for sliders; a joint breaks under more than its break force.
    ///@{
    virtual int create_fixed_joint(int actor_a, int actor_b, const vec4& anchor) = 0;
    virtual int create_hinge_joint(int actor_a, int actor_b, const vec4& anchor, const vec4& axis) = 0;
    virtual int create_ball_joint(int actor_a, int actor_b, const vec4& anchor) = 0;
    virtual int create_slider_joint(int actor_a, int actor_b, const vec4& anchor, const vec4& axis) = 0;
    virtual int create_distance_joint(int actor_a, int actor_b, float min_distance, float max_distance) = 0;
    virtual bool release_joint(int joint) = 0;
    virtual bool set_joint_limits(int joint, float low, float high) = 0;
    virtual bool set_joint_motor(int joint, float velocity, float max_force) = 0;
    virtual bool set_joint_break_force(int joint, float force, float torque) = 0;
    virtual bool is_joint_broken(int joint) = 0;
    ///@}

    /// \name Queries
    /// `direction` is of length 1. A hit fills each output that is not null. The overlap queries write at
    /// most `capacity` actor ids and return how many overlap in all.
    ///@{
    virtual bool raycast(const vec4& origin, const vec4& direction, float max_distance, int* actor, vec4* hit,
                         vec4* normal) = 0;
    virtual bool sweep_sphere(const vec4& origin, const vec4& direction, float radius, float max_distance,
                              int* actor, vec4* hit) = 0;
    virtual size_t overlap_sphere(const vec4& centre, float radius, int* actors, size_t capacity) = 0;
    virtual size_t overlap_box(const vec4& centre, const vec4& half_extents, int* actors,
                               size_t capacity) = 0;
    ///@}

    /// \name Contacts of the last step
    /// Only for actors whose contact report is on.
    ///@{
    virtual size_t get_num_contacts() = 0;
    virtual bool get_contact(size_t index, int* actor_a, int* actor_b, vec4* point, vec4* normal) = 0;
    virtual bool set_contact_report_state(int actor, bool state) = 0;
    ///@}

    /// \name Triggers
    /// A trigger is a static box that reports actors entering and leaving it in the last step.
    ///@{
    virtual int create_trigger_box(const vec4& position, const vec4& half_extents) = 0;
    virtual size_t get_num_trigger_events() = 0;
    virtual bool get_trigger_event(size_t index, int* trigger, int* actor, bool* entered) = 0;
    ///@}

    /// \name Characters
    /// Upright capsules that walk rather than tumble. `move_character` gives a set of bits: 1 sides, 2 above,
    /// 4 below, for what the move ran into.
    ///@{
    virtual int create_character(const vec4& position, float radius, float height, float step_offset) = 0;
    virtual bool release_character(int character) = 0;
    virtual u32 move_character(int character, const vec4& displacement, float dt) = 0;
    virtual vec4 get_character_position(int character) = 0;
    virtual bool is_character_on_ground(int character) = 0;
    ///@}

    /// \name Cloths
    /// A triangle mesh that the plug-in deforms. `read_cloth_positions` writes at most `capacity` points
    /// and returns how many the cloth has.
    ///@{
    virtual int create_cloth(const vec4* positions, size_t vertex_count, const u32* indices,
                             size_t index_count) = 0;
    virtual bool release_cloth(int cloth) = 0;
    virtual size_t read_cloth_positions(int cloth, vec4* positions, size_t capacity) = 0;
    virtual bool attach_cloth_vertex(int cloth, size_t vertex, int actor) = 0;
    ///@}

    /// \name Inspection
    /// Debug lines are pairs of points, at most `capacity` points written; the count of all is returned.
    /// The statistics are a text cut to `size` and terminated.
    ///@{
    virtual bool set_debug_visualization_state(bool state) = 0;
    virtual size_t get_debug_lines(vec4* points, size_t capacity) = 0;
    virtual bool get_statistics(char* buffer, size_t size) = 0;
    ///@}
};

/// General computing on a GPU or another device: programs, kernels and buffers.
class OMRIN_API OpenCLPlugin : public Plugin {
public:
    OpenCLPlugin();
    ~OpenCLPlugin() override;

    /// \name Devices
    /// Numbered from 0. The name is cut to `size` and terminated.
    ///@{
    virtual int get_num_devices() = 0;
    virtual bool get_device_name(int device, char* buffer, size_t size) = 0;
    virtual bool select_device(int device) = 0;
    ///@}

    /// \name Programs and kernels
    /// The build log is cut to `size` and terminated.
    ///@{
    virtual int create_program(const char* source) = 0;
    virtual bool build_program(int program, const char* options) = 0;
    virtual bool get_build_log(int program, char* buffer, size_t size) = 0;
    virtual int create_kernel(int program, const char* name) = 0;
    ///@}

    /// \name Buffers
    /// Sizes are in bytes. A read or write past the buffer's end fails and moves nothing.
    ///@{
    virtual int create_buffer(size_t size, bool read_only) = 0;
    virtual bool write_buffer(int buffer, const void* data, size_t size) = 0;
    virtual bool read_buffer(int buffer, void* data, size_t size) = 0;
    ///@}

    /// \name Running
    /// `global_size` and `local_size` hold `dimensions` counts (1 to 3); a null `local_size` lets the device
    /// choose. `finish` waits for everything queued.
    ///@{
    virtual bool set_kernel_argument(int kernel, u32 index, size_t size, const void* value) = 0;
    virtual bool run_kernel(int kernel, u32 dimensions, const size_t* global_size,
                            const size_t* local_size) = 0;
    virtual bool finish() = 0;
    ///@}
};

/// Playing one video file into RGB frames.
class OMRIN_API SimpleVideo : public Plugin {
public:
    SimpleVideo();
    ~SimpleVideo() override;

    /// \name The file
    ///@{
    virtual bool open(const char* filename) = 0;
    virtual bool close() = 0;
    ///@}

    /// \name Playing
    /// `update` advances the video by the time since its last call.
    ///@{
    virtual bool play(bool loop) = 0;
    virtual bool pause(bool paused) = 0;
    virtual bool seek(double seconds) = 0;
    virtual bool update(float dt) = 0;
    ///@}

    /// \name The current frame
    /// Three bytes a pixel, red first, top row first. The pixels stay the plug-in's and change at `update`;
    /// null before the first frame.
    ///@{
    virtual bool get_frame_size(int* width, int* height) = 0;
    virtual const u8* get_frame_pixels() = 0;
    ///@}
};

/// Text drawn from font files through the renderer, with glyphs cached in a texture atlas.
///
/// Unlike the other kinds, it leaves no life-cycle operation to `Plugin`: an implementation defines all four.
class OMRIN_API FreeTypeGLPluginInterface : public Plugin {
public:
    FreeTypeGLPluginInterface();
    ~FreeTypeGLPluginInterface() override;

    bool initialize() override = 0;
    bool terminate() override = 0;
    bool start() override = 0;
    bool stop() override = 0;

    /// \name Fonts
    /// Sizes are in pixels; the memory form copies the file's bytes.
    ///@{
    virtual int load_font(const char* filename, float size) = 0;
    virtual int load_font_from_memory(const u8* data, size_t size_in_bytes, float size) = 0;
    virtual bool free_font(int font) = 0;
    virtual bool set_font_size(int font, float size) = 0;
    virtual float get_line_height(int font) = 0;
    virtual bool measure_text(int font, const char* text, float* width, float* height) = 0;
    virtual bool set_kerning_state(int font, bool state) = 0;
    virtual bool set_outline(int font, float thickness, const vec4& color) = 0;
    ///@}

    /// \name Drawing
    /// Between `begin_frame` and `end_frame`, in pixels from the viewport's top left corner. The colour is
    /// red, green, blue and alpha from 0 to 1.
    ///@{
    virtual bool begin_frame(Renderer* renderer, int viewport_width, int viewport_height) = 0;
    virtual bool set_color(const vec4& color) = 0;
    virtual bool set_position(float x, float y) = 0;
    virtual bool draw_text(Renderer* renderer, int font, const char* text) = 0;
    virtual bool draw_text_at(Renderer* renderer, int font, float x, float y, const char* text) = 0;
    virtual bool end_frame(Renderer* renderer) = 0;
    ///@}

    /// \name Glyph cache
    /// The atlas texture is the renderer's id of it, 0 before any glyph is cached. The GPU objects must be
    /// released with the renderer that made them, on its thread.
    ///@{
    virtual bool cache_glyphs(int font, const char* characters) = 0;
    virtual bool clear_glyph_cache(int font) = 0;
    virtual u32 get_atlas_texture(int font) = 0;
    virtual bool release_gpu_objects(Renderer* renderer) = 0;
    ///@}
};

} // namespace omrin
