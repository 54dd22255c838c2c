// platform/device_id.h: a stable identifier of this machine for the current user, which binds
// device-tied saves (secure maps) to the machine they were written on.
#pragma once
#include <string>

// The machine's identifier: the text of /etc/machine-id (else /var/lib/dbus/machine-id); when
// neither is readable, a random key kept in the save area ("device.key", made on first use with
// mode 0600). Empty only when no identifier can be had. Computed once per run.
std::string Platform_DeviceIdentifier();

// The same rule over explicit files: the first non-empty trimmed first line of machineIdPaths
// (tried in order), else the key file at keyFilePath (created with a new random key when missing).
std::string Platform_ReadDeviceIdentifier(const char* const* machineIdPaths, int pathCount,
                                          const std::string& keyFilePath);
