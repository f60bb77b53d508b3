// Particles: the pool, the emitters that spawn, the actions that move, and the system that runs them.
#include <omrin/aids/particle_system.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace omrin {
namespace {

// A random value in [low, high), at the platform's 15 bits.
float random_between(float low, float high) {
    // Scales a draw to the range: between -10 and 10, a draw of half random_range gives 0. Equal
    // bounds give that bound.
    return float(platform::next_random()) * (high - low) / float(platform::random_range) + low;
}

template <typename Entry>
Entry* entry_at(const std::vector<Entry*>& list, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

template <typename Entry>
Entry* entry_with_id(const std::vector<Entry*>& list, int id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [id](Entry* entry) { return entry->get_id() == id; });
    return found != list.end() ? *found : nullptr;
}

// Takes out the first entry with this id and gives back the system's reference. Entries behind it
// move down, so indices held by a caller shift.
template <typename Entry>
bool kill_entry(std::vector<Entry*>& list, Renderer* renderer, int id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [id](Entry* entry) { return entry->get_id() == id; });
    if (found == list.end()) return false;
    Entry* entry = *found;
    // Erased before the release, so the list doesn't hold a pointer to an entry that may be gone.
    list.erase(found);
    entry->release(renderer);
    return true;
}

template <typename Entry>
void release_all(std::vector<Entry*>& list, Renderer* renderer) {
    // The list is emptied before the first release, so nothing that runs during a release finds
    // old entries in it.
    for (Entry* entry : std::exchange(list, {})) entry->release(renderer);
}

} // namespace

// ---- Pool

struct ParticlePoolData {
    float lifetime = 1;
    // The arrays run in parallel: element i of each belongs to particle i. They change size
    // together in alloc() and free(), so count() can read any one of them.
    std::vector<size_t> index;
    std::vector<vec3> position;
    std::vector<vec3> velocity;
    // Seconds left. Above 0 the particle is alive; at 0 or below its slot is free to spawn into.
    std::vector<float> life;
    std::vector<float> size;
    VertexPool* vertex_pool = nullptr;
    // Where the search for free slots goes on when several emitters spawn in the same step.
    size_t cursor = 0;

    size_t count() const { return index.size(); }
};

ParticlePool::ParticlePool() : data_(std::make_unique<ParticlePoolData>()) {}

ParticlePool::~ParticlePool() {
    free(nullptr);
}

// Starts over with `count` dead particles, since every life is 0. The lifetime goes back to 1, so
// a caller that wants another has to set it after this call.
bool ParticlePool::alloc(size_t count) {
    free(nullptr);
    ParticlePoolData& d = *data_;
    d.lifetime = 1;
    d.index.resize(count);
    d.position.resize(count);
    d.velocity.assign(count, vec3());
    d.life.assign(count, 0);
    d.size.assign(count, 1);
    for (size_t i = 0; i < count; ++i) {
        // The identity mapping, so the index a spawn writes to and the slot whose life is set are
        // the same particle.
        d.index[i] = i;
        // One axis after the other, so that a seed gives the same places.
        const float x = random_between(-10, 10);
        const float y = random_between(-10, 10);
        const float z = random_between(-10, 10);
        d.position[i] = vec3(x, y, z);
    }
    d.vertex_pool = new VertexPool;
    d.vertex_pool->add_ref();
    d.vertex_pool->init_pool(count, true);
    return true;
}

// Afterwards the count is 0, so the getters return their defaults and the setters do nothing. A
// second call finds nothing left to release.
bool ParticlePool::free(Renderer* renderer) {
    ParticlePoolData& d = *data_;
    d.cursor = 0;
    d.index = {};
    d.position = {};
    d.velocity = {};
    d.life = {};
    d.size = {};
    if (VertexPool* pool = std::exchange(d.vertex_pool, nullptr)) pool->release(renderer);
    return true;
}

size_t ParticlePool::get_count() const {
    return data_->count();
}

void ParticlePool::set_lifetime(float seconds) {
    data_->lifetime = seconds;
}

float ParticlePool::get_lifetime() const {
    return data_->lifetime;
}

// Gives 0 for a slot out of range, which is also the index of the first particle, so check against
// get_count() first.
size_t ParticlePool::get_index(size_t i) const {
    return i < data_->count() ? data_->index[i] : 0;
}

// Out of range, the getters here return a zero value and the setters ignore the call.
vec3 ParticlePool::get_position(size_t i) const {
    return i < data_->count() ? data_->position[i] : vec3();
}

void ParticlePool::set_position(size_t i, const vec3& position) {
    if (i < data_->count()) data_->position[i] = position;
}

vec3 ParticlePool::get_velocity(size_t i) const {
    return i < data_->count() ? data_->velocity[i] : vec3();
}

void ParticlePool::set_velocity(size_t i, const vec3& velocity) {
    if (i < data_->count()) data_->velocity[i] = velocity;
}

float ParticlePool::get_life(size_t i) const {
    return i < data_->count() ? data_->life[i] : 0;
}

void ParticlePool::set_life(size_t i, float seconds) {
    if (i < data_->count()) data_->life[i] = seconds;
}

float ParticlePool::get_size(size_t i) const {
    return i < data_->count() ? data_->size[i] : 0;
}

void ParticlePool::set_size(size_t i, float size) {
    if (i < data_->count()) data_->size[i] = size;
}

// A slot out of range reads as a life of 0 and so counts as dead.
bool ParticlePool::is_alive(size_t i) const {
    return get_life(i) > 0;
}

// Null before alloc() and after free(). No reference is added for the caller.
VertexPool* ParticlePool::get_vertex_pool() const {
    return data_->vertex_pool;
}

size_t ParticlePool::get_spawn_cursor() const {
    return data_->cursor;
}

void ParticlePool::set_spawn_cursor(size_t cursor) {
    data_->cursor = cursor;
}

// ---- Emitter

struct ParticleEmitterData {
    // The fraction of a particle still owed from earlier steps, below 1 between calls.
    float carry = 0;
    PARTICLE_EMITTER_TYPE type = PARTICLE_EMITTER_POINT;
    float rate = 50;
    float speed = 2;
    float speed_variance = 1;
    vec3 position_min{-0.5f, -0.5f, -0.5f};
    vec3 position_max{0.5f, 0.5f, 0.5f};
    vec3 direction_min{-1, -1, -1};
    vec3 direction_max{1, 1, 1};
};

ParticleEmitter::ParticleEmitter() : data_(std::make_unique<ParticleEmitterData>()) {
    set_type(NODE_TYPE_PARTICLE_EMITTER);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::spawn_particle(ParticlePool& pool, size_t index) {
    if (data_->type == PARTICLE_EMITTER_POINT) spawn_particle_point(pool, index);
}

// Turns a rate per second into whole particles without losing the fractions. At a rate of 50 and
// steps of 0.016 s each step wants 0.8: the first gives 0 and carries 0.8, the second makes 1.6,
// gives 1 and keeps 0.6. The call changes the carry, so ask once per step.
int ParticleEmitter::get_num_particles_to_spawn(float dt) {
    const float wanted = dt * data_->rate;
    float whole = std::floor(wanted);
    data_->carry += wanted - whole;
    if (data_->carry >= 1) {
        const float carried = std::floor(data_->carry);
        whole += carried;
        data_->carry -= carried;
    }
    // A rate or a step beyond what an int holds spawns nothing rather than overflowing.
    return whole > 0 && whole < 2147483520.0f ? int(whole) : 0;
}

void ParticleEmitter::spawn_particle_point(ParticlePool& pool, size_t index) {
    const ParticleEmitterData& d = *data_;
    // The emitter's own position shifts the spawn box, so moving the emitter moves where later
    // particles appear and leaves the living ones alone.
    const vec4& origin = get_position();
    // The draws go x, y, z for the place, then for the direction, then the speed.
    const float px = random_between(d.position_min.x, d.position_max.x) + origin.x;
    const float py = random_between(d.position_min.y, d.position_max.y) + origin.y;
    const float pz = random_between(d.position_min.z, d.position_max.z) + origin.z;
    const float dx = random_between(d.direction_min.x, d.direction_max.x);
    const float dy = random_between(d.direction_min.y, d.direction_max.y);
    const float dz = random_between(d.direction_min.z, d.direction_max.z);
    // With the defaults the speed lies between 1 and 3.
    const float speed = random_between(-d.speed_variance, d.speed_variance) + d.speed;
    pool.set_position(index, vec3(px, py, pz));
    // The direction is used as drawn, not normalised, so its length scales the speed as well:
    // speed 2 along (0.5, -1, 0) gives a velocity of (1, -2, 0).
    pool.set_velocity(index, vec3(speed * dx, speed * dy, speed * dz));
}

void ParticleEmitter::set_emitter_type(PARTICLE_EMITTER_TYPE type) {
    data_->type = type;
}

PARTICLE_EMITTER_TYPE ParticleEmitter::get_emitter_type() const {
    return data_->type;
}

// Particles per second. The carried fraction is kept when the rate changes.
void ParticleEmitter::set_particle_rate(float rate) {
    data_->rate = rate;
}

float ParticleEmitter::get_particle_rate() const {
    return data_->rate;
}

void ParticleEmitter::set_particle_speed(float speed) {
    data_->speed = speed;
}

// Half the width of the speed's range, applied on both sides of the speed.
void ParticleEmitter::set_particle_speed_variance(float variance) {
    data_->speed_variance = variance;
}

// Offsets from the emitter's position, not places in the scene.
void ParticleEmitter::set_spawn_positions(const vec3& min, const vec3& max) {
    data_->position_min = min;
    data_->position_max = max;
}

void ParticleEmitter::set_spawn_directions(const vec3& min, const vec3& max) {
    data_->direction_min = min;
    data_->direction_max = max;
}

// ---- Action

struct ParticleActionData {
    PARTICLE_ACTION_TYPE type = PARTICLE_ACTION_GRAVITY;
    vec3 gravity{0, -9.81f, 0};
    // Spread evenly over a life and read from its end: the first entry is the size at death, the
    // last the size at birth.
    std::vector<float> sizes;
};

ParticleAction::ParticleAction() : data_(std::make_unique<ParticleActionData>()) {
    set_type(NODE_TYPE_PARTICLE_ACTION);
}

ParticleAction::~ParticleAction() = default;

void ParticleAction::update_particle(ParticlePool& /*pool*/, size_t /*index*/, float /*dt*/) {}

// Runs over the living particles of the pool; a dead one keeps its last values until it is spawned
// again.
void ParticleAction::update_particle_pool(ParticlePool& pool, float dt) {
    const ParticleActionData& d = *data_;
    const size_t count = pool.get_count();
    // The velocity is changed first and the new one moves the particle. From rest, a step of 0.1 s
    // at -9.81 gives -0.981 and moves it by -0.0981. No other action adds velocity to position, so
    // particles that should drift freely still need this one, with a gravity of zero.
    if (d.type == PARTICLE_ACTION_GRAVITY) {
        for (size_t i = 0; i < count; ++i) {
            if (!pool.is_alive(i)) continue;
            vec3 velocity = pool.get_velocity(i);
            velocity = vec3(velocity.x + dt * d.gravity.x, velocity.y + dt * d.gravity.y,
                            velocity.z + dt * d.gravity.z);
            const vec3 position = pool.get_position(i);
            pool.set_velocity(i, velocity);
            pool.set_position(i, vec3(position.x + dt * velocity.x, position.y + dt * velocity.y,
                                      position.z + dt * velocity.z));
        }
    } else if (d.type == PARTICLE_ACTION_SIZE && !d.sizes.empty()) {
        const size_t n = d.sizes.size();
        const float lifetime = pool.get_lifetime();
        for (size_t i = 0; i < count; ++i) {
            if (!pool.is_alive(i)) continue;
            // Maps the life left onto the list. With sizes 1, 3, 5, a lifetime of 2 and 1.5 left,
            // f is 1.5, and halfway between 3 and 5 the size is 4.
            const float f = pool.get_life(i) / lifetime * float(n - 1);
            // A life past the lifetime, or a lifetime of 0, lands outside the list; so does a NaN, which no
            // integer can hold.
            if (!(f >= 0 && f < float(n))) {
                pool.set_size(i, 100);
                continue;
            }
            const size_t i0 = size_t(f);
            // At birth f is exactly n - 1, so the upper neighbour is held at the last entry.
            const size_t i1 = std::min(n - 1, i0 + 1);
            pool.set_size(i, d.sizes[i0] + (d.sizes[i1] - d.sizes[i0]) * (f - float(i0)));
        }
    }
}

void ParticleAction::set_action_type(PARTICLE_ACTION_TYPE type) {
    data_->type = type;
}

PARTICLE_ACTION_TYPE ParticleAction::get_action_type() const {
    return data_->type;
}

void ParticleAction::set_gravity(const vec3& gravity) {
    data_->gravity = gravity;
}

void ParticleAction::set_gravity(float x, float y, float z) {
    data_->gravity = vec3(x, y, z);
}

vec3 ParticleAction::get_gravity() const {
    return data_->gravity;
}

void ParticleAction::add_size(float size) {
    data_->sizes.push_back(size);
}

size_t ParticleAction::get_num_sizes() const {
    return data_->sizes.size();
}

// ---- System

struct ParticleSystemData {
    // The system holds a reference on each emitter and action. They are not added as children, so
    // terminate() has to release them.
    std::vector<ParticleEmitter*> emitters;
    std::vector<ParticleAction*> actions;
    // Kept here as well as in the pool, so that it can be set before initialize() and outlasts the
    // pool.
    float lifetime = 1;
    std::unique_ptr<ParticlePool> pool;
};

ParticleSystem::ParticleSystem() : data_(std::make_unique<ParticleSystemData>()) {
    set_type(NODE_TYPE_PARTICLE_SYSTEM);
}

ParticleSystem::~ParticleSystem() {
    terminate(nullptr);
}

// With a pool in place the call changes nothing and still returns true, even for another count. A
// new size takes a terminate() first, which drops the emitters and actions too.
bool ParticleSystem::initialize(size_t count) {
    if (data_->pool) return true;
    data_->pool = std::make_unique<ParticlePool>();
    data_->pool->alloc(count);
    // After alloc(), which resets the pool's lifetime to 1.
    data_->pool->set_lifetime(data_->lifetime);
    return true;
}

// Releases the lists and the pool. Calling it again does nothing, so the destructor may follow a
// cleanup.
bool ParticleSystem::terminate(Renderer* renderer) {
    release_all(data_->emitters, renderer);
    release_all(data_->actions, renderer);
    if (data_->pool) {
        // Freed here to pass the renderer on; the pool's destructor would release the vertices
        // without one.
        data_->pool->free(renderer);
        data_->pool.reset();
    }
    return true;
}

// Null until initialize(). The system owns the pool, so the pointer ends with terminate().
ParticlePool* ParticleSystem::get_particle_pool() const {
    return data_->pool.get();
}

size_t ParticleSystem::get_num_alive_particles() const {
    const ParticlePool* pool = data_->pool.get();
    size_t alive = 0;
    for (size_t i = 0; pool && i < pool->get_count(); ++i) alive += pool->is_alive(i) ? 1 : 0;
    return alive;
}

// Living particles keep the seconds they have left, but their fade and size are measured against
// the new lifetime from now on.
void ParticleSystem::set_particle_lifetime(float seconds) {
    data_->lifetime = seconds;
    if (data_->pool) data_->pool->set_lifetime(seconds);
}

float ParticleSystem::get_particle_lifetime() const {
    return data_->lifetime;
}

// The reference taken here is the system's. The returned pointer stays good until kill_emitter()
// or terminate() unless the caller adds a reference.
ParticleEmitter* ParticleSystem::create_emitter() {
    auto* emitter = new ParticleEmitter;
    emitter->add_ref();
    data_->emitters.push_back(emitter);
    return emitter;
}

size_t ParticleSystem::get_num_emitters() const {
    return data_->emitters.size();
}

// Takes a place in the list, which shifts when an earlier emitter is killed; get_emitter() takes
// the node's id, which does not.
ParticleEmitter* ParticleSystem::get_emitter_by_index(int index) const {
    return entry_at(data_->emitters, index);
}

ParticleEmitter* ParticleSystem::get_emitter(int id) const {
    return entry_with_id(data_->emitters, id);
}

bool ParticleSystem::kill_emitter(Renderer* renderer, int id) {
    return kill_entry(data_->emitters, renderer, id);
}

ParticleAction* ParticleSystem::create_action() {
    auto* action = new ParticleAction;
    action->add_ref();
    data_->actions.push_back(action);
    return action;
}

size_t ParticleSystem::get_num_actions() const {
    return data_->actions.size();
}

ParticleAction* ParticleSystem::get_action_by_index(int index) const {
    return entry_at(data_->actions, index);
}

ParticleAction* ParticleSystem::get_action(int id) const {
    return entry_with_id(data_->actions, id);
}

bool ParticleSystem::kill_action(Renderer* renderer, int id) {
    return kill_entry(data_->actions, renderer, id);
}

// Fills dead slots from the cursor on and returns how many it filled. The pool has to exist, which
// process_particle_emitters checks.
int ParticleSystem::spawn_particles_emitter(ParticleEmitter& emitter, float dt) {
    ParticlePool& pool = *data_->pool;
    const int wanted = emitter.get_num_particles_to_spawn(dt);
    if (wanted <= 0) return 0;
    const size_t count = pool.get_count();
    size_t slot = pool.get_spawn_cursor();
    int spawned = 0;
    // Stops at the end of the pool too: with two free slots and five wanted, two are spawned and
    // the other three are dropped, not carried over.
    while (slot < count && spawned < wanted) {
        if (!pool.is_alive(slot)) {
            emitter.spawn_particle(pool, pool.get_index(slot));
            // This is what makes the slot alive, so the next search passes over it.
            pool.set_life(slot, data_->lifetime);
            ++spawned;
        }
        ++slot;
    }
    // The slots before this one are all alive now, so the next emitter need not look at them
    // again.
    pool.set_spawn_cursor(slot);
    return spawned;
}

int ParticleSystem::process_particle_emitters(float dt) {
    if (!data_->pool) return 0;
    // Particles may have died anywhere since the last step, so the search starts from the front.
    // Emitters created earlier get the free slots first.
    data_->pool->set_spawn_cursor(0);
    int spawned = 0;
    for (ParticleEmitter* emitter : data_->emitters) spawned += spawn_particles_emitter(*emitter, dt);
    return spawned;
}

void ParticleSystem::process_particle_actions(float dt) {
    if (!data_->pool) return;
    // Actions run in the order they were created, each on the result of the one before.
    for (ParticleAction* action : data_->actions) action->update_particle_pool(*data_->pool, dt);
}

// Dead particles are counted down as well; their lives go below 0, which still reads as dead.
void ParticleSystem::update_particles_lifetime(float dt) {
    ParticlePool* pool = data_->pool.get();
    for (size_t i = 0; pool && i < pool->get_count(); ++i) pool->set_life(i, pool->get_life(i) - dt);
}

// Packs the living particles into the front of the vertex pool, so one run of vertices draws them
// all. With slots 0, 3 and 7 alive, vertices 0, 1 and 2 are written.
void ParticleSystem::vertex_pool_prepare_render() {
    ParticlePool* pool = data_->pool.get();
    VertexPool* points = pool ? pool->get_vertex_pool() : nullptr;
    if (!points) return;
    const float lifetime = data_->lifetime;
    int drawn = 0;
    for (size_t i = 0; i < pool->get_count(); ++i) {
        if (!pool->is_alive(i)) continue;
        const vec3 at = pool->get_position(i);
        // The alpha below is the share of life left: 0.5 s of a lifetime of 2 gives 0.25, so a
        // particle fades out as it ages.
        const float life = pool->get_life(i);
        // With no lifetime left to measure by, a particle that is still alive shows whole.
        const float alpha = lifetime != 0 ? 1 - (lifetime - life) / lifetime : 1;
        // The particle's size travels in the w of its position.
        points->set_vertex_position(size_t(drawn), at.x, at.y, at.z, pool->get_size(i));
        points->set_vertex_color(size_t(drawn), 1, 1, 1, alpha);
        ++drawn;
    }
    points->set_render_start_offset(0);
    // Vertices past this count still hold points from earlier frames and must stay out of the
    // draw.
    points->set_render_num_vertices(drawn);
}

void ParticleSystem::vertex_pool_render(Renderer* renderer) {
    ParticlePool* pool = data_->pool.get();
    if (VertexPool* points = pool ? pool->get_vertex_pool() : nullptr) points->render(renderer);
}

// The vertex pool is not a child of this node, so the state has to be handed to it here.
void ParticleSystem::set_opengl_2_3_rendering_states(bool gl2, Node* node) {
    ParticlePool* pool = data_->pool.get();
    if (VertexPool* points = pool ? pool->get_vertex_pool() : nullptr)
        points->set_opengl_2_3_rendering_states(gl2, node);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

// The pool and the lists go first, while the renderer is there to release them with.
bool ParticleSystem::_cleanup(Renderer* renderer) {
    terminate(renderer);
    return Object::_cleanup(renderer);
}

// Spawn, act, age, in that order: a new particle is moved and aged within its first step, so with
// a lifetime of 1 and a step of 0.1 it is first drawn with 0.9 left.
bool ParticleSystem::_update(float dt) {
    if (!data_->pool) return true;
    process_particle_emitters(dt);
    process_particle_actions(dt);
    update_particles_lifetime(dt);
    return true;
}

void ParticleSystem::_render(Renderer* renderer) {
    // The vertices are written anew on every draw, since the update changes the pool's arrays and
    // not the vertex pool.
    vertex_pool_prepare_render();
    if (get_num_alive_particles() > 0) vertex_pool_render(renderer);
}

} // namespace omrin
