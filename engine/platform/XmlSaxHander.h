#pragma once
/// Walks a tinyxml2 document and turns its elements and texts into the events
/// of one SaxParser's delegate. Declarations, comments and other nodes are
/// skipped; every visit goes on, so the walk covers the whole document.

#include <tinyxml2.h>

namespace engine {

class SaxParser;

class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    /// Bound to `parser`, which it does not retain.
    explicit XmlSaxHander(SaxParser* parser) : _parser(parser) {}

    /// Report the element's start with its attributes in document order.
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;

    /// Report the element's end.
    bool VisitExit(const tinyxml2::XMLElement& element) override;

    /// Report the text node's text.
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    SaxParser* _parser;
};

} // namespace engine
