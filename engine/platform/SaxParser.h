#pragma once
/// An event-driven XML reader: parses a document with tinyxml2, then reports
/// its element starts, element ends and texts, in document order, to a delegate.
///
/// Usage:
/// \code
/// engine::SaxParser parser;
/// parser.setDelegator(&maker);          // not retained
/// if (!parser.parseFile(fullPath)) ...  // nothing was reported
/// \endcode

#include <cstddef>
#include <string>

namespace engine {

class SAXDelegator;

class SaxParser {
public:
    /// Set the receiver of the events; does not retain it, it must outlive the parse.
    void setDelegator(SAXDelegator* delegator);

    /// The receiver of the events (null when none is set).
    SAXDelegator* getDelegator() const { return _delegator; }

    /// Read the file whole through the file layer (".dat" names are deciphered)
    /// and parse it. False when the file is empty or unreadable or not well-formed.
    [[nodiscard]] bool parseFile(const std::string& path);

    /// Parse `length` bytes of XML (entities processed, whitespace kept). A
    /// document that is not well-formed is logged and reports no event at all.
    [[nodiscard]] bool parseBuffer(const char* bytes, size_t length);

private:
    SAXDelegator* _delegator = nullptr;
};

} // namespace engine
