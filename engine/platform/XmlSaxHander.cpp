/*
 * Forwards the visits of a tinyxml2 walk to the delegate of the bound parser. The delegate is
 * fetched anew for each event, and an event without one is dropped while the walk goes on.
 */
#include "engine/platform/XmlSaxHander.h"

#include "engine/platform/SAXDelegator.h"
#include "engine/platform/SaxParser.h"

#include <cstring>
#include <vector>

namespace engine {

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    // Flat list of names and values closed by a null pointer: x="1" y="2" becomes x, 1, y, 2,
    // null. The array lives only until this visit returns, so a delegate must copy what it wants
    // to keep.
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        attributes.push_back(attribute->Name());
        attributes.push_back(attribute->Value());
    }
    attributes.push_back(nullptr);
    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->onStartElement(_parser, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->onEndElement(_parser, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    const char* value = text.Value();
    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->onText(_parser, value, static_cast<int>(std::strlen(value)));
    return true;
}

} // namespace engine
