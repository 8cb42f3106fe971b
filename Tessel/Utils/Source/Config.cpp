/*
 * Finds a string value in a line-based "key=value" file whose place is worked out on every call.
 * GetString first checks the key, then asks GetFilePath for the path. GetFilePath joins the vendor
 * domain from GetTesselIDStr and the product id, then puts that name in a folder picked by scope
 * from the XDG variables or the home folder. ReadSmallFile loads the whole file within the size
 * limit, and GetString scans it line by line. Nothing is cached between calls.
 */
#include "Config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orn::Tessel::Utils
{
namespace
{
bool IsBlank(char c) noexcept
{
    // The cast to unsigned char is needed because isspace is undefined for negative char values,
    // which bytes of 0x80 and above become.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trimmed(const std::string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    // base() turns the reverse position into one past the last non-blank character; for all-blank
    // text first is end and last is begin, so the result is empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool IsPlainAscii(const std::string& text) noexcept
{
    // Rejects embedded NULs as well as every byte of 0x80 and above.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte != 0 && byte < 0x80;
    });
}

// A usable folder from the environment: set, not empty and absolute (relative ones are
// ignored, as the XDG rules ask).
std::string AbsoluteOrEmpty(const std::string& folder)
{
    // "/etc/xdg" is kept while "config" gives an empty string, which callers treat as unset.
    return !folder.empty() && folder.front() == '/' ? folder : std::string();
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    if (auto home = AbsoluteOrEmpty(Environment("HOME")); !home.empty())
        return home;

    // The buffer has a fixed size of 16384 bytes; if the entry needs more, getpwuid_r fails and
    // the home folder comes back empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;

    // found stays null when the user id has no entry in the password database.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr)
        return AbsoluteOrEmpty(found->pw_dir);

    return {};
}

std::string PreferencesFolder(int scope)
{
    if (scope == 0)
    {
        const auto dirs = Environment("XDG_CONFIG_DIRS");
        // With no colon, find returns npos and substr takes the whole string: "/opt/xdg:/etc/xdg"
        // gives "/opt/xdg", while "etc:/x" gives the relative "etc" and falls back to the default
        // without trying "/x".
        const auto first = AbsoluteOrEmpty(dirs.substr(0, dirs.find(':')));
        return first.empty() ? std::string("/etc/xdg") : first;
    }

    if (scope == 1)
    {
        if (auto configHome = AbsoluteOrEmpty(Environment("XDG_CONFIG_HOME")); !configHome.empty())
            return configHome;

        const auto home = HomeFolder();
        // An empty result here leads to an empty file path, so GetString returns false.
        return home.empty() ? std::string() : home + "/.config";
    }

    return {};
}

// The whole file, or false when it is no regular file, cannot be read or is too large.
bool ReadSmallFile(const std::string& path, std::string& content)
{
    // Non-blocking, so that a named pipe put in place of the file cannot stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return false;

    struct stat info
    {
    };
    // S_ISREG rejects directories, pipes and devices, and the size limit is checked before any
    // read.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= Config::scMaxFileBytes;

    if (ok)
    {
        // One byte more than allowed shows a file that grew since fstat.
        std::string data(static_cast<std::size_t>(Config::scMaxFileBytes) + 1, '\0');
        std::size_t got = 0;

        // Reads until end of file or until the buffer of limit + 1 bytes is full.
        while (got < data.size())
        {
            const auto n = ::read(fd, data.data() + got, data.size() - got);

            if (n == 0)
                break;

            if (n < 0)
            {
                ok = false;
                break;
            }

            got += static_cast<std::size_t>(n);
        }

        // A count of scMaxFileBytes + 1 means the file grew past the limit after fstat, so it is
        // rejected.
        ok = ok && got <= static_cast<std::size_t>(Config::scMaxFileBytes);

        if (ok)
        {
            // content is assigned only on success, so on failure the caller's string is left as it
            // was.
            data.resize(got);
            content = std::move(data);
        }
    }

    ::close(fd);
    return ok;
}
} // namespace

// The scope is not checked here; an unknown scope shows up later as an empty path.
Config::Config(int scope, const std::string& productId, const std::string& vendorName)
    : mScope(static_cast<std::int32_t>(scope)), mProductId(productId), mVendorName(vendorName)
{
}

std::string Config::GetTesselIDStr(const std::string& vendorName)
{
    // Blanks are removed before lower-casing, so "My Vendor" gives "com.myvendor.".
    std::string id = "com." + vendorName + ".";
    id.erase(std::remove_if(id.begin(), id.end(), IsBlank), id.end());
    std::transform(id.begin(), id.end(), id.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return id;
}

std::string Config::GetFilePath() const
{
    const auto domain = GetTesselIDStr(mVendorName) + mProductId;

    // The domain names a file inside the folder and nothing else.
    if (domain.find('/') != std::string::npos || domain.find('\0') != std::string::npos)
        return {};

    const auto folder = PreferencesFolder(mScope);
    // Example: scope 1, XDG_CONFIG_HOME unset and HOME=/home/u, with domain "com.myvendor.synth",
    // gives "/home/u/.config/com.myvendor.synth.conf".
    return folder.empty() ? std::string() : folder + "/" + domain + ".conf";
}

bool Config::GetString(const std::string& key, std::string& value) const
{
    if (key.empty() || !IsPlainAscii(key))
        return false;

    const auto path = GetFilePath();
    std::string content;

    if (path.empty() || !ReadSmallFile(path, content))
        return false;

    bool found = false;
    std::string result;
    std::size_t start = 0;

    while (start < content.size())
    {
        auto end = content.find('\n', start);

        if (end == std::string::npos)
            end = content.size();

        std::string line = content.substr(start, end - start);
        // When end is content.size(), start moves past the end and the loop stops.
        start = end + 1;

        // Lets files with CRLF line ends match keys and values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const auto firstNonBlank = std::find_if_not(line.begin(), line.end(), IsBlank);

        // A "#" counts as a comment even after leading blanks.
        if (firstNonBlank == line.end() || *firstNonBlank == '#')
            continue;

        const auto split = line.find('=');

        // Only the key side is trimmed: "  gain = 3" matches "gain" with the value " 3".
        if (split == std::string::npos || Trimmed(line.substr(0, split)) != key)
            continue;

        result = line.substr(split + 1);
        // There is no break, so a later match overwrites an earlier one and the last line wins.
        found = true;
    }

    // The checks apply only to the final match; a valid earlier value does not survive a later
    // value of 512 bytes or more.
    if (!found || result.size() > scMaxValueBytes || !IsPlainAscii(result))
        return false;

    value = std::move(result);
    return true;
}
} // namespace Orn::Tessel::Utils
