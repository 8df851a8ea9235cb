// The bridge to the operating system's advertising identity and review services, and the count of
// watched advertisements kept in the profile.
#pragma once

class IDFA {
public:
    static void RequestIDFA();
    static void InAppReviews();
    static int GetAdTrackingStatus();

    static int GetCountOfWatchAds();
    // Held at the largest 32-bit value rather than wrapping.
    static void AddCountOfWatchAds();
};
