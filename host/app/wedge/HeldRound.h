// HeldRound — a local wedge's first round, started before its axes are
// checked. Each record starts up, loads the module, opens its tool window,
// sets up the scenario and applies its settings while the wedge tries the
// axes on its own window, and then waits, before it presses Record, for its
// go: the start-up of the first round runs beside the check instead of
// after it.
//
// A check that passes releases each record as the pool takes it (Release).
// Dropping the round gives up every record it still holds: each sees the end
// of its input (and a SIGTERM, for one still starting up) and ends at once,
// having written nothing, and is waited for, its temporary log removed. So a
// bad axis or a stop leaves no file and no process behind. A record whose
// wedge dies sees the end of its input too, and ends.
#pragma once

#include "VariantWorker.h"
#include "WedgePlan.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace edhost {

class HeldRound {
public:
    HeldRound(const WedgePlan& plan, const std::string& dir) : plan_(plan), dir_(dir) {}
    ~HeldRound();
    HeldRound(const HeldRound&) = delete;
    HeldRound& operator=(const HeldRound&) = delete;

    // Starts the records of the variants `numbers`, each held. One that
    // cannot start held is left to the pool, which starts it as any other
    // and tells why it fails.
    void Start(const std::vector<std::size_t>& numbers);

    // The record of variant `number`, released, and its pid; nothing when
    // this round does not hold it.
    std::unique_ptr<VariantRecord> Release(std::size_t number, pid_t& pid);

private:
    struct Held {
        std::unique_ptr<VariantRecord> record;
        pid_t pid;
    };

    const WedgePlan& plan_;
    const std::string dir_;
    std::map<std::size_t, Held> held_;
};

} // namespace edhost
