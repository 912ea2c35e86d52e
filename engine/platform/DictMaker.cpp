#include "engine/platform/DictMaker.h"

#include "engine/platform/SaxParser.h"

#include <cstring>
#include <utility>

namespace engine {
namespace {

/// Containers nested deeper than this are dropped with their values: the
/// tree is freed recursively, so its depth must stay far from the stack's
/// limit whoever sends the events (the XML reader itself stops at 100).
constexpr std::size_t MAX_NESTING = 512;

} // namespace

bool DictMaker::parse(const std::string& fullPath, ResultKind kind)
{
    _resultKind = kind;
    _rootDict.clear();
    _rootArray.clear();
    _currentKey.clear();
    _currentText.clear();
    _state = State::NONE;
    _open.clear();
    SaxParser parser;
    parser.setDelegator(this);
    return parser.parseFile(fullPath);
}

ValueMap DictMaker::readDictionary(const std::string& fullPath)
{
    return parse(fullPath, ResultKind::DICTIONARY) ? _rootDict : ValueMap();
}

ValueVector DictMaker::readArray(const std::string& fullPath)
{
    return parse(fullPath, ResultKind::ARRAY) ? _rootArray : ValueVector();
}

DictMaker::OpenContainer DictMaker::openContainer(State kind)
{
    OpenContainer opened{kind, nullptr, nullptr};
    const bool isDict = kind == State::DICT;
    if (_open.empty()) {
        // A second root element of the result's kind adds to the first.
        if (isDict && _resultKind == ResultKind::DICTIONARY)
            opened.dict = &_rootDict;
        else if (!isDict && _resultKind == ResultKind::ARRAY)
            opened.array = &_rootArray;
        return opened;
    }
    if (_open.size() >= MAX_NESTING)
        return opened;
    Value fresh = isDict ? Value(ValueMap()) : Value(ValueVector());
    const OpenContainer& parent = _open.back();
    Value* stored = nullptr;
    if (parent.dict) {
        stored = &((*parent.dict)[_currentKey] = std::move(fresh));
    } else if (parent.array) {
        parent.array->push_back(std::move(fresh));
        stored = &parent.array->back();
    }
    if (stored && isDict)
        opened.dict = &stored->getMap();
    else if (stored)
        opened.array = &stored->getVector();
    return opened;
}

void DictMaker::closeContainer(State kind)
{
    if (!_open.empty() && _open.back().kind == kind)
        _open.pop_back();
}

void DictMaker::onStartElement(SaxParser* /*parser*/, const char* name, const char** /*attributes*/)
{
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        _state = name[0] == 'd' ? State::DICT : State::ARRAY;
        _open.push_back(openContainer(_state));
    } else if (std::strcmp(name, "key") == 0) {
        // An empty <key/> has no text: start afresh so that the next value is
        // not filed under the previous key.
        _currentKey.clear();
        _state = State::KEY;
    } else if (std::strcmp(name, "integer") == 0) {
        _state = State::INTEGER;
    } else if (std::strcmp(name, "real") == 0) {
        _state = State::REAL;
    } else if (std::strcmp(name, "string") == 0) {
        _state = State::STRING;
    } else {
        _state = State::NONE;
    }
}

void DictMaker::addValue(Value value)
{
    if (_open.empty())
        return;
    const OpenContainer& container = _open.back();
    if (container.dict)
        (*container.dict)[_currentKey] = std::move(value);
    else if (container.array)
        container.array->push_back(std::move(value));
}

Value DictMaker::scalarValue(const char* name) const
{
    // The text's own conversions are atoi and atof: a leading number is read
    // as far as it goes, and an empty text gives 0.
    Value text(_currentText);
    if (std::strcmp(name, "integer") == 0)
        return Value(text.toInt());
    if (std::strcmp(name, "real") == 0)
        return Value(text.toDouble());
    return text;
}

void DictMaker::onEndElement(SaxParser* /*parser*/, const char* name)
{
    if (std::strcmp(name, "dict") == 0) {
        closeContainer(State::DICT);
    } else if (std::strcmp(name, "array") == 0) {
        closeContainer(State::ARRAY);
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        addValue(Value(name[0] == 't'));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
               std::strcmp(name, "real") == 0) {
        addValue(scalarValue(name));
        _currentText.clear();
    }
    _state = State::NONE;
}

void DictMaker::onText(SaxParser* /*parser*/, const char* text, int length)
{
    if (_state == State::KEY)
        _currentKey.assign(text, static_cast<size_t>(length));
    else if (_state == State::STRING || _state == State::INTEGER || _state == State::REAL)
        _currentText.append(text, static_cast<size_t>(length));
}

} // namespace engine
