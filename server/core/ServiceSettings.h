// The room service's limits and rates. Each setting is listed once in Table() with its help text and
// range, so the command line and the tests read the same table.
#pragma once

#include <span>

namespace Server {

struct ServiceSettings {
    int tickRate = 20;
    int maxPeers = 4096;
    int maxPeersPerAddress = 32;
    int handshakeTimeoutMs = 3000;
    int helloTimeoutMs = 3000;
    int maxUnverifiedPeers = 256;
    int maxWaitingBytes = 256 * 1024;
    int socketBufferBytes = 4 * 1024 * 1024;
    int gatherMicros = 5000;
    int tickSlices = 10;
    int busyCpuPercent = 70;
    int maxRooms = 1024;
    int maxPlayersPerRoom = 15;
    int maxPacketBytes = 64 * 1024;
    int maxMessagesPerPacket = 512;
    int maxNameBytes = 128;
    int maxStringBytes = 4096;
    int maxByteArrayBytes = 16 * 1024;
    int maxArrayLength = 1024;
    int maxTableEntries = 64;
    int maxValueDepth = 4;
    int maxValuesPerMessage = 32;
    int maxRoomProperties = 256;
    int maxPlayerProperties = 64;
    int maxObjectsPerRoom = 2048;
    int maxBufferedCallsPerRoom = 4096;
    int maxCallNamesPerRoom = 256;
    int maxRoomBytes = 4 * 1024 * 1024;
    int maxRoomPropertiesPerPlayer = 64;
    int maxObjectsPerPlayer = 512;
    int maxBufferedCallsPerPlayer = 1024;
    int maxRoomBytesPerPlayer = 1024 * 1024;
    int maxMasterKeyBytes = 64 * 1024;
    int messagesPerSecond = 400;
    int messageBurst = 800;
    int bytesPerSecond = 256 * 1024;
    int byteBurst = 512 * 1024;
    int refusalsPerSecond = 10;
};

struct SettingInfo {
    const char* name;  // command-line spelling, e.g. "tick-rate"
    const char* help;
    int ServiceSettings::*field;
    int min;
    int max;
};

class ServiceSettingsTable {
public:
    static std::span<const SettingInfo> Table();
    // Brings every setting into its range.
    static ServiceSettings Clamped(ServiceSettings settings);
};

}  // namespace Server
