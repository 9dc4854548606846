// 1,000 boxes dropped in stacks onto a floor and stepped for 600 substeps, through the engine's
// world and through a bare Bullet world built the same way. The engine's time is printed as a
// multiple of Bullet's at the end; its overhead is the pair filter, the ghost pair callback and the
// per-body bookkeeping.

#include "RatioReporter.h"

#include "hxphysics/BulletMemory.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// 50 columns of 20 boxes make the 1,000 bodies. EngineWorld and BareWorld both loop over this
// product, so a change here alters the two scenes alike.
constexpr int kColumns = 50;
constexpr int kRows = 20;
constexpr int kSteps = 300; // two substeps of 1/120 s each
constexpr float kFrame = 1.0f / 60.0f;

// Fills a row from left to right before starting the next: box 0 is at (-37, 0.6), box 49 at
// (36.5, 0.6) and box 50 at (-37, 1.7). Unit boxes thus start 0.5 apart sideways and 0.1 apart in
// height, the lowest row 0.1 above the floor's top at y = 0.
btVector3 BoxPosition(int i)
{
    return btVector3(float(i % kColumns) * 1.5f - 37.0f, float(i / kColumns) * 1.1f + 0.6f, 0.0f);
}

void EngineWorld(benchmark::State& state)
{
    for (auto _ : state) {
        // A new scene is built for every iteration, with the clock stopped, because a world
        // stepped once already holds settled stacks and would give a different load.
        state.PauseTiming();
        auto world = std::make_unique<hxPhysics::PhysicsWorld>(nullptr, nullptr);
        world->SetRunning(1);
        std::vector<std::unique_ptr<hxPhysics::PhysicsObject>> bodies;
        // These are full edge lengths, twice the half extents BareWorld passes to btBoxShape. A
        // change to one floor must be made to the other at that scale.
        bodies.push_back(std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(Vector3(100, 1, 10)),
                                                                    0.0f, hxPhysics::kKindStatic, true));
        Matrix44 m = Matrix44::Identity();
        m.SetTranslation(Vector3(0, -0.5f, 0));
        bodies.back()->SetTransform(m);
        for (int i = 0; i < kColumns * kRows; ++i) {
            bodies.push_back(std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(Vector3(1, 1, 1)),
                                                                        1.0f, hxPhysics::kKindDynamic, true));
            const btVector3 p = BoxPosition(i);
            m.SetTranslation(Vector3(p.x(), p.y(), p.z()));
            bodies.back()->SetTransform(m);
        }
        // Bodies join after their transforms are set, so they enter the world in place. The values
        // 1 and 0xFFFF match those given to addRigidBody in BareWorld::Add.
        for (auto& body : bodies)
            body->AddToWorld(world.get(), 0, 1, 0xFFFF, 0);
        state.ResumeTiming();

        for (int step = 0; step < kSteps; ++step)
            world->Step(kFrame);

        state.PauseTiming();
        // The bodies were added to the world by raw pointer, so they go while it still exists.
        bodies.clear();
        world.reset();
        state.ResumeTiming();
    }
}

// The same scene on Bullet alone: same configuration, shapes, masses, filter values and plane.
struct BareWorld {
    BareWorld()
    {
        btDefaultCollisionConstructionInfo info;
        // Pool sizes bear on the timing: once a pool is full, Bullet falls back on heap
        // allocation.
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          configuration.get());
        world->setGravity(btVector3(0, -10, 0));
        floorShape = std::make_unique<btBoxShape>(btVector3(50, 0.5f, 5));
        boxShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        Add(floorShape.get(), 0.0f, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kColumns * kRows; ++i)
            Add(boxShape.get(), 1.0f, BoxPosition(i));
    }

    // Members are destroyed in reverse order, bodies before the world. Without this loop the
    // world's destructor would walk pointers to freed bodies.
    ~BareWorld()
    {
        for (auto& body : bodies)
            world->removeRigidBody(body.get());
    }

    void Add(btCollisionShape* shape, float mass, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        // Bullet treats mass 0 as static, so the floor keeps zero inertia.
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btTransform transform(btQuaternion::getIdentity(), position);
        // The body keeps a raw pointer to its motion state. Holding the states by unique_ptr keeps
        // that address fixed while the vector grows.
        states.push_back(std::make_unique<btDefaultMotionState>(transform));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        btRigidBody* body = bodies.back().get();
        btVector3 centre;
        btScalar radius;
        shape->getBoundingSphere(centre, radius);
        // For a unit box the radius is about 0.866 and the swept sphere about 0.173. Continuous
        // collision starts when a body moves further than the radius in one substep, roughly 104
        // units per second at 1/120 s.
        body->setCcdMotionThreshold(radius);
        body->setCcdSweptSphereRadius(0.2f * radius);
        world->addRigidBody(body, 1, 0xFFFF);
        // A zero z factor stops forces and impulses from moving a body out of the plane z = 0,
        // where BoxPosition puts the boxes.
        body->setLinearFactor(btVector3(1, 1, 0));
    }

    // Order matters: the world points to the four parts above it and must be destroyed before
    // them, as the bodies must before their states and shapes.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btBoxShape> floorShape, boxShape;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void RawBullet(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BareWorld>();
        state.ResumeTiming();

        // A frame of 1/60 s splits into two fixed substeps; 60 is merely the cap on substeps per
        // call.
        for (int step = 0; step < kSteps; ++step)
            scene->world->stepSimulation(kFrame, 60, 1.0f / 120.0f);

        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(RawBullet)->Name("Boxes1000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(EngineWorld)->Name("Boxes1000/engine_world")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
