#include "engine/base/Fail.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// clang spells an unnamed namespace with a space and parentheses, which would
// read as the start of the parameter list.
std::string withPlainUnnamedNamespaces(std::string signature)
{
    const std::string clangSpelling = "(anonymous namespace)";
    for (std::size_t at = signature.find(clangSpelling); at != std::string::npos; at = signature.find(clangSpelling, at))
        signature.replace(at, clangSpelling.size(), "{anonymous}");
    return signature;
}

// The qualified name is the word before the parameter list's '(' (angle
// brackets may hold spaces: "Map<K, V>::at").
std::string qualifiedName(const std::string& signature)
{
    int depth = 0;
    std::size_t end = 0;
    while (end < signature.size() && !(signature[end] == '(' && depth == 0)) {
        if (signature[end] == '<')
            ++depth;
        else if (signature[end] == '>')
            --depth;
        ++end;
    }
    std::size_t begin = end;
    depth = 0;
    while (begin > 0) {
        char c = signature[begin - 1];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
            break;
        --begin;
    }
    return signature.substr(begin, end - begin);
}

std::vector<std::string> scopes(const std::string& name)
{
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name.compare(i, 2, "::") == 0) {
            parts.push_back(name.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    parts.push_back(name.substr(start));
    return parts;
}

// Namespaces are lower case ("engine", "extension", "{anonymous}"), classes
// are not: what is left after them names the class and the method.
bool isNamespace(const std::string& scope)
{
    return !scope.empty() && (std::islower(static_cast<unsigned char>(scope[0])) || scope[0] == '{');
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

std::string failureSiteName(const char* signature)
{
    std::vector<std::string> parts = scopes(qualifiedName(withPlainUnnamedNamespaces(signature)));
    std::size_t first = 0;
    while (first + 1 < parts.size() && isNamespace(parts[first]))
        ++first;
    std::string name = parts[first];
    for (std::size_t i = first + 1; i < parts.size(); ++i)
        name += "::" + parts[i];
    return name;
}

void logFailure(const char* function, const char* file, int line, const char* format, ...)
{
    char reason[MAX_LOG_LENGTH + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    log("%s: %s (%s:%d)", failureSiteName(function).c_str(), reason, baseName(file), line);
}

} // namespace engine
