// The operating system's advertising-tracking permission, tracking status and store-review prompt.
// This desktop build has none of them: the requests do nothing and the status stays 0.
#pragma once

namespace Engine {

class DeviceServices {
public:
    // 0: the player was never asked (the only answer where the service does not exist).
    static constexpr int kTrackingNotDetermined = 0;

    static void RequestTrackingAuthorization() {}
    static void RequestStoreReview() {}
    static int TrackingAuthorizationStatus() { return kTrackingNotDetermined; }
};

}  // namespace Engine
