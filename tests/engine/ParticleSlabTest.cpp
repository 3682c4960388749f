#include "EngineFixture.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "ParticleSlab.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class ParticleSlabTest : public EngineTest {};

// Particles freed here and there while others live and new ones are made:
// no block is handed out twice, and no particle's fields are touched by the
// free list.
TEST_F(ParticleSlabTest, ChurnLeavesEveryLiveParticleIntact)
{
    std::vector<std::unique_ptr<TParticleBase>> live;
    int next = 0;
    auto make = [&](bool metaball) {
        std::unique_ptr<TParticleBase> p;
        if (metaball)
            p = std::make_unique<TMetaballParticle>();
        else
            p = std::make_unique<TPolyParticle>();
        p->Age = next++;
        p->Velocity = TVec3f{float(p->Age), -1.0f, 2.0f};
        live.push_back(std::move(p));
    };
    const std::size_t liveBefore = ParticleSlab::LiveCount();
    for (int i = 0; i < 700; ++i)
        make(i % 5 == 0);
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = round; i < live.size(); i += 3)
            live[i].reset();
        std::erase(live, nullptr);
        for (int i = 0; i < 400; ++i)
            make(i % 2 == 0);
    }

    std::vector<std::uintptr_t> addresses;
    for (const auto& p : live) {
        addresses.push_back(reinterpret_cast<std::uintptr_t>(p.get()));
        EXPECT_EQ(p->Velocity.x, float(p->Age));
        EXPECT_EQ(p->Velocity.y, -1.0f);
        EXPECT_EQ(p->Velocity.z, 2.0f);
    }
    std::sort(addresses.begin(), addresses.end());
    for (std::size_t i = 1; i < addresses.size(); ++i)
        ASSERT_GE(addresses[i] - addresses[i - 1], sizeof(TPolyParticle)) << "two particles overlap";
    if (ParticleSlab::Enabled()) {
        EXPECT_EQ(ParticleSlab::LiveCount(), liveBefore + live.size());
        live.clear();
        EXPECT_EQ(ParticleSlab::LiveCount(), liveBefore);
    }
}

// The property the frames rely on: a fresh pool lies in creation order, one
// block after another, also when it replaces a pool that was churned.
TEST_F(ParticleSlabTest, EveryPoolLiesInCreationOrder)
{
    if (!ParticleSlab::Enabled())
        GTEST_SKIP() << "particles come from the ordinary heap in this build";
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    Settings.Size = 0.2f;
    for (int count : {600, 300, 900}) {
        Settings.MaxCount = count;
        ResetPool();
        ASSERT_EQ(ParticleList->size(), std::size_t(count));
        int outOfStep = 0;
        for (std::size_t i = 1; i < ParticleList->size(); ++i) {
            const auto here = reinterpret_cast<std::uintptr_t>((*ParticleList)[i]);
            const auto before = reinterpret_cast<std::uintptr_t>((*ParticleList)[i - 1]);
            if (here != before + ParticleSlab::kBlockBytes)
                ++outOfStep;
        }
        // Only where one slab ends and the next begins.
        EXPECT_LE(outOfStep, count / int(ParticleSlab::kBlocksPerSlab)) << count << " particles";
        delete (*ParticleList)[count / 2];
        (*ParticleList)[count / 2] = nullptr;
    }
}

} // namespace
