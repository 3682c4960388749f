// What the fault-injection tests share: a fresh engine with the forces built
// and the simulated clock (the loop tests' fixture), a check that the engine
// and the host still agree about every object the engine holds, the Start
// that must work after any failure, and the sweep that refuses each host call
// of an operation in turn.
#pragma once

#include "LoopTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FaultTest : public LoopTest {
protected:
    static constexpr int32_t kPoolSize = 6;

    // A run with something to do for every force: the magnet and the
    // turbulence act on the whole cloud, gravity pulls, the vortex turns,
    // spins are jittered.
    void SetUp() override;

    // Back to the state SetUp leaves, for the next refused call of a sweep.
    void StartAfresh();

    // Objects the test made itself; they count as held, not as orphans.
    void Hold(tsxHANDLE object) { testObjects_.push_back(object); }

    // Family 5 with a custom source: one cube, selected.
    void UseCustomFamily();

    // Checks the pool and the engine's own objects against the host: every
    // particle of one family, its node 0 or a live object of that family
    // that no other particle holds; the emitter, the metaball group and the
    // proxies 0 or live. Returns the live objects nobody holds any more.
    std::size_t ExpectConsistent();

    // Start after a failure: ResetPool and a preview of a few frames with
    // births enough for the whole pool. Every particle then flies, shown,
    // and the host holds nothing but the pool, the engine's objects, what
    // the test made and the `orphans` the failure left; no key is written.
    void ExpectStartWorks(std::size_t orphans);

    // The default check after a refused call: consistent, then Start works.
    // Returns the orphans.
    std::size_t CheckPoolAndStart();

    // Runs `prepare` and `operation` once to count the operation's host
    // calls, then once more for every one of them with that call refused
    // (starting afresh each time), and lets `check` judge each outcome; it
    // returns the orphans it found, of which a single refused call may leave
    // one at most. Stops at the first refused call whose run failed a check,
    // so that one fault is reported once. Returns the number of calls swept.
    std::uint64_t SweepRefusedCalls(const std::function<void()>& prepare, const std::function<void()>& operation,
                                    const std::function<std::size_t()>& check);

    static std::uint64_t CallsOf(const std::function<void()>& operation);

private:
    std::vector<tsxHANDLE> testObjects_;
};
