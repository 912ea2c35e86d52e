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

    /// Parse the file into the root of `kind`; false when nothing could be read.
    bool parse(const std::string& fullPath, ResultKind kind);

    void startDict();
    void startArray();
    /// Put `value` into the enclosing container; dropped when there is none.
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
    // Pointers into the tree this maker owns (null when the element has no
    // container to live in); the containers sit in heap blocks of their own,
    // so they stay put while their parents grow.
    ValueMap* _currentDict = nullptr;
    ValueVector* _currentArray = nullptr;
    std::vector<ValueMap*> _dictStack;
    std::vector<ValueVector*> _arrayStack;
    std::vector<State> _stateStack;
};

} // namespace engine
