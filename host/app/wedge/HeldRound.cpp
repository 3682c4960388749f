/*
 * Starts a set of variant records ahead of time, each waiting before it records, and keeps them by
 * variant number until they are handed over or dropped. Start fills the map, Release moves one
 * entry out to the caller, and the destructor ends and reaps whatever remains.
 */
#include "HeldRound.h"

#include "ChildProcess.h"

#include <csignal>

namespace edhost {

HeldRound::~HeldRound()
{
    // All are told at once, then waited for: they end side by side.
    for (auto& [number, held] : held_) {
        held.record.reset();
        kill(held.pid, SIGTERM);
    }
    for (const auto& [number, held] : held_)
        WaitForChild(held.pid);
}

void HeldRound::Start(const std::vector<std::size_t>& numbers)
{
    for (std::size_t number : numbers) {
        auto record = std::make_unique<VariantRecord>(plan_, dir_, plan_.variants[number], false);
        std::string error;
        const pid_t pid = record->Start(error, true);
        if (pid > 0)
            held_[number] = {std::move(record), pid};
    }
}

std::unique_ptr<VariantRecord> HeldRound::Release(std::size_t number, pid_t& pid)
{
    const auto it = held_.find(number);
    if (it == held_.end())
        return nullptr;
    std::unique_ptr<VariantRecord> record = std::move(it->second.record);
    pid = it->second.pid;
    // The entry goes before the record is let run, so the destructor can no longer signal or reap
    // this pid; that now falls to the caller.
    held_.erase(it);
    record->Release();
    return record;
}

} // namespace edhost
