/*
 * Passes tracking and review requests on to DeviceServices and keeps the count of watched ads in
 * PlayerPrefs, where a missing entry reads as 0.
 */
#include "profile/IDFA.h"

#include "platform/os/DeviceServices.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

void IDFA::RequestIDFA() { Engine::DeviceServices::RequestTrackingAuthorization(); }

void IDFA::InAppReviews() { Engine::DeviceServices::RequestStoreReview(); }

int IDFA::GetAdTrackingStatus() { return Engine::DeviceServices::TrackingAuthorizationStatus(); }

int IDFA::GetCountOfWatchAds() {
    return Engine::PlayerPrefs::Current().GetInt(ProfileKeys::kCountOfWatchAds, 0);
}

// ClampedSum keeps a count of 2147483647 where it is.
void IDFA::AddCountOfWatchAds() {
    Engine::PlayerPrefs::Current().SetInt(ProfileKeys::kCountOfWatchAds,
                                          ProfileKeys::ClampedSum(GetCountOfWatchAds(), 1));
}
