#pragma once
/// Builds a ValueMap or ValueVector tree from the events of a property list.
///
/// "dict" and "array" elements become nested containers, "key" names the next
/// value of the enclosing dictionary, and "string", "integer", "real", "true"
/// and "false" become scalar values; every other element is skipped with its
/// text. A maker lives for one read, on the caller's stack.
///
/// Usage:
/// \code
/// engine::DictMaker maker;
/// engine::ValueMap sheet = maker.readDictionary(fullPath);
/// \endcode

#include "engine/base/Value.h"
#include "engine/platform/SAXDelegator.h"

#include <string>
#include <vector>

namespace engine {

class DictMaker : public SAXDelegator {
public:
    /// The dictionary at the root of the property list at `fullPath`; empty
    /// when the file cannot be read or is not well-formed.
    ValueMap readDictionary(const std::string& fullPath);

    /// The array at the root of the property list at `fullPath`; empty when
    /// the file cannot be read or is not well-formed.
    ValueVector readArray(const std::string& fullPath);

    void onStartElement(SaxParser* parser, const char* name, const char** attributes) override;
    void onEndElement(SaxParser* parser, const char* name) override;
    void onText(SaxParser* parser, const char* text, int length) override;

private:
    enum class ResultKind { DICTIONARY, ARRAY };
    enum class State { NONE, KEY, DICT, INTEGER, REAL, STRING, ARRAY };

    /// An open "dict" or "array" element and the container its values go to
    /// (null when it has none to live in: its values are dropped).
    struct OpenContainer {
        State kind;
        ValueMap* dict;
        ValueVector* array;
    };

    /// Parse the file into the root of `kind`; false when nothing could be read.
    bool parse(const std::string& fullPath, ResultKind kind);

    /// The container a new `kind` element opens: the root at the top level
    /// (when the result is of that kind), else a new value in the enclosing one.
    OpenContainer openContainer(State kind);
    /// Close the innermost open element when it is of `kind`; a stray end is ignored.
    void closeContainer(State kind);
    /// Put `value` into the innermost open container; dropped when there is none.
    void addValue(Value value);
    /// The value of the scalar element `name` ("string", "integer" or "real")
    /// made from the collected text.
    Value scalarValue(const char* name) const;

    ResultKind _resultKind = ResultKind::DICTIONARY;
    ValueMap _rootDict;
    ValueVector _rootArray;
    std::string _currentKey;
    std::string _currentText;
    State _state = State::NONE;
    // One entry per open "dict" or "array" element, innermost last, so that
    // a value always lands in the element around it and a closed container
    // is never written to again. The pointers lead into the tree this maker
    // owns; every container sits in a heap block of its own, so they stay
    // put while their parents grow, and a container is only replaced (under
    // a repeated key) once it is closed.
    std::vector<OpenContainer> _open;
};

} // namespace engine
