/*
 * Forwards each call to one shared network object, which holds the core, the links' queues and the
 * clock; the service itself keeps no other state.
 */
#include "server/loopback/LoopbackService.h"

#include "server/loopback/LoopbackNetwork.h"

namespace Server {

LoopbackService::LoopbackService(LoopbackDesc desc)
    : network_(std::make_shared<LoopbackNetwork>(desc.settings, desc.seed, desc.conditions,
                                                 std::move(desc.logger))) {}

// Gives up only this object's share of the network, which lives on while another owner holds one.
LoopbackService::~LoopbackService() = default;

std::unique_ptr<LoopbackLink> LoopbackService::CreateLink() {
    // The network registers the link first, and the id it returns ties the new object to that
    // entry.
    return std::make_unique<LoopbackLink>(network_, network_->AddLink(std::nullopt));
}

std::unique_ptr<LoopbackLink> LoopbackService::CreateLink(LinkConditions conditions) {
    // Passed as a filled optional, so even default-constructed conditions count as given, unlike
    // nullopt above.
    return std::make_unique<LoopbackLink>(network_, network_->AddLink(conditions));
}

// Turns a step into an absolute time: at 100, a dt of 50 advances to 150.
void LoopbackService::Advance(Time dt) { network_->AdvanceTo(network_->Now() + dt); }

void LoopbackService::AdvanceTo(Time time) { network_->AdvanceTo(time); }

Time LoopbackService::Now() const { return network_->Now(); }

RoomService& LoopbackService::Service() { return network_->Service(); }

void LoopbackService::SetConditions(PeerId link, LinkConditions conditions) {
    network_->SetConditions(link, conditions);
}

void LoopbackService::HoldNext(PeerId link, Kind kind) { network_->HoldNext(link, kind); }

void LoopbackService::DropNext(PeerId link, Kind kind) { network_->DropNext(link, kind); }

void LoopbackService::ReleaseHeld(PeerId link) { network_->ReleaseHeld(link); }

void LoopbackService::DropConnection(PeerId link) { network_->DropConnection(link); }

}  // namespace Server
