// core/device_udid.cpp: the device identifier digest.
#include "core/device_udid.h"

#include "core/sha1.h"
#include "platform/device_id.h"
#include "platform/paths.h"

// The digest of the two texts joined.
std::string Device_UDIDOf(const std::string& appId, const std::string& machineId)
{
    const std::string text = appId + machineId;
    char hex[41];
    Sha1_HexText(text.data(), text.size(), hex);
    return hex;
}

// This machine's identifier.
std::string Device_GetUDIDText()
{
    const std::string machine = Platform_DeviceIdentifier();
    return machine.empty() ? std::string() : Device_UDIDOf(Platform_AppId, machine);
}
