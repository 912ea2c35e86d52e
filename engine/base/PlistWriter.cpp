#include "engine/base/PlistWriter.h"

#include <charconv>

namespace engine {
namespace {
/// The shortest general form with `digits` significant digits, whatever the
/// process locale; 9 digits bring a float back exactly, 17 a double.
/// NOTE: not a fixed notation with six decimals, which writes 1e-8 as 0: a
/// real written here reads back equal.
std::string realText(double value, int digits)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

tinyxml2::XMLElement* textElement(const char* name, const std::string& text, tinyxml2::XMLDocument* document)
{
    tinyxml2::XMLElement* element = document->NewElement(name);
    element->SetText(text.c_str());
    return element;
}
} // namespace

tinyxml2::XMLElement* writePlistDict(const ValueMap& dictionary, tinyxml2::XMLDocument* document)
{
    tinyxml2::XMLElement* element = document->NewElement("dict");
    for (const auto& [key, value] : dictionary) {
        // NOTE: an entry whose value has no form goes whole, key included: a
        // key with no value after it makes the file one that standard readers
        // (Python's plistlib, libplist) refuse outright.
        if (tinyxml2::XMLElement* valueElement = writePlistValue(value, document)) {
            element->InsertEndChild(textElement("key", key, document));
            element->InsertEndChild(valueElement);
        }
    }
    return element;
}

tinyxml2::XMLElement* writePlistArray(const ValueVector& array, tinyxml2::XMLDocument* document)
{
    tinyxml2::XMLElement* element = document->NewElement("array");
    for (const Value& item : array)
        if (tinyxml2::XMLElement* itemElement = writePlistValue(item, document))
            element->InsertEndChild(itemElement);
    return element;
}

tinyxml2::XMLElement* writePlistValue(const Value& value, tinyxml2::XMLDocument* document)
{
    switch (value.getType()) {
    case Value::Type::INTEGER:
        return textElement("integer", value.toString(), document);
    case Value::Type::FLOAT:
        return textElement("real", realText(value.toFloat(), 9), document);
    case Value::Type::DOUBLE:
        return textElement("real", realText(value.toDouble(), 17), document);
    case Value::Type::BOOLEAN:
        return document->NewElement(value.toBool() ? "true" : "false");
    case Value::Type::STRING:
        return textElement("string", value.toString(), document);
    case Value::Type::VECTOR:
        return writePlistArray(value.viewVector(), document);
    case Value::Type::MAP:
        return writePlistDict(value.viewMap(), document);
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INT_KEY_MAP:
        break;
    }
    return nullptr;
}

} // namespace engine
