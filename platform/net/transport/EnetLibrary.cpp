/*
 * Starts ENet under a once flag, so concurrent callers share one attempt and its result, and
 * registers the shutdown only after success.
 */
#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

namespace Net {

bool EnetLibrary::Initialize() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = enet_initialize() == 0;
        if (ready) {
            std::atexit(enet_deinitialize);
        }
    });
    return ready;
}

}  // namespace Net
