#pragma once
/// The variant value of property lists, sprite-sheet metadata, animations and
/// the configuration dictionary, with its three containers.
///
/// A Value is a plain value type: copying deep-copies its container, moving
/// hands the container over. Each container lives in a heap block of its own,
/// so its address survives moves of the Value: a Value that sits in a growing
/// ValueVector keeps its map where a parser's pointer into it expects it.
/// A Value holds at most the container of its own kind after any assignment.
///
/// Usage:
/// \code
/// engine::ValueMap frame;
/// frame["width"] = engine::Value(32);
/// engine::Value root(std::move(frame)); // frame is left empty
/// int width = root.viewMap().at("width").toInt();
/// \endcode

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;

/// A vector of Values.
using ValueVector = std::vector<Value>;
/// A hash map from text to Value; iterates in the hash map's own order.
using ValueMap = std::unordered_map<std::string, Value>;
/// A hash map from 32-bit integer to Value; iterates in the hash map's own order.
using ValueMapIntKey = std::unordered_map<std::int32_t, Value>;

class Value {
public:
    /// The kind of a Value; the numbers are part of the data model.
    enum class Type : std::int32_t {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    /// A NONE Value.
    Value();
    /// A BYTE Value.
    explicit Value(unsigned char value);
    /// An INTEGER Value.
    explicit Value(int value);
    /// A FLOAT Value.
    explicit Value(float value);
    /// A DOUBLE Value.
    explicit Value(double value);
    /// A BOOLEAN Value.
    explicit Value(bool value);
    /// A STRING Value holding a copy of the text.
    explicit Value(const std::string& text);
    /// A STRING Value holding a copy of the text; null gives the empty text.
    explicit Value(const char* text);
    /// A MAP Value holding a copy of the map.
    explicit Value(const ValueMap& map);
    /// A MAP Value that takes over the map's entries; the argument is left empty.
    explicit Value(ValueMap&& map);
    /// A VECTOR Value that takes over the vector's storage; the argument is left empty.
    explicit Value(ValueVector&& vector);
    /// An INT_KEY_MAP Value that takes over the map's entries; the argument is left empty.
    explicit Value(ValueMapIntKey&& map);

    /// Copies the scalar, the text and a deep copy of the container of the
    /// other's kind.
    Value(const Value& other);
    /// Takes the other's scalar, text and container; the other is left NONE
    /// without containers.
    Value(Value&& other) noexcept;
    /// Copies as the copy constructor does; the container of that kind is
    /// filled in place when this Value already has one, and containers of the
    /// other kinds are freed. Assigning a Value to itself does nothing.
    Value& operator=(const Value& other);
    /// Moves as the move constructor does, freeing this Value's own
    /// containers. Moving a Value onto itself does nothing.
    Value& operator=(Value&& other) noexcept;
    ~Value();

    /// Back to NONE: scalar 0, empty text, every container freed.
    void clear();

    /// The kind of the Value.
    Type getType() const { return _type; }

    // Conversions never change the Value and never fail. Texts are read as
    // atoi and atof read them in the "C" locale (leading number only, 0 when
    // there is none); NONE and the container kinds give 0, "" and true.

    /// Numbers: not zero (NaN is true); BOOLEAN: as held; STRING: false only for
    /// exactly "0" or "false".
    bool toBool() const;
    /// Fractions are truncated toward zero; NaN gives 0 and numbers outside the
    /// int range saturate; BOOLEAN gives 1 or 0.
    int toInt() const;
    /// Numbers converted (a DOUBLE rounded to float); BOOLEAN gives 1 or 0.
    float toFloat() const;
    /// Numbers converted; BOOLEAN gives 1 or 0.
    double toDouble() const;
    /// BYTE: that one character; INTEGER: decimal; FLOAT and DOUBLE: fixed
    /// notation with 7 and 16 digits after the point, whatever the process
    /// locale; BOOLEAN: "true" or "false"; STRING: the text.
    std::string toString() const;

    /// This Value's vector for changing it, allocated empty when there is none;
    /// the type is not changed. The reference lives as long as the vector is held.
    ValueVector& getVector();
    /// This Value's map for changing it, allocated empty when there is none;
    /// the type is not changed.
    ValueMap& getMap();

    /// This Value's vector, or a shared empty one (kept for the process) when
    /// it holds none.
    const ValueVector& viewVector() const;
    /// This Value's map, or a shared empty one when it holds none.
    const ValueMap& viewMap() const;
    /// This Value's integer-keyed map, or a shared empty one when it holds none.
    const ValueMapIntKey& viewIntKeyMap() const;

    /// A line break followed by the indented, multi-line description of the
    /// Value and everything it contains.
    std::string getDescription() const;

private:
    void swap(Value& other) noexcept;

    union Scalar {
        std::uint64_t bits;
        unsigned char byteValue;
        std::int32_t intValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
    };

    Scalar _scalar{};
    std::string _text;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
    std::unique_ptr<ValueMapIntKey> _intKeyMap;
    Type _type = Type::NONE;
};

/// The NONE Value that look-ups hand back by reference when a key is missing;
/// built before the entry point and never changed.
extern const Value nullValue;

} // namespace engine
