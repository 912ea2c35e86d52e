#include "engine/base/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// Texts are read as the "C" locale reads them, whatever the process locale,
// so that "1.5" means the same in every language setting.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// atof, in the "C" locale.
double parseDouble(const std::string& text)
{
    locale_t locale = cLocale();
    return locale ? strtod_l(text.c_str(), nullptr, locale) : std::strtod(text.c_str(), nullptr);
}

// atoi, in the "C" locale, saturating instead of overflowing.
int parseInt(const std::string& text)
{
    locale_t locale = cLocale();
    long value = locale ? strtol_l(text.c_str(), nullptr, 10, locale)
                        : std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Truncation toward zero; a plain cast of NaN or of a number outside the int
// range is undefined, so those get a fixed answer.
int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return INT_MAX;
    if (value <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Fixed notation with `digits` digits after the point, never localised.
template <class Number>
std::string fixedText(Number value, int digits)
{
    // Room for the 309 integer digits of the largest double, sign, point and digits.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc())
        return "";
    return std::string(buffer, result.ptr);
}

// Fills `target` from `source` (which holds at most the container of the new
// kind): in place when `target` already has a container, so that its address
// stays valid; `target` is freed when `source` has none.
template <class Container>
void refill(std::unique_ptr<Container>& target, std::unique_ptr<Container>& source)
{
    if (!source)
        target.reset();
    else if (target)
        *target = std::move(*source);
    else
        target = std::move(source);
}

std::string tabs(int depth)
{
    return std::string(static_cast<size_t>(depth), '\t');
}

// The entries of a container as (key text, value), in iteration order.
using Entries = std::vector<std::pair<std::string, const Value*>>;

Entries entriesOf(const ValueVector& vector)
{
    Entries entries;
    entries.reserve(vector.size());
    for (size_t i = 0; i < vector.size(); ++i)
        entries.emplace_back(std::to_string(i), &vector[i]);
    return entries;
}

template <class Map>
Entries entriesOf(const Map& map)
{
    Entries entries;
    entries.reserve(map.size());
    for (const auto& [key, value] : map) {
        if constexpr (std::is_same_v<typename Map::key_type, std::string>)
            entries.emplace_back(key, &value);
        else
            entries.emplace_back(std::to_string(key), &value);
    }
    return entries;
}

std::string describe(const Value& value, int depth);

// One bracketed block at `depth`: its entries one per line, one tab deeper.
std::string describeBlock(const Entries& entries, int depth, const char* open, const char* close)
{
    std::string text = depth > 0 ? "\n" : "";
    text += tabs(depth) + open + "\n";
    for (const auto& [key, value] : entries)
        text += tabs(depth + 1) + key + ": " + describe(*value, depth + 1);
    text += tabs(depth) + close + "\n";
    return text;
}

std::string describe(const Value& value, int depth)
{
    switch (value.getType()) {
    case Value::Type::VECTOR:
        return describeBlock(entriesOf(value.viewVector()), depth, "[", "]");
    case Value::Type::MAP:
        return describeBlock(entriesOf(value.viewMap()), depth, "{", "}");
    case Value::Type::INT_KEY_MAP:
        return describeBlock(entriesOf(value.viewIntKeyMap()), depth, "{", "}");
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::STRING:
        return value.toString() + "\n";
    }
    return ""; // a type code outside the known ones
}

} // namespace

Value::Value() = default;

const Value nullValue;

Value::Value(unsigned char value)
    : _type(Type::BYTE)
{
    _scalar.byteValue = value;
}

Value::Value(int value)
    : _type(Type::INTEGER)
{
    _scalar.intValue = value;
}

Value::Value(float value)
    : _type(Type::FLOAT)
{
    _scalar.floatValue = value;
}

Value::Value(double value)
    : _type(Type::DOUBLE)
{
    _scalar.doubleValue = value;
}

Value::Value(bool value)
    : _type(Type::BOOLEAN)
{
    _scalar.boolValue = value;
}

Value::Value(const std::string& text)
    : _text(text)
    , _type(Type::STRING)
{
}

Value::Value(const char* text)
    : _text(text ? text : "")
    , _type(Type::STRING)
{
}

Value::Value(const ValueMap& map)
    : _map(std::make_unique<ValueMap>(map))
    , _type(Type::MAP)
{
}

Value::Value(ValueMap&& map)
    : _map(std::make_unique<ValueMap>(std::move(map)))
    , _type(Type::MAP)
{
    map.clear(); // a moved-from map is only "valid"; callers are promised an empty one
}

Value::Value(ValueVector&& vector)
    : _vector(std::make_unique<ValueVector>(std::move(vector)))
    , _type(Type::VECTOR)
{
    vector.clear();
}

Value::Value(ValueMapIntKey&& map)
    : _intKeyMap(std::make_unique<ValueMapIntKey>(std::move(map)))
    , _type(Type::INT_KEY_MAP)
{
    map.clear();
}

Value::Value(const Value& other)
    : _scalar(other._scalar)
    , _text(other._text)
    , _type(other._type)
{
    switch (_type) {
    case Type::VECTOR:
        _vector = std::make_unique<ValueVector>(other.viewVector());
        break;
    case Type::MAP:
        _map = std::make_unique<ValueMap>(other.viewMap());
        break;
    case Type::INT_KEY_MAP:
        _intKeyMap = std::make_unique<ValueMapIntKey>(other.viewIntKeyMap());
        break;
    default:
        break;
    }
}

Value::Value(Value&& other) noexcept
    : _scalar(other._scalar)
    , _text(std::move(other._text))
    , _type(other._type)
{
    switch (_type) {
    case Type::VECTOR:
        _vector = std::move(other._vector);
        break;
    case Type::MAP:
        _map = std::move(other._map);
        break;
    case Type::INT_KEY_MAP:
        _intKeyMap = std::move(other._intKeyMap);
        break;
    default:
        break;
    }
    other.clear();
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    // Copy completely before freeing anything: `other` may live inside one of
    // this Value's containers.
    Value copy(other);
    _scalar = copy._scalar;
    _text = std::move(copy._text);
    _type = copy._type;
    refill(_vector, copy._vector);
    refill(_map, copy._map);
    refill(_intKeyMap, copy._intKeyMap);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // Take `other` over first; this Value's old contents (which may hold
        // `other`) are freed when `taken` goes.
        Value taken(std::move(other));
        swap(taken);
    }
    return *this;
}

Value::~Value() = default;

void Value::clear()
{
    _type = Type::NONE;
    _scalar.bits = 0;
    _text.clear();
    _vector.reset();
    _map.reset();
    _intKeyMap.reset();
}

void Value::swap(Value& other) noexcept
{
    std::swap(_scalar, other._scalar);
    _text.swap(other._text);
    _vector.swap(other._vector);
    _map.swap(other._map);
    _intKeyMap.swap(other._intKeyMap);
    std::swap(_type, other._type);
}

bool Value::toBool() const
{
    switch (_type) {
    case Type::BYTE:
        return _scalar.byteValue != 0;
    case Type::INTEGER:
        return _scalar.intValue != 0;
    case Type::FLOAT:
        return _scalar.floatValue != 0.0f; // NaN compares unequal, so it is true
    case Type::DOUBLE:
        return _scalar.doubleValue != 0.0;
    case Type::BOOLEAN:
        return _scalar.boolValue;
    case Type::STRING:
        return _text != "0" && _text != "false";
    default:
        return true;
    }
}

int Value::toInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _scalar.byteValue;
    case Type::INTEGER:
        return _scalar.intValue;
    case Type::FLOAT:
        return truncateToInt(_scalar.floatValue);
    case Type::DOUBLE:
        return truncateToInt(_scalar.doubleValue);
    case Type::BOOLEAN:
        return _scalar.boolValue ? 1 : 0;
    case Type::STRING:
        return parseInt(_text);
    default:
        return 0;
    }
}

float Value::toFloat() const
{
    switch (_type) {
    case Type::FLOAT:
        return _scalar.floatValue;
    case Type::STRING:
        // NOTE: a double beyond the float range rounds to infinity (IEEE 754).
        return static_cast<float>(parseDouble(_text));
    default:
        return static_cast<float>(toDouble());
    }
}

double Value::toDouble() const
{
    switch (_type) {
    case Type::BYTE:
        return _scalar.byteValue;
    case Type::INTEGER:
        return _scalar.intValue;
    case Type::FLOAT:
        return _scalar.floatValue;
    case Type::DOUBLE:
        return _scalar.doubleValue;
    case Type::BOOLEAN:
        return _scalar.boolValue ? 1.0 : 0.0;
    case Type::STRING:
        return parseDouble(_text);
    default:
        return 0.0;
    }
}

std::string Value::toString() const
{
    switch (_type) {
    case Type::BYTE:
        return std::string(1, static_cast<char>(_scalar.byteValue));
    case Type::INTEGER:
        return std::to_string(_scalar.intValue);
    case Type::FLOAT:
        return fixedText(_scalar.floatValue, 7);
    case Type::DOUBLE:
        return fixedText(_scalar.doubleValue, 16);
    case Type::BOOLEAN:
        return _scalar.boolValue ? "true" : "false";
    case Type::STRING:
        return _text;
    default:
        return "";
    }
}

ValueVector& Value::getVector()
{
    if (!_vector)
        _vector = std::make_unique<ValueVector>();
    return *_vector;
}

ValueMap& Value::getMap()
{
    if (!_map)
        _map = std::make_unique<ValueMap>();
    return *_map;
}

const ValueVector& Value::viewVector() const
{
    static const ValueVector empty;
    return _vector ? *_vector : empty;
}

const ValueMap& Value::viewMap() const
{
    static const ValueMap empty;
    return _map ? *_map : empty;
}

const ValueMapIntKey& Value::viewIntKeyMap() const
{
    static const ValueMapIntKey empty;
    return _intKeyMap ? *_intKeyMap : empty;
}

std::string Value::getDescription() const
{
    return "\n" + describe(*this, 0);
}

} // namespace engine
