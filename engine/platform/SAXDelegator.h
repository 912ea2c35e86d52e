#pragma once
/// The receiver of a SaxParser's events.

namespace engine {

class SaxParser;

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;

    /// An element starts. `attributes` alternates names and values and ends
    /// with a null pointer; it lives only for the call.
    virtual void onStartElement(SaxParser* parser, const char* name, const char** attributes) = 0;

    /// An element ends.
    virtual void onEndElement(SaxParser* parser, const char* name) = 0;

    /// A piece of text, `length` bytes, not zero-terminated for the delegate's sake.
    virtual void onText(SaxParser* parser, const char* text, int length) = 0;
};

} // namespace engine
