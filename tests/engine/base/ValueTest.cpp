/*
 * Pins how a value that is empty, a scalar, text or one of three containers is built, converted,
 * copied, moved, assigned and described. Parameterised tables cover construction, conversions and
 * descriptions, one named row per case. Many of the other tests rest on addresses: a container
 * found at its old address was handed over or refilled in place, not replaced by a copy. They also
 * keep the type apart from the storage, since the get methods can add a container beside the
 * current content without changing the type, while the view methods add nothing.
 */
#include "engine/base/Value.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;
using Type = engine::Value::Type;

// When a move constructor may throw, a growing std::vector copies its elements instead. Each
// Value's containers would then be duplicated and pointers into them lost, which
// ContainersStayPutWhileTheVectorHoldingThemGrows rules out.
static_assert(std::is_nothrow_move_constructible_v<Value>, "vectors of Values must move, not copy");
static_assert(std::is_nothrow_move_assignable_v<Value>);

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Each number becomes an INTEGER entry in the given order. An empty list still gives a VECTOR,
// only one without entries.
Value vectorOf(std::initializer_list<int> numbers)
{
    ValueVector vector;
    for (int n : numbers)
        vector.emplace_back(n);
    return Value(std::move(vector));
}

// The value is taken by copy and moved in, so nested trees can be written inside out from
// temporaries, as in mapOf("list", vectorOf({1, 2})).
Value mapOf(const std::string& key, Value value)
{
    ValueMap map;
    map.emplace(key, std::move(value));
    return Value(std::move(map));
}

Value intKeyMapOf(int key, Value value)
{
    ValueMapIntKey map;
    map.emplace(key, std::move(value));
    return Value(std::move(map));
}

// ---------------------------------------------------------------------------
// Construction

struct ConstructionCase {
    const char* name;
    Value value;
    Type type;
    // The number behind the enumerator, pinned separately so that reordering the enumeration is
    // noticed.
    int code;
};

// GoogleTest finds this function through the argument's namespace and prints the row by its name
// instead of dumping its bytes.
void PrintTo(const ConstructionCase& c, std::ostream* out) { *out << c.name; }

class ValueConstructionTest : public ::testing::TestWithParam<ConstructionCase> {};

TEST_P(ValueConstructionTest, GivesTheTypeAndItsCode)
{
    const ConstructionCase& c = GetParam();
    EXPECT_EQ(c.value.getType(), c.type);
    EXPECT_EQ(static_cast<int>(c.value.getType()), c.code);
}

// The names become suffixes of the test names, so they must be unique and free of blanks and
// punctuation. The CharPointer row guards the choice of constructor: without one for const char*,
// a literal would turn into a bool, because that built-in conversion is preferred to building a
// std::string.
INSTANTIATE_TEST_SUITE_P(Kinds, ValueConstructionTest,
    ::testing::Values(ConstructionCase{"Default", Value(), Type::NONE, 0},
                      ConstructionCase{"Byte", Value(static_cast<unsigned char>(1)), Type::BYTE, 1},
                      ConstructionCase{"Int", Value(1), Type::INTEGER, 2},
                      ConstructionCase{"Float", Value(1.0f), Type::FLOAT, 3},
                      ConstructionCase{"Double", Value(1.0), Type::DOUBLE, 4},
                      ConstructionCase{"Bool", Value(true), Type::BOOLEAN, 5},
                      ConstructionCase{"StdString", Value(std::string("x")), Type::STRING, 6},
                      ConstructionCase{"CharPointer", Value("x"), Type::STRING, 6},
                      ConstructionCase{"Vector", vectorOf({1}), Type::VECTOR, 7},
                      ConstructionCase{"Map", mapOf("a", Value(1)), Type::MAP, 8},
                      ConstructionCase{"IntKeyMap", intKeyMapOf(1, Value(1)), Type::INT_KEY_MAP, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTest, NullTextGivesAnEmptyString)
{
    // A null pointer still gives a STRING, not a NONE, so the two kinds of emptiness stay
    // distinct.
    Value value(static_cast<const char*>(nullptr));
    EXPECT_EQ(value.getType(), Type::STRING);
    EXPECT_EQ(value.toString(), "");
}

TEST(ValueTest, MapCopyConstructorLeavesTheArgument)
{
    ValueMap map{{"a", Value(1)}};
    Value value(map);
    // Changing the argument afterwards exposes any sharing: the map now says 2, while the stored
    // entry must still say 1.
    map["a"] = Value(2);
    EXPECT_EQ(value.viewMap().at("a").toInt(), 1);
}

TEST(ValueTest, TakingConstructorsEmptyTheirArgumentWithoutCopying)
{
    ValueVector vector{Value(5), Value(6)};
    // The address of the elements before the move. Finding it again inside the Value shows that
    // the buffer itself changed hands.
    const Value* storage = vector.data();
    Value fromVector(std::move(vector));
    EXPECT_TRUE(vector.empty());
    EXPECT_EQ(fromVector.viewVector().data(), storage);

    ValueMap map{{"a", Value(1)}};
    // The same proof for the map, by the address of one entry, since a copied map would hold its
    // entries elsewhere.
    const Value* entry = &map.at("a");
    Value fromMap(std::move(map));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(&fromMap.viewMap().at("a"), entry);
}

// ---------------------------------------------------------------------------
// Conversions: one row per value, the five conversions side by side.

struct ConversionCase {
    const char* name;
    Value value;
    // Zero is false for the numeric kinds, and NaN is true. Of the texts, just the exact "0" and
    // "false" are false, so "", "00", " 0" and "FALSE" all count as true. NONE and the containers
    // are true as well.
    bool asBool;
    // Fractions are cut toward zero, 3.9 to 3 and -2.7 to -2, and results beyond the range of int
    // are clamped to INT_MIN or INT_MAX. NaN, text without a leading number, NONE and the
    // containers give 0.
    int asInt;
    float asFloat;
    double asDouble;
    // A byte gives the one character with that code, not its digits: 65 is "A", and 0 is a string
    // of length 1 holding a zero byte. NONE and the containers give an empty string.
    std::string asString;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

// NaN is unequal even to itself, so a pair of NaNs has to be accepted explicitly. Otherwise the
// comparison is exact, except that 0.0 equals -0.0; the sign of a negative zero is therefore
// pinned by its text alone.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

class ValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversionTest, ConvertsWithoutChangingTheValue)
{
    const ConversionCase& c = GetParam();
    // Read before the conversions and compared after them, so that a conversion which turned the
    // value into the requested kind would be caught.
    const Type before = c.value.getType();
    EXPECT_EQ(c.value.toBool(), c.asBool);
    EXPECT_EQ(c.value.toInt(), c.asInt);
    // A float widens to double without loss, so one predicate serves both widths.
    EXPECT_PRED2(sameNumber, c.value.toFloat(), c.asFloat);
    EXPECT_PRED2(sameNumber, c.value.toDouble(), c.asDouble);
    EXPECT_EQ(c.value.toString(), c.asString);
    EXPECT_EQ(c.value.getType(), before);
}

// Floats are written with 7 decimals and doubles with 16, which is why -2.7 ends in a 2: its
// nearest double is not exactly -2.7. The row at -2147483648.5 sits on the edge of the range,
// where cutting the fraction gives INT_MIN itself. Text is read as far as it forms a number, so
// "12abc" is 12.
INSTANTIATE_TEST_SUITE_P(Table, ValueConversionTest,
    ::testing::Values(
        ConversionCase{"ByteA", Value(static_cast<unsigned char>(65)), true, 65, 65.0f, 65.0, "A"},
        ConversionCase{"ByteZero", Value(static_cast<unsigned char>(0)), false, 0, 0.0f, 0.0, std::string(1, '\0')},
        ConversionCase{"ByteHigh", Value(static_cast<unsigned char>(200)), true, 200, 200.0f, 200.0, std::string(1, '\xC8')},
        ConversionCase{"IntSeven", Value(7), true, 7, 7.0f, 7.0, "7"},
        ConversionCase{"IntZero", Value(0), false, 0, 0.0f, 0.0, "0"},
        ConversionCase{"IntNegative", Value(-3), true, -3, -3.0f, -3.0, "-3"},
        ConversionCase{"FloatOneAndAHalf", Value(1.5f), true, 1, 1.5f, 1.5, "1.5000000"},
        ConversionCase{"FloatZero", Value(0.0f), false, 0, 0.0f, 0.0, "0.0000000"},
        ConversionCase{"FloatNegativeZero", Value(-0.0f), false, 0, -0.0f, -0.0, "-0.0000000"},
        ConversionCase{"FloatNaN", Value(NaN), true, 0, NaN, NaN, "nan"},
        ConversionCase{"FloatBeyondInt", Value(3e9f), true, INT_MAX, 3e9f, 3e9, "3000000000.0000000"},
        ConversionCase{"DoubleTenth", Value(0.1), true, 0, 0.1f, 0.1, "0.1000000000000000"},
        ConversionCase{"DoubleNegative", Value(-2.7), true, -2, -2.7f, -2.7, "-2.7000000000000002"},
        ConversionCase{"DoubleNaN", Value(static_cast<double>(NaN)), true, 0, NaN, NaN, "nan"},
        ConversionCase{"DoubleAboveInt", Value(1e10), true, INT_MAX, 1e10f, 1e10, "10000000000.0000000000000000"},
        ConversionCase{"DoubleBelowInt", Value(-1e10), true, INT_MIN, -1e10f, -1e10, "-10000000000.0000000000000000"},
        ConversionCase{"DoubleIntMinExactly", Value(-2147483648.5), true, INT_MIN, -2147483648.5f, -2147483648.5, "-2147483648.5000000000000000"},
        ConversionCase{"DoubleInfinity", Value(INF), true, INT_MAX, static_cast<float>(INF), INF, "inf"},
        ConversionCase{"BoolTrue", Value(true), true, 1, 1.0f, 1.0, "true"},
        ConversionCase{"BoolFalse", Value(false), false, 0, 0.0f, 0.0, "false"},
        ConversionCase{"TextZero", Value("0"), false, 0, 0.0f, 0.0, "0"},
        ConversionCase{"TextFalse", Value("false"), false, 0, 0.0f, 0.0, "false"},
        ConversionCase{"TextFalseUpperCase", Value("FALSE"), true, 0, 0.0f, 0.0, "FALSE"},
        ConversionCase{"TextDoubleZero", Value("00"), true, 0, 0.0f, 0.0, "00"},
        ConversionCase{"TextBlankZero", Value(" 0"), true, 0, 0.0f, 0.0, " 0"},
        ConversionCase{"TextEmpty", Value(""), true, 0, 0.0f, 0.0, ""},
        ConversionCase{"TextFraction", Value("3.9"), true, 3, 3.9f, 3.9, "3.9"},
        ConversionCase{"TextLeadingNumber", Value("12abc"), true, 12, 12.0f, 12.0, "12abc"},
        ConversionCase{"TextNotANumber", Value("abc"), true, 0, 0.0f, 0.0, "abc"},
        ConversionCase{"TextBeyondInt", Value("99999999999"), true, INT_MAX, 99999999999.0f, 99999999999.0, "99999999999"},
        ConversionCase{"TextBelowInt", Value("-99999999999"), true, INT_MIN, -99999999999.0f, -99999999999.0, "-99999999999"},
        ConversionCase{"None", Value(), true, 0, 0.0f, 0.0, ""},
        ConversionCase{"Vector", vectorOf({1}), true, 0, 0.0f, 0.0, ""},
        ConversionCase{"Map", mapOf("a", Value(1)), true, 0, 0.0f, 0.0, ""},
        ConversionCase{"IntKeyMap", intKeyMapOf(1, Value(1)), true, 0, 0.0f, 0.0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers read and written in a locale whose decimal mark is a comma must
// still use the point.
class ValueLocaleTest : public ::testing::Test {
protected:
    // Generates a German locale in a temporary folder and switches to it, so the test does not
    // depend on the locales installed on the machine. If either step fails, the test is skipped
    // rather than failed.
    void SetUp() override
    {
        testing_support::ChildProcess localedef("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", folder.file("de_DE.UTF-8")},
                                                {}, folder.file("localedef.log"));
        if (localedef.wait(60) != 0)
            GTEST_SKIP() << "localedef failed: " << folder.read("localedef.log");
        // glibc looks in the LOCPATH directory for an entry with the locale's name, so the output
        // of localedef must be called exactly what setlocale is given. The variable has to be set
        // before that call.
        setenv("LOCPATH", folder.path().c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "cannot switch to the generated locale";
        // Reached only when the switch worked. A skip returns from SetUp early, yet GoogleTest
        // still runs TearDown, which needs to know whether there is a locale to put back.
        switched = true;
    }
    void TearDown() override
    {
        // The locale belongs to the whole process, so leaving it in place would change number
        // formatting in tests that run later.
        if (switched)
            std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }

    // As a member it is destroyed after TearDown, when the process has already left the generated
    // locale.
    testing_support::TempFolder folder;
    bool switched = false;
};

TEST_F(ValueLocaleTest, NumbersKeepThePointInACommaLocale)
{
    // Tests the set-up, not Value: atof follows the locale, so reading 1.5 here proves that the
    // comma is in force. Otherwise the checks below would pass without showing anything.
    ASSERT_EQ(std::atof("1,5"), 1.5) << "the locale does not use a comma";
    EXPECT_EQ(Value(1.5f).toString(), "1.5000000");
    EXPECT_EQ(Value(0.1).toString(), "0.1000000000000000");
    EXPECT_EQ(Value("1.5").toDouble(), 1.5);
    EXPECT_EQ(Value("1.5").toFloat(), 1.5f);
    // With the point as the only decimal mark, reading stops at the comma and leaves 1.
    EXPECT_EQ(Value("1,5").toDouble(), 1.0);
}

// ---------------------------------------------------------------------------
// Containers

TEST(ValueTest, ViewOfAMissingContainerIsTheSharedEmptyOne)
{
    Value five(5);
    Value text("x");
    EXPECT_TRUE(five.viewMap().empty());
    EXPECT_TRUE(five.viewVector().empty());
    EXPECT_TRUE(five.viewIntKeyMap().empty());
    // Two unrelated values return the same address, so a view of a container that is not there
    // allocates nothing.
    EXPECT_EQ(&five.viewMap(), &text.viewMap());
    EXPECT_EQ(&five.viewVector(), &text.viewVector());
    EXPECT_EQ(&five.viewIntKeyMap(), &text.viewIntKeyMap());
}

TEST(ValueTest, TheSharedNullValueIsNone)
{
    EXPECT_EQ(engine::nullValue.getType(), Value::Type::NONE);
    EXPECT_TRUE(engine::nullValue.viewMap().empty());
}

TEST(ValueTest, GetAllocatesAContainerOfItsOwnAndKeepsTheType)
{
    Value five(5);
    // The number stays, and an empty map is added beside it. From here on both getMap and viewMap
    // must lead to this one map.
    ValueMap& map = five.getMap();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(five.getType(), Type::INTEGER);
    map["a"] = Value(1);
    EXPECT_EQ(&five.getMap(), &map);
    EXPECT_EQ(&five.viewMap(), &map);
    EXPECT_TRUE(Value(6).viewMap().empty()) << "the shared empty map was changed";

    // Containers of different kinds can sit side by side in one value: the INTEGER now carries a
    // map and a vector.
    five.getVector().emplace_back(2);
    EXPECT_EQ(five.viewVector().size(), 1u);
}

TEST(ValueTest, ClearFreesEverything)
{
    Value value = mapOf("a", Value(1));
    // Adds a vector beside the map, so that clear has to free more than the container its type
    // names.
    value.getVector().emplace_back(1);
    value.clear();
    EXPECT_EQ(value.getType(), Type::NONE);
    EXPECT_TRUE(value.viewMap().empty());
    EXPECT_TRUE(value.viewVector().empty());
    EXPECT_EQ(value.toInt(), 0);
    EXPECT_EQ(value.toString(), "");
}

// A reader that keeps pointers to containers deep in a tree while it appends
// to the tree must find them where it left them.
TEST(ValueTest, ContainersStayPutWhileTheVectorHoldingThemGrows)
{
    ValueVector tree;
    tree.emplace_back(ValueMap());
    // Points to the map, not to the Value that owns it. Growing the tree moves the Values to new
    // storage, so a pointer to a Value would dangle, while the map must keep its address as its
    // owner moves.
    ValueMap* open = &tree[0].getMap();
    for (int i = 0; i < 1000; ++i)
        tree.emplace_back(ValueVector());
    (*open)["key"] = Value(1);
    EXPECT_EQ(&tree[0].getMap(), open);
    EXPECT_EQ(tree[0].viewMap().at("key").toInt(), 1);
}

// ---------------------------------------------------------------------------
// Copy and move

TEST(ValueTest, CopyIsDeep)
{
    Value original = mapOf("list", vectorOf({1, 2}));
    Value copy(original);
    // The change is made two levels down, so a copy that shared just the inner vector would also
    // show 3 entries in the original.
    copy.getMap()["list"].getVector().emplace_back(3);
    EXPECT_EQ(original.viewMap().at("list").viewVector().size(), 2u);
    EXPECT_EQ(copy.viewMap().at("list").viewVector().size(), 3u);
    EXPECT_NE(&copy.viewMap(), &original.viewMap());
}

// The type decides what is copied, not the containers that happen to exist. An INTEGER passes on
// its number, and the map added through getMap stays behind.
TEST(ValueTest, CopyOfAScalarKindTakesNoSpareContainer)
{
    Value original(5);
    original.getMap()["spare"] = Value(1);
    Value copy(original);
    EXPECT_EQ(copy.getType(), Type::INTEGER);
    EXPECT_TRUE(copy.viewMap().empty());
}

TEST(ValueTest, CopyAssignmentFillsTheExistingContainerInPlace)
{
    Value target = mapOf("old", Value(1));
    // With the same kind on both sides, copy assignment refills the map that is already there. A
    // pointer to the map stays valid, but the old entries are gone.
    const ValueMap* address = &target.viewMap();
    Value source = mapOf("new", Value(2));
    target = source;
    EXPECT_EQ(&target.viewMap(), address);
    EXPECT_EQ(target.viewMap().count("old"), 0u);
    EXPECT_EQ(target.viewMap().at("new").toInt(), 2);
    EXPECT_EQ(source.viewMap().at("new").toInt(), 2);
}

TEST(ValueTest, MoveHandsTheContainerOverAndLeavesTheSourceNone)
{
    Value source = mapOf("a", Value(1));
    const ValueMap* address = &source.viewMap();
    Value target(std::move(source));
    EXPECT_EQ(&target.viewMap(), address);
    // The source is read after the move on purpose. Value promises more than the usual valid but
    // unspecified state: a moved-from value is a NONE that can be used like any other.
    EXPECT_EQ(source.getType(), Type::NONE);
    EXPECT_TRUE(source.viewMap().empty());
    EXPECT_EQ(source.getDescription(), "\n\n");

    // Move assignment over a different kind must hand on the same map, which by now has passed
    // through three values without being copied.
    Value other(7);
    other = std::move(target);
    EXPECT_EQ(other.getType(), Type::MAP);
    EXPECT_EQ(&other.viewMap(), address);
    EXPECT_EQ(target.getType(), Type::NONE);
    EXPECT_EQ(target.getDescription(), "\n\n");
}

TEST(ValueTest, MoveCarriesScalarAndText)
{
    Value text("hello");
    Value moved(std::move(text));
    EXPECT_EQ(moved.toString(), "hello");
    EXPECT_EQ(text.toString(), "");

    Value number(2.5);
    Value target("old");
    target = std::move(number);
    EXPECT_EQ(target.getType(), Type::DOUBLE);
    EXPECT_EQ(target.toDouble(), 2.5);
}

enum class Assign { COPY, MOVE };

// Taking the source by value gives each call an object of its own to copy or move from, so the
// tests can pass temporaries for both ways of assigning.
void assign(Value& target, Value source, Assign how)
{
    if (how == Assign::COPY)
        target = static_cast<const Value&>(source);
    else
        target = std::move(source);
}

struct KindChangeCase {
    const char* name;
    Assign how;
};

void PrintTo(const KindChangeCase& c, std::ostream* out) { *out << c.name; }

// Both ways of assigning have to drop old containers and cope with a source inside the target, so
// the same tests run for each.
class ValueKindChangeTest : public ::testing::TestWithParam<KindChangeCase> {};

// After `v = map; v = 5` nothing of the map may show through.
TEST_P(ValueKindChangeTest, AnotherKindLeavesNoOldContainerVisible)
{
    const Assign how = GetParam().how;
    Value value;
    assign(value, mapOf("a", Value(1)), how);
    // Both containers must be gone after the next assignment, although only the map belongs to the
    // type.
    value.getVector().emplace_back(9);
    assign(value, Value(5), how);
    EXPECT_EQ(value.getType(), Type::INTEGER);
    // Asks with getMap rather than viewMap: an old map that was merely hidden from the view would
    // come back here with its entry "a".
    EXPECT_TRUE(value.getMap().empty());
    EXPECT_TRUE(value.viewVector().empty());

    // Goes from one container kind to another, where the old vector must vanish just as it does
    // before a scalar.
    assign(value, vectorOf({1}), how);
    assign(value, intKeyMapOf(2, Value(3)), how);
    EXPECT_EQ(value.getType(), Type::INT_KEY_MAP);
    EXPECT_TRUE(value.viewVector().empty());
    EXPECT_EQ(value.viewIntKeyMap().at(2).toInt(), 3);
}

// The source may live inside the target; the assignment must read it before
// freeing what holds it.
TEST_P(ValueKindChangeTest, FromInsideItsOwnContainer)
{
    const Assign how = GetParam().how;
    Value value = vectorOf({});
    value.getVector().push_back(mapOf("inner", Value("deep")));
    // The source is entry 0 of the vector that the assignment gives up, and the target changes
    // from VECTOR to MAP on the way.
    if (how == Assign::COPY)
        value = value.viewVector()[0];
    else
        value = std::move(value.getVector()[0]);
    EXPECT_EQ(value.getType(), Type::MAP);
    EXPECT_EQ(value.viewMap().at("inner").toString(), "deep");
    EXPECT_TRUE(value.viewVector().empty());

    // Now both sides are maps, the case in which a copy refills the existing map. Clearing that
    // map first would destroy "same", and the {"kind": 4} to be read from it, before it was taken.
    value = mapOf("same", mapOf("kind", Value(4)));
    if (how == Assign::COPY)
        value = value.viewMap().at("same");
    else
        value = std::move(value.getMap()["same"]);
    EXPECT_EQ(value.viewMap().at("kind").toInt(), 4);
    EXPECT_EQ(value.viewMap().count("same"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Assignments, ValueKindChangeTest,
                         ::testing::Values(KindChangeCase{"Copy", Assign::COPY}, KindChangeCase{"Move", Assign::MOVE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTest, AssigningToItselfChangesNothing)
{
    Value value = mapOf("a", vectorOf({1, 2}));
    const ValueMap* address = &value.viewMap();
    Value& alias = value;
    value = alias;
    EXPECT_EQ(&value.viewMap(), address);
    // A move normally leaves its source NONE, so without special handling of this case the value
    // would wipe out its own content.
    value = std::move(alias);
    EXPECT_EQ(value.getType(), Type::MAP);
    EXPECT_EQ(&value.viewMap(), address);
    EXPECT_EQ(value.viewMap().at("a").viewVector().size(), 2u);
}

// ---------------------------------------------------------------------------
// Description

struct DescriptionCase {
    const char* name;
    Value value;
    std::string text;
};

void PrintTo(const DescriptionCase& c, std::ostream* out) { *out << c.name; }

class ValueDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ValueDescriptionTest, Describes)
{
    EXPECT_EQ(GetParam().value.getDescription(), GetParam().text);
}

// The text begins and ends with a newline. A container puts its brackets on lines of their own and
// its entries one tab deeper, as "key: value", with the index as the key in a vector. A nested
// container starts on the line after its key: {"list": [5]} gives "list: ", then "[" after one tab
// and "0: 5" after two. A NONE entry leaves nothing after the colon.
INSTANTIATE_TEST_SUITE_P(Texts, ValueDescriptionTest,
    ::testing::Values(
        DescriptionCase{"None", Value(), "\n\n"},
        DescriptionCase{"Integer", Value(7), "\n7\n"},
        DescriptionCase{"Text", Value("hi"), "\nhi\n"},
        DescriptionCase{"Float", Value(1.5f), "\n1.5000000\n"},
        DescriptionCase{"MapOfOne", mapOf("a", Value(1)), "\n{\n\ta: 1\n}\n"},
        DescriptionCase{"VectorOfTwo", vectorOf({5, 6}), "\n[\n\t0: 5\n\t1: 6\n]\n"},
        DescriptionCase{"EmptyVector", vectorOf({}), "\n[\n]\n"},
        DescriptionCase{"IntKeyMap", intKeyMapOf(-3, Value(true)), "\n{\n\t-3: true\n}\n"},
        DescriptionCase{"VectorInMap", mapOf("list", vectorOf({5})), "\n{\n\tlist: \n\t[\n\t\t0: 5\n\t]\n}\n"},
        DescriptionCase{"MapInVectorInMap", mapOf("a", Value(ValueVector{mapOf("b", Value())})),
                        "\n{\n\ta: \n\t[\n\t\t0: \n\t\t{\n\t\t\tb: \n\t\t}\n\t]\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTest, DescriptionListsMapEntriesInIterationOrder)
{
    Value value(ValueMap{{"one", Value(1)}, {"two", Value(2)}, {"three", Value(3)}});
    std::string expected = "\n{\n";
    // The expected text follows the order in which the map itself is walked, so the test does not
    // depend on what that order is.
    for (const auto& [key, entry] : value.viewMap())
        expected += "\t" + key + ": " + entry.toString() + "\n";
    expected += "}\n";
    EXPECT_EQ(value.getDescription(), expected);
}

} // namespace
