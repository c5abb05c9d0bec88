#pragma once
// Transport endpoints for tests: one session, one transport state and one slot
// table per endpoint, every endpoint driven on its own thread.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/network/network.h"
#include "platform/net/session.h"
#include "platform/platform.h"
#include "tests/support/waitfor.h"

namespace test {

enum class NetKind { Loopback, Tcp };

struct Endpoint {
    NetStateRecord state;
    std::array<NetPlayer, kNetSlots> players{};
    std::unique_ptr<platform::net::Session> session;
};

class Mesh {
public:
    // Opens a session of `count` players (host first) on 127.0.0.1 or the loopback hub
    // and gives every endpoint the same slot table, slot i being the i-th to join. The
    // hub's waits take their time from `hubClock` when one is given.
    Mesh(NetKind kind, int count, platform::Clock* hubClock = nullptr)
        : tickMicros_(kind == NetKind::Tcp ? 5000 : 1000),
          provider_(kind == NetKind::Tcp ? platform::net::CreateTcpProvider()
                                         : platform::net::CreateLoopbackProvider(hubClock))
    {
        for (int i = 0; i < count; ++i)
            endpoints_.push_back(std::make_unique<Endpoint>());
        platform::net::CreateParams p;
        p.sessionName = "TEST";
        p.player = {"p0", "HUMAN"};
        if (provider_->Create(p, endpoints_[0]->session) != platform::net::Result::Ok)
            return;
        const std::string address = endpoints_[0]->session->Info().address;
        for (int i = 1; i < count; ++i) {
            auto joining = std::async(std::launch::async, [&] {
                return provider_->Join(address, {"p" + std::to_string(i), "ALIEN"}, 60000, endpoints_[i]->session);
            });
            while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
                PumpAll();
            if (joining.get() != platform::net::Result::Ok)
                return;
        }
        const bool settled = test::WaitFor([&] {
            for (auto& e : endpoints_)
                if (e->session->Players().size() != static_cast<size_t>(count))
                    return false;
            return true;
        });
        if (!settled)
            return;
        auto list = endpoints_[0]->session->Players();
        for (auto& e : endpoints_) {
            for (size_t s = 0; s < list.size(); ++s) {
                e->players[s].present = 1;
                e->players[s].id = list[s].id;
                std::snprintf(e->players[s].name.data(), e->players[s].name.size(), "%s",
                              list[s].name.shortName.c_str());
            }
            Net_BindState(&e->state);
            Net_Init();
            Net_SetSession(e->session.get(), e->session->LocalId());
            Net_SetPlayers(e->players.data());
            Net_AllocBuffer(kNetBufferSize);
            Net_SetServer(e.get() == endpoints_[0].get());
            Net_SetServerSlot(0);
            e->state.timeoutBox = CountBox;
            // The virtual clock runs 55 times ahead of the threads: a busy machine
            // would look stalled. The tests of that drop turn it on again.
            e->state.stallLimitTicks = 0;
            e->state.escapeHeld = GiveUpHeld;
            Net_BindState(nullptr);
        }
        ok_ = true;
    }

    bool Ok() const { return ok_; }
    Endpoint& operator[](size_t i) { return *endpoints_[i]; }
    size_t Size() const { return endpoints_.size(); }

    void PumpAll()
    {
        for (auto& e : endpoints_)
            if (e->session)
                e->session->Players();
    }

    // Runs each job on its own thread with its endpoint's state bound while the
    // virtual clock moves one tick per millisecond (5 ms over TCP). Past `limitMillis` Esc is held
    // for every box and the ticks come a millisecond apart, so that the jobs end soon;
    // returns false then.
    bool Run(platform::VirtualClock& clock, std::vector<std::pair<size_t, std::function<void()>>> jobs,
             int limitMillis = 20000, int tickMicros = 0)
    {
        const int64_t tick = tickMicros > 0 ? tickMicros : tickMicros_;
        giveUp = false;
        std::atomic<size_t> done{0};
        std::vector<std::thread> threads;
        for (auto& [who, job] : jobs)
            threads.emplace_back([this, &done, who = who, job = job] {
                Net_BindState(&endpoints_[who]->state);
                job();
                Net_BindState(nullptr);
                ++done;
            });
        bool inTime = true;
        for (int64_t us = 0; done.load() < jobs.size(); us += tick) {
            if (us >= int64_t{limitMillis} * 1000 && !giveUp) {
                inTime = false;
                giveUp = true;
            }
            clock.Advance(55'000);
            // Past the limit the time-outs come quickly: the run has failed already.
            std::this_thread::sleep_for(std::chrono::microseconds(giveUp ? std::min<int64_t>(tick, 1000) : tick));
        }
        for (auto& t : threads)
            t.join();
        return inTime;
    }

    // Runs each job on its own thread attached to the clock, which the hub's waits take
    // their time from (a mesh made with it): the clock moves `stepMicros` at a time once
    // every job waits, so that a busy machine makes the run slower, never one endpoint
    // later than another. Past `limitMicros` of the clock Esc is held for every box, so
    // that the jobs end; returns false then. A job that stands the whole machine still
    // detaches, advances the clock and attaches again.
    bool RunLocked(platform::VirtualClock& clock, std::vector<std::pair<size_t, std::function<void()>>> jobs,
                   uint64_t limitMicros, uint64_t stepMicros = 2000)
    {
        giveUp = false;
        std::atomic<size_t> attached{0}, done{0};
        std::vector<std::thread> threads;
        for (auto& [who, job] : jobs)
            threads.emplace_back([this, &clock, &attached, &done, who = who, job = job] {
                Net_BindState(&endpoints_[who]->state);
                clock.Attach();
                ++attached;
                job();
                // Counted done while still attached: with no thread attached the clock
                // would run on unheld.
                ++done;
                clock.Detach();
                Net_BindState(nullptr);
            });
        bool inTime = test::WaitFor([&] { return attached.load() == jobs.size(); });
        const uint64_t giveUpAt = clock.NowMicros() + limitMicros;
        while (done.load() < jobs.size()) {
            if (clock.NowMicros() > giveUpAt && !giveUp) {
                inTime = false;
                giveUp = true;
            }
            clock.Advance(stepMicros);
        }
        for (auto& t : threads)
            t.join();
        giveUp = false;
        return inTime;
    }

    static inline std::atomic<bool> giveUp{false};
    static inline std::atomic<int> boxes{0};
    static void CountBox(const char* const*) { ++boxes; }
    static int32_t GiveUpHeld() { return giveUp.load() ? 1 : 0; }

private:
    int tickMicros_;
    std::unique_ptr<platform::net::Provider> provider_;
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    bool ok_ = false;
};

}  // namespace test
