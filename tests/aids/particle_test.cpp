/*
 * Checks the particle system first by its numbers, then by its pixels. The numeric tests drive it
 * through update, or through the separate emitter and action passes when ageing must stay out of
 * the way, and read the results from the particle pool. The drawing tests render one particle
 * whose path and alpha can be worked out by hand, then count GL objects to see that releasing the
 * system frees them. Steps and rates are chosen so that rate times step gives a known number of
 * spawns.
 */
#include "aids/points_drawing.h"
#include "scene/geometry_drawing.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/aids/particle_system.h>
#include <omrin/core/math.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include <vector>

namespace omrin::test {
namespace {

using ParticleTest = LibraryTest;

/// A system of `count` particles, released at the end of the test.
struct System {
    // Takes the reference that the destructor gives back. A count of 0 is allowed and is used
    // where only emitters and actions matter.
    explicit System(size_t count) {
        system->add_ref();
        system->initialize(count);
    }
    // Releases without a renderer, which suits systems that are never drawn. A copy of this struct
    // would share the pointer and release it twice, so it must not be copied.
    ~System() { system->release(); }
    ParticleSystem* operator->() const { return system; }

    // Set before the constructor's body runs, so add_ref and initialize have an object to work on.
    ParticleSystem* system = new ParticleSystem;
};

TEST_F(ParticleTest, EmittersCarryTheFractionsOfTheirRateAndShareThePool) {
    ParticleEmitter emitter;
    emitter.set_particle_rate(15);
    std::vector<int> counts;
    // 15 a second over 0.1 s is 1.5 a step. The first step gives 1 and keeps 0.5, the next has 0.5
    // + 1.5 = 2 and keeps nothing, so the counts alternate.
    for (int i = 0; i < 6; ++i) counts.push_back(emitter.get_num_particles_to_spawn(0.1f));
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 1, 2, 1, 2));

    System ten(10);
    // 80 a second over 0.1 s asks for 8 from each emitter, 16 in all, against a pool of 10.
    for (int i = 0; i < 2; ++i) ten->create_emitter()->set_particle_rate(80);
    EXPECT_EQ(ten->process_particle_emitters(0.1f), 10) << "the first takes 8, the second the 2 left";
    EXPECT_EQ(ten->get_num_alive_particles(), 10u);
    // The emitter pass does not age particles, so the ten are still alive and leave no free slot.
    EXPECT_EQ(ten->process_particle_emitters(0.1f), 0) << "none is dead";
}

TEST_F(ParticleTest, AParticleLivesForTheLifetimeFromTheUpdateThatSpawnsIt) {
    // Steps that floats hold exactly, so that the life reaches 0 on the step it should.
    System one(1);
    // The life of 0.5 is four steps of 0.125, and a rate of 8 gives exactly one spawn a step.
    one->set_particle_lifetime(0.5f);
    one->create_emitter()->set_particle_rate(8);
    ParticlePool& pool = *one->get_particle_pool();
    one->update(0.125f);
    EXPECT_FLOAT_EQ(pool.get_life(0), 0.375f) << "ageing follows the spawn";
    // Takes the life from 0.375 to 0.25 and then 0.125. The emitter is due a particle each time
    // but finds the single slot taken.
    for (int i = 0; i < 2; ++i) one->update(0.125f);
    EXPECT_EQ(one->get_num_alive_particles(), 1u);
    // The life reaches 0 here. Emission came earlier in the same update, so the freed slot stays
    // empty until the next one.
    one->update(0.125f);
    EXPECT_EQ(one->get_num_alive_particles(), 0u);
    one->update(0.125f);
    EXPECT_EQ(one->get_num_alive_particles(), 1u) << "the dead slot is spawned again";
}

TEST_F(ParticleTest, ASeededEmitterSpawnsInItsBoxAroundItselfTheSameWayEachTime) {
    auto spawn = [] {
        // Seeding inside the closure restarts the random sequence on each call; without it the
        // second run would continue from where the first stopped and give other places.
        Math::srnd(7);
        System many(50);
        ParticleEmitter* emitter = many->create_emitter();
        emitter->set_position(10, 20, 30);
        emitter->set_spawn_positions(vec3(-1, 0, 2), vec3(1, 0.5f, 3));
        // 500 a second over 0.1 s fills the pool of 50 in one pass.
        emitter->set_particle_rate(500);
        EXPECT_EQ(many->process_particle_emitters(0.1f), 50);
        std::vector<vec3> places;
        // The positions are copied out because the pool goes with the system when the closure
        // returns.
        for (size_t i = 0; i < 50; ++i) places.push_back(many->get_particle_pool()->get_position(i));
        return places;
    };
    const std::vector<vec3> places = spawn();
    for (const vec3& at : places) {
        // The box is added to the emitter's position: x 10 - 1 to 10 + 1, y 20 + 0 to 20 + 0.5, z
        // 30 + 2 to 30 + 3. The low edge is included and the high edge is not.
        EXPECT_TRUE(at.x >= 9 && at.x < 11 && at.y >= 20 && at.y < 20.5f && at.z >= 32 && at.z < 33)
            << at.x << ", " << at.y << ", " << at.z;
    }
    // Rules out an emitter that repeats one place, which the range and repeat checks would both
    // accept.
    EXPECT_NE(places[0], places[1]);
    EXPECT_EQ(spawn(), places);
}

TEST_F(ParticleTest, GravityMovesByTheNewVelocityAndSizesRunFromDeathToBirth) {
    System one(1);
    ParticleEmitter* emitter = one->create_emitter();
    emitter->set_particle_rate(10);
    // An empty spawn box and no speed put the particle at rest at the origin, so any movement
    // comes from the action.
    emitter->set_spawn_positions(vec3(), vec3());
    emitter->set_particle_speed(0);
    emitter->set_particle_speed_variance(0);
    // Left at its default type and strength; the last check of the test confirms the strength.
    ParticleAction* gravity = one->create_action();
    ParticleAction* sizes = one->create_action();
    sizes->set_action_type(PARTICLE_ACTION_SIZE);
    // Sizes are added from death to birth: 1 belongs to a life of 0 and 5 to a full life.
    sizes->add_size(1);
    sizes->add_size(5);
    ParticlePool& pool = *one->get_particle_pool();

    // The two passes are called directly and not through update, so the particle does not age and
    // its life changes only where the test sets it.
    one->process_particle_emitters(0.1f);
    one->process_particle_actions(0.1f);
    // The velocity becomes -9.81 * 0.1 first and then moves the particle for 0.1 s, giving
    // -0.0981. Moving by the old velocity would leave it at 0.
    EXPECT_NEAR(pool.get_position(0).y, -9.81f * 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(pool.get_size(0), 5) << "a new particle takes the last size";
    pool.set_life(0, 0.5f);
    one->process_particle_actions(0.1f);
    // Half of a lifetime of 1 lies midway between the sizes: 1 + 0.5 * (5 - 1) = 3.
    EXPECT_FLOAT_EQ(pool.get_size(0), 3);
    pool.set_life(0, 0.001f);
    one->process_particle_actions(0.1f);
    EXPECT_NEAR(pool.get_size(0), 1, 0.01f);

    // Lifetimes that leave nothing to measure by, or a life longer than the lifetime.
    for (float lifetime : {0.0f, 0.1f}) {
        one->set_particle_lifetime(lifetime);
        pool.set_life(0, 0.5f);
        one->process_particle_actions(0.1f);
        EXPECT_FLOAT_EQ(pool.get_size(0), 100) << lifetime;
    }
    // Actions run in the order they were created, so this one overwrites the 100 that the first
    // size action still writes. One size needs no age, so the unusable lifetime does not matter to
    // it.
    ParticleAction* one_size = one->create_action();
    one_size->set_action_type(PARTICLE_ACTION_SIZE);
    one_size->add_size(7);
    one->process_particle_actions(0.1f);
    EXPECT_FLOAT_EQ(pool.get_size(0), 7) << "a single size fits every age";
    EXPECT_THAT(gravity->get_gravity(), IsNear(vec3(0, -9.81f, 0)));
}

TEST_F(ParticleTest, EmittersAndActionsAreFoundAndKilledByTheirIds) {
    System none(0);
    ParticleEmitter* first = none->create_emitter();
    ParticleEmitter* second = none->create_emitter();
    ParticleAction* action = none->create_action();
    EXPECT_EQ(none->get_emitter_by_index(1), second);
    EXPECT_EQ(none->get_emitter_by_index(2), nullptr);
    EXPECT_EQ(none->get_emitter_by_index(-1), nullptr);
    EXPECT_EQ(none->get_emitter(first->get_id()), first);
    EXPECT_EQ(none->get_action(action->get_id()), action);
    // An emitter's id must not find an action, and below an action's id must not kill an emitter.
    EXPECT_EQ(none->get_action(first->get_id()), nullptr);

    EXPECT_FALSE(none->kill_emitter(nullptr, action->get_id()));
    EXPECT_TRUE(none->kill_emitter(nullptr, first->get_id()));
    EXPECT_EQ(none->get_num_emitters(), 1u);
    // Killing closes the gap, so later indexes move down by one while ids stay valid. The pointer
    // to the killed emitter must not be used again.
    EXPECT_EQ(none->get_emitter_by_index(0), second);
    EXPECT_TRUE(none->kill_action(nullptr, action->get_id()));
    EXPECT_EQ(none->get_num_actions(), 0u);

    // A host that takes a reference of its own and gives it back leaves the emitter with the system.
    second->add_ref();
    // If the system held no reference of its own, this would destroy the emitter, and the next
    // line would read freed memory. The 50 read there is the default rate.
    second->release();
    EXPECT_EQ(none->get_emitter_by_index(0)->get_particle_rate(), 50);
}

TEST_F(ParticleTest, ASystemNeverInitializedUpdatesAndDrawsNothing) {
    auto* bare = new ParticleSystem;
    bare->add_ref();
    // An emitter and a size action are added so that the passes have something to run and still
    // find no pool.
    bare->create_emitter();
    bare->create_action()->set_action_type(PARTICLE_ACTION_SIZE);
    EXPECT_TRUE(bare->update(0.1f));
    EXPECT_EQ(bare->process_particle_emitters(0.1f), 0);
    bare->update_particles_lifetime(0.1f);
    bare->vertex_pool_prepare_render();
    bare->render(nullptr);
    bare->set_opengl_2_3_rendering_states(true, bare);
    EXPECT_EQ(bare->get_particle_pool(), nullptr);
    EXPECT_EQ(bare->get_num_alive_particles(), 0u);

    // Must succeed with no pool to free, and must leave the system able to be initialized
    // afterwards.
    EXPECT_TRUE(bare->terminate(nullptr));
    EXPECT_TRUE(bare->initialize(4));
    EXPECT_EQ(bare->get_particle_pool()->get_count(), 4u) << "a pool can be made after terminate";
    bare->release();
}

// Draws with alpha blending over the cleared window, so that a particle's remaining life can be
// read as brightness.
class ParticleDrawing : public ColourDrawing {
protected:
    ParticleDrawing() {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Runs before the base destructors, while the context is still there, and keeps blending from
    // leaking into later tests.
    ~ParticleDrawing() override { glDisable(GL_BLEND); }

    /// One particle spawned at (-0.8, 0.1) at rest and pushed to the right; nothing is held on it.
    static ParticleSystem* pushed_particle() {
        auto* system = new ParticleSystem;
        system->initialize(1);
        ParticleEmitter* emitter = system->create_emitter();
        emitter->set_particle_rate(10);
        emitter->set_position(-0.8f, 0.1f, 0);
        emitter->set_spawn_positions(vec3(), vec3());
        emitter->set_particle_speed(0);
        emitter->set_particle_speed_variance(0);
        // A push of 20 over steps of 0.1 s gives speeds of 2 and then 4, so x goes from -0.8 to
        // -0.6 and then to -0.2, while y stays at 0.1.
        system->create_action()->set_gravity(20, 0, 0);
        ParticleAction* size = system->create_action();
        size->set_action_type(PARTICLE_ACTION_SIZE);
        size->add_size(2);
        return system;
    }
};

TEST_F(ParticleDrawing, AParticleIsSpawnedMovesAndFadesOut) {
    ParticleSystem* system = pushed_particle();
    system->add_ref();
    EXPECT_EQ(draw(system).count_other_than(black), 0) << "none is alive before the first update";

    system->update(0.1f);
    Frame frame = draw(system);
    // White at alpha 0.9 over black is 0.9 * 255, about 230; after the second step 0.8 gives 204.
    EXPECT_THAT(at(frame, -0.6f, 0.1f), IsAbout({230, 230, 230}, 3)) << "at 9 tenths of its life";
    EXPECT_EQ(frame.bounds().width(), 6) << "the size 2 is the point's w";
    EXPECT_EQ(frame.bounds().height(), 6);

    system->update(0.1f);
    frame = draw(system);
    EXPECT_EQ(at(frame, -0.6f, 0.1f), black);
    EXPECT_THAT(at(frame, -0.2f, 0.1f), IsAbout({204, 204, 204}, 3));
    EXPECT_EQ(system->get_particle_pool()->get_vertex_pool()->get_vertex_color(0).w,
              system->get_particle_pool()->get_life(0))
        << "the alpha is the life over a lifetime of 1";

    // Ageing by 1 exceeds the 0.8 that is left, so the particle dies without being moved.
    system->update_particles_lifetime(1);
    EXPECT_EQ(draw(system).count_other_than(black), 0) << "a dead particle is not drawn";
    // The renderer is passed so that the GL objects made by drawing can be freed.
    system->release(renderer);
}

TEST_F(ParticleDrawing, ASystemGoesWithItsPointsWhetherDrawnOrNot) {
    const int before = live_gl_objects();
    ParticleSystem* undrawn = pushed_particle();
    undrawn->add_ref();
    // Leaves a live particle that has never been rendered, so the release must cope with a system
    // that has no drawing behind it.
    undrawn->update(0.1f);
    undrawn->release(renderer);
    EXPECT_EQ(live_gl_objects(), before);

    expect_gone_each_way(
        renderer,
        [] {
            ParticleSystem* system = pushed_particle();
            // Without this step nothing would be alive, and the helper's check that the drawing is
            // not all black would fail. No reference is added, because the helper's holder takes
            // its own.
            system->update(0.1f);
            return system;
        },
        [this](Node* aid) { return draw(aid); });
}

} // namespace
} // namespace omrin::test
