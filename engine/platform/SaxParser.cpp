#include "engine/platform/SaxParser.h"

#include "engine/base/Fail.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlSaxHander.h"

#include <tinyxml2.h>

namespace engine {

void SaxParser::setDelegator(SAXDelegator* delegator)
{
    if (_delegator != delegator)
        _delegator = delegator;
}

bool SaxParser::parseFile(const std::string& path)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return false;
    Data data = files->readFileAsData(path);
    if (data.isEmpty())
        return false;
    return parseBuffer(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool SaxParser::parseBuffer(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The whole document is parsed before the first event, so a damaged one
    // reports nothing rather than a tree cut off part-way.
    if (document.Parse(bytes, length) != tinyxml2::XML_SUCCESS)
        ENGINE_FAIL(false, "XML error %s at line %d", document.ErrorName(), document.ErrorLineNum());
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

} // namespace engine
