// The profile's stored keys and the arithmetic its counters share. Used inside profile/ only.
#pragma once

#include <cstdint>

namespace ProfileKeys {
inline constexpr const char* kNickName = "ZL_NickName";
inline constexpr const char* kEquipedSkinId = "ZL_EquipedSkinID";
inline constexpr const char* kAcceptGdprStatus = "ZL_AcceptGDPRStatus";
inline constexpr const char* kSkinPrefix = "Skin_";
inline constexpr const char* kLocalCoin = "LocalCoin";
inline constexpr const char* kGameFinishCount = "GameFinishCount";
inline constexpr const char* kInAppReviewsPrefix = "HasInAppReviews";
inline constexpr const char* kLocalLanguage = "ZL_LocalLanguage";
inline constexpr const char* kCountOfWatchAds = "CountOfWatchAds";

// a + b, held to the 32-bit range.
int ClampedSum(std::int64_t a, std::int64_t b);
}  // namespace ProfileKeys
