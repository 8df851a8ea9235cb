#include "foundation/GameUtil.h"

#include <algorithm>
#include <cmath>

float GameUtil::PropQuota(float coefficient, int humans) {
    const float product = static_cast<float>(humans) * coefficient;
    return std::max(1.0f, product);
}

int GameUtil::PropCount(float coefficient, int humans) {
    // The quota is at least 1, so the count of whole numbers below it is its ceiling.
    return static_cast<int>(std::ceil(PropQuota(coefficient, humans)));
}
