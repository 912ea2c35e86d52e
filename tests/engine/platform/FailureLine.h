#pragma once
/// Telling whether a log line is a failure line of the house shape,
/// "Class::method: reason (File.cpp:N)", without tying a test to the line
/// number the check stands at.
///
/// Usage:
/// \code
/// EXPECT_TRUE(failure_line::matches(log.lines[0], "FileUtils::", "refused '" + path + "'", "FileUtils.cpp"));
/// \endcode

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

namespace failure_line {

/// Whether `name` is a site name: words of letters, digits and '_' joined by "::".
inline bool isSiteName(const std::string& name)
{
    bool inWord = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_') {
            inWord = true;
            continue;
        }
        if (!inWord || name.compare(i, 2, "::") != 0)
            return false;
        inWord = false;
        ++i;
    }
    return inWord;
}

/// Whether `line` (as the log hands it on, with its line break) reads
/// "SITE: REASON... (FILE:N)\n": the site `site` exactly, any method of it
/// when `site` ends in "::", any site when it is empty; a reason that starts
/// with `reason`; the file `file`.
inline bool matches(const std::string& line, const std::string& site, const std::string& reason,
                    const std::string& file)
{
    if (line.size() < 2 || line.back() != '\n' || line[line.size() - 2] != ')')
        return false;
    const std::size_t open = line.rfind(" (" + file + ":");
    if (open == std::string::npos)
        return false;
    const std::size_t digits = open + file.size() + 3;
    const std::size_t close = line.size() - 2;
    if (digits >= close || !std::all_of(line.begin() + static_cast<std::ptrdiff_t>(digits),
                                        line.begin() + static_cast<std::ptrdiff_t>(close),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos || colon > open)
        return false;
    const std::string name = line.substr(0, colon);
    const bool anyMethod = site.size() >= 2 && site.compare(site.size() - 2, 2, "::") == 0;
    const bool siteFits = site.empty() || (anyMethod ? name.compare(0, site.size(), site) == 0 && name.size() > site.size()
                                                     : name == site);
    return isSiteName(name) && siteFits && line.compare(colon + 2, reason.size(), reason) == 0 &&
           colon + 2 + reason.size() <= open;
}

} // namespace failure_line
