#include "engine/platform/DictMaker.h"

#include "engine/platform/SaxParser.h"

#include <cstring>
#include <utility>

namespace engine {

bool DictMaker::parse(const std::string& fullPath, ResultKind kind)
{
    _resultKind = kind;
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

void DictMaker::startDict()
{
    if (_resultKind == ResultKind::DICTIONARY && _rootDict.empty())
        _currentDict = &_rootDict;
    _state = State::DICT;
    if (!_stateStack.empty()) {
        if (_stateStack.back() == State::ARRAY) {
            if (_currentArray) {
                _currentArray->emplace_back(ValueMap());
                _currentDict = &_currentArray->back().getMap();
            } else {
                _currentDict = nullptr;
            }
        } else {
            ValueMap* parent = _dictStack.back();
            _currentDict = parent ? &((*parent)[_currentKey] = Value(ValueMap())).getMap() : nullptr;
        }
    }
    _stateStack.push_back(State::DICT);
    _dictStack.push_back(_currentDict);
}

void DictMaker::startArray()
{
    _state = State::ARRAY;
    if (_resultKind == ResultKind::ARRAY && _rootArray.empty())
        _currentArray = &_rootArray;
    if (!_stateStack.empty()) {
        if (_stateStack.back() == State::DICT) {
            _currentArray = _currentDict ? &((*_currentDict)[_currentKey] = Value(ValueVector())).getVector()
                                         : nullptr;
        } else {
            ValueVector* parent = _arrayStack.back();
            if (parent) {
                parent->emplace_back(ValueVector());
                _currentArray = &parent->back().getVector();
            } else {
                _currentArray = nullptr;
            }
        }
    }
    _stateStack.push_back(State::ARRAY);
    _arrayStack.push_back(_currentArray);
}

void DictMaker::onStartElement(SaxParser* /*parser*/, const char* name, const char** /*attributes*/)
{
    if (std::strcmp(name, "dict") == 0) {
        startDict();
    } else if (std::strcmp(name, "array") == 0) {
        startArray();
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
    bool inArray = !_stateStack.empty() && _stateStack.back() == State::ARRAY;
    if (inArray && _currentArray)
        _currentArray->push_back(std::move(value));
    else if (!inArray && _currentDict)
        (*_currentDict)[_currentKey] = std::move(value);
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
        if (!_stateStack.empty())
            _stateStack.pop_back();
        if (!_dictStack.empty())
            _dictStack.pop_back();
        if (!_dictStack.empty())
            _currentDict = _dictStack.back();
    } else if (std::strcmp(name, "array") == 0) {
        if (!_stateStack.empty())
            _stateStack.pop_back();
        if (!_arrayStack.empty())
            _arrayStack.pop_back();
        if (!_arrayStack.empty())
            _currentArray = _arrayStack.back();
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
