/*
 * Refuses the host calls of an operation one at a time and audits what is left of the particle
 * pool and the scene. SweepRefusedCalls counts the calls in an undisturbed run, then repeats the
 * operation from a fresh set-up for each refusal. The check it is given can end in
 * CheckPoolAndStart, which matches scene objects against known owners and then proves that a
 * preview still starts. Both steps share the number of orphans, meaning scene objects that no
 * owner accounts for.
 */
#include "FaultFixture.h"

#include <set>
#include <string>

namespace {

bool IsMetaballFamily(int32_t family)
{
    return family == 0;
}

// What the host must say about the object of a pool particle.
void ExpectNodeOfFamily(const TGNodeParticle* p, std::size_t index)
{
    SCOPED_TRACE("particle " + std::to_string(index));
    // A failed ASSERT leaves only this helper, so the caller tests for liveness again before it
    // counts the node.
    ASSERT_TRUE(tsxhost::IsLive(p->Node)) << "the pool still holds a deleted object";
    if (const auto* ball = dynamic_cast<const TMetaballParticle*>(p)) {
        EXPECT_EQ(tsxhost::KindOf(p->Node), tsxhost::Kind::MetaballPrimitive);
        EXPECT_EQ(tsxhost::GroupOf(p->Node), ball->Group);
        EXPECT_EQ(ball->Group, MetaballGroup) << "a primitive of a group the engine no longer holds";
    } else {
        EXPECT_EQ(tsxhost::KindOf(p->Node), tsxhost::Kind::Polyhedron);
    }
}

void ExpectZeroOrLive(tsxHANDLE h, const char* what)
{
    EXPECT_TRUE(h == 0 || tsxhost::IsLive(h)) << what << " refers to a deleted object";
}

} // namespace

void FaultTest::SetUp()
{
    // Must come first: the lines below overwrite settings and dereference the three forces without
    // a null check.
    LoopTest::SetUp();
    testObjects_.clear();
    Settings.MaxCount = kPoolSize;
    Settings.LifeSpan = 2; // lives end within a short run, so deaths and rebirths happen
    Settings.Rate = 2.0f;
    Settings.Vortex = 0.05f;
    Settings.Spin = TVec3f{0.1f, 0.2f, 0.3f};
    Settings.SpinJitter = 0.5f;
    Settings.StartColor = TColorRGBA{200, 10, 10, 255};
    Settings.EndColor = TColorRGBA{10, 10, 200, 128};
    GravityForce->Strength = 0.5;
    MagnetForce->Strength = 0.2;
    TurbulenceForce->Strength = 0.1;
    TurbulenceForce->Radius = 1.0e6;
    MagnetForce->ShowProxy();
    TurbulenceForce->ShowProxy();
}

void FaultTest::StartAfresh()
{
    // Lets one test body run many rounds, where gtest itself would set up only once.
    TearDown();
    SetUp();
}

void FaultTest::UseCustomFamily()
{
    const tsxPOLYHEDRON source = tsxCreateCube(1, 0.2f, 0.3f, 0.4f);
    tsxSceneAddObject(source, 1);
    tsxhost::SetCurrentSelection(source);
    Hold(source);
    Settings.Family = FamilyCode(ParticleFamily::Custom);
    Settings.CustomSource = source;
}

// Returns the number of orphans. With one test cube, four live nodes and an emitter, six handles
// are held; a scene of seven objects gives 1.
std::size_t FaultTest::ExpectConsistent()
{
    std::set<tsxHANDLE> held(testObjects_.begin(), testObjects_.end());
    if (ParticleList != nullptr) {
        const TParticleBase* first = nullptr;
        for (std::size_t i = 0; i < ParticleList->size(); ++i) {
            const TParticleBase* p = (*ParticleList)[i];
            if (p == nullptr)
                continue;
            if (first == nullptr)
                first = p;
            EXPECT_EQ(p->Kind, first->Kind) << "particle " << i << " is of another family than the pool";
            const auto* node = dynamic_cast<const TGNodeParticle*>(p);
            if (node == nullptr) {
                ADD_FAILURE() << "particle " << i << " has no node";
                continue;
            }
            EXPECT_EQ(dynamic_cast<const TMetaballParticle*>(p) != nullptr, IsMetaballFamily(p->Kind))
                << "particle " << i << " is of the wrong class for its family";
            // A particle without an object is tolerated here; only ExpectStartWorks insists on a
            // node.
            if (node->Node == 0)
                continue;
            ExpectNodeOfFamily(node, i);
            if (tsxhost::IsLive(node->Node)) {
                // The insert also fails if the node is one of the test's own objects.
                EXPECT_TRUE(held.insert(node->Node).second) << "particle " << i << " shares its node";
            }
        }
    }
    ExpectZeroOrLive(Emitter, "the emitter");
    ExpectZeroOrLive(MetaballGroup, "the metaball group");
    for (const TForceBase* force : {static_cast<TForceBase*>(MagnetForce), static_cast<TForceBase*>(TurbulenceForce)})
        if (force != nullptr)
            ExpectZeroOrLive(force->Proxy, "a force proxy");
    for (tsxHANDLE h : {Emitter, MetaballGroup, MagnetForce ? MagnetForce->Proxy : 0u,
                        TurbulenceForce ? TurbulenceForce->Proxy : 0u})
        if (h != 0 && tsxhost::IsLive(h))
            held.insert(h);
    const std::size_t objects = tsxhost::ObjectCount();
    EXPECT_GE(objects, held.size());
    // The sizes are unsigned, so with five objects and six held a plain subtraction would wrap;
    // the expectation above reports that case and 0 is returned.
    return objects > held.size() ? objects - held.size() : 0;
}

void FaultTest::ExpectStartWorks(std::size_t orphans)
{
    tsxhost::FailAtCall(0);
    LoopDriver::BetweenFrames = nullptr; // the user only presses Start
    // Lives far longer than the three frames run below, so that no particle should be dead when
    // the loop checks Alive.
    Settings.LifeSpan = 1000;
    Settings.Rate = static_cast<float>(Settings.MaxCount);
    ResetPool();
    const std::size_t keys = tsxhost::KeyCount(); // freeing the old pool took its keys along
    RunPreview(3);
    ASSERT_NE(ParticleList, nullptr);
    ASSERT_EQ(ParticleList->size(), static_cast<std::size_t>(Settings.MaxCount));
    for (std::size_t i = 0; i < ParticleList->size(); ++i) {
        const auto* p = dynamic_cast<const TGNodeParticle*>((*ParticleList)[i]);
        ASSERT_NE(p, nullptr) << "particle " << i;
        EXPECT_EQ(p->Kind, Settings.Family) << "particle " << i;
        EXPECT_TRUE(p->Alive) << "particle " << i;
        ASSERT_NE(p->Node, 0u) << "particle " << i << " got no object";
        EXPECT_TRUE(tsxhost::IsVisible(p->Node)) << "particle " << i << " flies hidden";
    }
    // Orphans from before are allowed to stay, but Start may neither add to them nor remove any.
    EXPECT_EQ(ExpectConsistent(), orphans) << "Start left objects behind or lost some";
    EXPECT_EQ(tsxhost::KeyCount(), keys) << "the preview wrote keys";
}

std::size_t FaultTest::CheckPoolAndStart()
{
    // Audit first, because ExpectStartWorks resets the pool under inspection.
    const std::size_t orphans = ExpectConsistent();
    ExpectStartWorks(orphans);
    return orphans;
}

std::uint64_t FaultTest::CallsOf(const std::function<void()>& operation)
{
    const std::uint64_t before = tsxhost::CallCount();
    operation();
    return tsxhost::CallCount() - before;
}

std::uint64_t FaultTest::SweepRefusedCalls(const std::function<void()>& prepare,
                                           const std::function<void()>& operation,
                                           const std::function<std::size_t()>& check)
{
    StartAfresh();
    prepare();
    // This run has no refusal and only sets the range: 12 calls mean 12 further rounds. Prepare
    // must therefore recreate the same state each time.
    const std::uint64_t calls = CallsOf(operation);
    EXPECT_GT(calls, 0u) << "the operation makes no host call";
    for (std::uint64_t refused = 1; refused <= calls; ++refused) {
        SCOPED_TRACE("refused call " + std::to_string(refused) + " of " + std::to_string(calls));
        StartAfresh();
        prepare();
        tsxhost::FailAtCall(refused);
        EXPECT_NO_THROW(operation());
        // Disarmed before the check, whose own host calls must not be refused if the operation
        // ended early.
        tsxhost::FailAtCall(0);
        EXPECT_LE(check(), 1u) << "a single refused call orphaned more than one object";
        // HasFailure covers the whole test, so a failure in the counting run also ends the sweep
        // after its first round.
        if (HasFailure())
            break;
    }
    return calls;
}
