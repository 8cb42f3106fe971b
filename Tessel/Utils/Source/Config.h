#pragma once

#include <cstdint>
#include <string>

namespace Orn::Tessel::Utils
{
// Reads the string values an installer leaves in the machine-wide or per-user preferences of
// a vendor's product. The preferences of a domain (GetTesselIDStr (vendor) + product id) are
// a text file named after the domain with ".conf" appended:
//     scope 0 (machine-wide): in the first folder of XDG_CONFIG_DIRS (default /etc/xdg),
//     scope 1 (current user): in XDG_CONFIG_HOME (default ~/.config).
// One "key=value" per line: the first "=" splits, the key is trimmed, the value is taken as
// written (only the line end is removed); lines starting with "#" are comments; when a key
// appears twice the last line wins. A file over 64 KB, or anything but a regular file, is
// not read. The file is read again on every call; nothing is cached.
// Any thread (reads the environment and one file, allocates); not for the audio thread.
class Config
{
public:
    Config(int scope, const std::string& productId, const std::string& vendorName);

    // "com." + vendorName + ".", in lower case, with every blank removed.
    static std::string GetTesselIDStr(const std::string& vendorName);

    // Reads the value stored under `key` into `value` and returns true. Returns false and
    // leaves `value` as it was when there is no such value, when it has 512 bytes or more or
    // anything but plain ASCII, or when the scope is neither 0 nor 1.
    bool GetString(const std::string& key, std::string& value) const;

    // The preferences file this reader reads; empty for an unknown scope or a domain that is
    // no plain file name.
    std::string GetFilePath() const;

    static constexpr std::size_t scMaxValueBytes = 511;
    static constexpr long long scMaxFileBytes = 64 * 1024;

private:
    std::int32_t mScope;
    std::string mProductId;
    std::string mVendorName;
};
} // namespace Orn::Tessel::Utils
