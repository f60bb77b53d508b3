/// \file
/// Particle systems: a pool of particles, the emitters that bring them to life and the actions that move
/// them.
#pragma once

#include <omrin/core/vector.h>
#include <omrin/scene/object.h>

#include <memory>

namespace omrin {

class VertexPool;
struct ParticlePoolData;
struct ParticleSystemData;
struct ParticleEmitterData;
struct ParticleActionData;

/// How an emitter places what it spawns. Only a point emitter spawns; any other value spawns nothing.
enum PARTICLE_EMITTER_TYPE : int {
    PARTICLE_EMITTER_POINT = 0,
};

/// What an action does to the living particles. Any other value does nothing.
enum PARTICLE_ACTION_TYPE : int {
    PARTICLE_ACTION_GRAVITY = 0, ///< Accelerates them, then moves them.
    PARTICLE_ACTION_SIZE = 1,    ///< Sizes them by their remaining life.
};

/// The particles of one system, in arrays of a fixed length, and the vertex pool that draws them.
///
/// A particle is alive while its life, in seconds, is above 0. Given an index out of range, setters change
/// nothing and getters return 0 or (0, 0, 0).
class OMRIN_API ParticlePool {
public:
    ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;
    virtual ~ParticlePool();

    /// Replaces the particles with `count` dead ones, each of size 1, at rest at a random place between -10
    /// and 10 on each axis, and makes a vertex pool of `count` points. The lifetime goes back to 1 second.
    /// Returns true; with 0 particles nothing is ever drawn.
    bool alloc(size_t count);

    /// Forgets every particle and releases the vertex pool, whose GPU objects `renderer` frees when given.
    /// Returns true.
    bool free(Renderer* renderer);

    size_t get_count() const;

    /// \name Lifetime
    /// The life, in seconds, that a spawned particle starts with, and by which its life is measured.
    ///@{
    void set_lifetime(float seconds);
    float get_lifetime() const;
    ///@}

    /// \name One particle
    ///@{
    size_t get_index(size_t i) const;
    vec3 get_position(size_t i) const;
    void set_position(size_t i, const vec3& position);
    vec3 get_velocity(size_t i) const;
    void set_velocity(size_t i, const vec3& velocity);
    float get_life(size_t i) const;
    void set_life(size_t i, float seconds);
    float get_size(size_t i) const;
    void set_size(size_t i, float size);
    bool is_alive(size_t i) const;
    ///@}

    /// The points that draw the particles; null before `alloc` and after `free`. The pool holds it.
    VertexPool* get_vertex_pool() const;

    /// \name Spawn cursor
    /// Where the next emitter of an update resumes its search for a dead particle.
    ///@{
    size_t get_spawn_cursor() const;
    void set_spawn_cursor(size_t cursor);
    ///@}

private:
    std::unique_ptr<ParticlePoolData> data_;
};

/// Brings dead particles to life: `rate` a second, carrying the fractions over from one update to the next.
///
/// A point emitter spawns a particle at a random place in its spawn box, moved by the emitter's own position
/// (its local one: its parents' transforms do not apply), heading along a random direction from the direction
/// box, which is not normalised, at the speed plus or minus the variance.
class OMRIN_API ParticleEmitter : public Object {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;

    /// Gives particle `index` of `pool` its place and velocity. Its life is the system's business.
    virtual void spawn_particle(ParticlePool& pool, size_t index);

    /// How many to spawn over `dt` seconds. Each call advances the carry.
    virtual int get_num_particles_to_spawn(float dt);

    void set_emitter_type(PARTICLE_EMITTER_TYPE type);
    PARTICLE_EMITTER_TYPE get_emitter_type() const;

    /// Particles a second, 50 at first.
    void set_particle_rate(float rate);
    float get_particle_rate() const;

    /// In units a second per unit of direction: 2 at first, give or take a variance of 1.
    void set_particle_speed(float speed);
    void set_particle_speed_variance(float variance);

    /// The box spawned particles start in, around the emitter: (-0.5, -0.5, -0.5) to (0.5, 0.5, 0.5) at
    /// first.
    void set_spawn_positions(const vec3& min, const vec3& max);

    /// The box their directions are drawn from: (-1, -1, -1) to (1, 1, 1) at first.
    void set_spawn_directions(const vec3& min, const vec3& max);

private:
    void spawn_particle_point(ParticlePool& pool, size_t index);

    std::unique_ptr<ParticleEmitterData> data_;
};

/// Changes every living particle at each update: gravity at first, of (0, -9.81, 0) units a second squared.
class OMRIN_API ParticleAction : public Object {
public:
    ParticleAction();
    ~ParticleAction() override;

    /// Does nothing: actions work on the whole pool at once.
    virtual void update_particle(ParticlePool& pool, size_t index, float dt);

    /// Applies the action to the living particles of `pool` over `dt` seconds.
    ///
    /// Gravity adds `dt` times itself to the velocity, and then `dt` times the new velocity to the position.
    /// Size interpolates the list of sizes by the remaining life: a new particle takes the last size and one
    /// about to die the first. A particle whose life is longer than the lifetime, or any particle when the
    /// lifetime is 0, gets the size 100.
    virtual void update_particle_pool(ParticlePool& pool, float dt);

    void set_action_type(PARTICLE_ACTION_TYPE type);
    PARTICLE_ACTION_TYPE get_action_type() const;

    void set_gravity(const vec3& gravity);
    void set_gravity(float x, float y, float z);
    vec3 get_gravity() const;

    /// Appends a size for the size action.
    void add_size(float size);
    size_t get_num_sizes() const;

private:
    std::unique_ptr<ParticleActionData> data_;
};

/// Particles that emitters spawn, actions move and age wears out, drawn as the points of a vertex pool.
///
/// `update` spawns, runs the actions in turn and ages every particle; `render` draws the living ones as
/// points whose position has the particle's size in w and whose colour is white with an alpha of the
/// remaining life over the lifetime. The points are in world coordinates: neither the system's transform nor
/// its parents' apply. No material or GPU program is bound: the points are drawn with the program that is
/// current, for which point sprites are on.
///
/// Until `initialize` the system has no pool: updating and drawing it then do nothing. The system holds a
/// reference on each of its emitters and actions, which are not its children, and releases them when they
/// are killed, at `terminate` and at cleanup.
class OMRIN_API ParticleSystem : public Object {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    /// Makes a pool of `count` particles with the system's lifetime. True; with a pool already, it is kept.
    bool initialize(size_t count);

    /// Releases the emitters, the actions and the pool, whose GPU objects `renderer` frees when given. True.
    /// `initialize` may then make a new pool.
    bool terminate(Renderer* renderer);

    /// Null until `initialize` and after `terminate`.
    ParticlePool* get_particle_pool() const;
    size_t get_num_alive_particles() const;

    /// In seconds, 1 at first. Particles already alive keep their life.
    void set_particle_lifetime(float seconds);
    float get_particle_lifetime() const;

    /// \name Emitters and actions
    /// A new one, with its defaults, goes at the end of its list. Lookups give null when there is no match;
    /// an id is the node's. Killing one that is not listed gives false.
    ///@{
    ParticleEmitter* create_emitter();
    size_t get_num_emitters() const;
    ParticleEmitter* get_emitter_by_index(int index) const;
    ParticleEmitter* get_emitter(int id) const;
    bool kill_emitter(Renderer* renderer, int id);

    ParticleAction* create_action();
    size_t get_num_actions() const;
    ParticleAction* get_action_by_index(int index) const;
    ParticleAction* get_action(int id) const;
    bool kill_action(Renderer* renderer, int id);
    ///@}

    /// \name The steps of an update and a draw
    /// For a host that runs them itself. Each does nothing without a pool.
    ///@{
    /// Has each emitter in turn spawn into the dead particles, each carrying on after the slots the last one
    /// looked at. Returns how many were spawned.
    int process_particle_emitters(float dt);
    void process_particle_actions(float dt);

    /// Takes `dt` off every particle's life, dead or alive.
    void update_particles_lifetime(float dt);

    /// Writes the living particles into the first vertices of the pool and draws only those.
    void vertex_pool_prepare_render();
    void vertex_pool_render(Renderer* renderer);
    ///@}

    void set_opengl_2_3_rendering_states(bool gl2, Node* node = nullptr) override;

protected:
    bool _cleanup(Renderer* renderer) override;
    bool _update(float dt) override;
    void _render(Renderer* renderer) override;

private:
    int spawn_particles_emitter(ParticleEmitter& emitter, float dt);

    std::unique_ptr<ParticleSystemData> data_;
};

} // namespace omrin
