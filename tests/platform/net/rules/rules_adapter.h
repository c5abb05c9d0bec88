/*
 * Wraps one Membership in the interface that the simulated network's Net template is instantiated
 * with. Events go in through calls that carry the caller's own time, so no clock is read here.
 * What the rules decide comes out only through Take, which turns their actions into the
 * simulation's acts. The remaining methods read the state of the same Membership, the only state
 * held.
 */
#pragma once
// The rules of who is in, as the simulated network (rules_sim.h) drives them.

#include <vector>

#include "platform/net/membership.h"
#include "tests/platform/net/rules/rules_sim.h"

namespace rules_sim {

using platform::net::Loss;
using platform::net::Membership;
using platform::net::RulesAction;

class Rules {
public:
    static constexpr bool kSaysWhy = true;
    explicit Rules(int64_t silence) : m_(silence) {}
    void Create(PlayerId id, int64_t now) { m_.Create(id, now); }
    uint32_t Admit(PlayerId id, int64_t now) { return m_.Admit(id, now); }
    // The newcomer's id is not used: the word is built from the epoch and room as they stand at
    // the call, so a change made later is not in it.
    WelcomeWord WelcomeFor(PlayerId) const { return {m_.Epoch(), m_.Room(), m_.Local(), 0}; }
    void Welcome(PlayerId id, const WelcomeWord& w, int64_t now) { m_.Welcome(id, w.epoch, w.room, now); }
    void Linked(PlayerId id, int64_t now) { m_.Linked(id, now); }
    void LinkLost(PlayerId id, Loss how, int64_t now) { m_.LinkLost(id, how, now); }
    void Said(PlayerId id, Why why, int64_t now) { m_.Said(id, why, now); }
    void Heard(PlayerId id, const Payload& p, int64_t now) { m_.Heard(id, p.word, now); }
    void Drop(PlayerId id, int64_t now) { m_.Drop(id, now); }
    void Leave(int64_t now) { m_.Leave(now); }
    bool Pass(int64_t now) { return m_.Pass(now); }
    // Acts keep the order in which the rules gave their actions. The flag is true just for Say and
    // Close, which pass on the action's own reason; elsewhere Why::Silent only fills the field.
    std::vector<Act> Take()
    {
        std::vector<Act> acts;
        for (const RulesAction& a : m_.TakeActions()) {
            switch (a.kind) {
            case RulesAction::Kind::Send:
                acts.push_back({Act::Send, a.id, {a.word}, false, Why::Silent});
                break;
            case RulesAction::Kind::Say:
                acts.push_back({Act::Say, a.id, {}, true, a.why});
                break;
            case RulesAction::Kind::Close:
                acts.push_back({Act::Close, a.id, {}, true, a.why});
                break;
            case RulesAction::Kind::Add:
                acts.push_back({Act::Add, a.id, {}, false, Why::Silent});
                break;
            case RulesAction::Kind::Welcome:
                acts.push_back({Act::Welcome, a.id, {}, false, Why::Silent});
                break;
            case RulesAction::Kind::Refuse:
                acts.push_back({Act::Refuse, a.id, {}, false, Why::Silent});
                break;
            case RulesAction::Kind::Out:
                acts.push_back({Act::Out, a.id, {}, false, Why::Silent});
                break;
            // These two yield no act. The switch has no default, so a kind added later also yields
            // none until it gets a case here.
            case RulesAction::Kind::Depart:
            case RulesAction::Kind::Host:
                break;
            }
        }
        return acts;
    }
    bool Out() const { return m_.IsOut(); }
    bool Hosting() const { return m_.Hosting(); }
    PlayerId Host() const { return m_.Host(); }
    uint32_t Epoch() const { return m_.Epoch(); }
    // Keeps the room's order but leaves out the join orders: members {1, 0} and {3, 2} give 1, 3.
    std::vector<PlayerId> Room() const
    {
        std::vector<PlayerId> ids;
        for (const RoomMember& r : m_.Room())
            ids.push_back(r.id);
        return ids;
    }
    const std::vector<RoomMember>& Members() const { return m_.Room(); }
    bool InRoom(PlayerId id) const { return m_.InRoom(id); }
    bool Coming(PlayerId id) const { return m_.Coming(id); }
    bool LinkedWith(PlayerId id) const { return m_.LinkedWith(id); }
    bool Confirmed() const { return m_.Confirmed(); }
    uint32_t Took() const { return m_.Took(); }
    size_t Footprint() const { return m_.Footprint(); }
    std::vector<PlayerId> Accepted() const
    {
        std::vector<PlayerId> ids;
        for (const RoomMember& r : m_.Accepted())
            ids.push_back(r.id);
        return ids;
    }

private:
    Membership m_;
};

// Stops each including file from instantiating Net<Rules> implicitly; one source file has to
// define the instantiation, or linking fails.
extern template class Net<Rules>;

}  // namespace rules_sim
