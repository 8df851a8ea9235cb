// The advertising account's settings: the three ad unit identifiers and the test devices given to
// the SDK. They are account values: they go to the SDK and nowhere else, never into a log line.
#pragma once

#include <string>
#include <vector>

struct AdsSettings {
    std::string bannerUnitId = "zz-test-banner-0001";
    std::string interstitialUnitId = "zz-test-interstitial-0001";
    std::string rewardedUnitId = "zz-test-rewarded-0001";
    // The SDK's simulator identifier and three test devices.
    std::vector<std::string> testDevices = {"SIMULATOR", "zz-test-device-a", "zz-test-device-b",
                                            "zz-test-device-c"};
};
