// core/device_udid.h: the device identifier games see: the 40 lowercase hexadecimal digits of
// the SHA-1 digest of the application id followed by this machine's identifier
// (platform/device_id.h: /etc/machine-id, or a key kept in the save area). Never a network
// address.
#pragma once
#include <string>

// The identifier; empty when the machine has none.
std::string Device_GetUDIDText();
// The digest of an application id and a machine identifier, as above.
std::string Device_UDIDOf(const std::string& appId, const std::string& machineId);
