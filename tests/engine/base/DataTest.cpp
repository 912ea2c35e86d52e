/*
 * Checks the owner of a malloc'd byte buffer through its life: adopting, clearing, copying and
 * moving. Small helpers build a buffer or an owner from text and read it back, and expectEmpty()
 * states what empty means. The visible checks cover pointers, sizes and contents, while missing or
 * repeated frees show up only under the address sanitizer.
 */
#include "engine/base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

using engine::Data;

// Containers such as std::vector move elements when they grow only if the move cannot throw;
// otherwise they copy when they can.
static_assert(std::is_nothrow_move_constructible_v<Data>);
static_assert(std::is_nothrow_move_assignable_v<Data>);
static_assert(!std::is_copy_assignable_v<Data>, "copies are made by construction only");

namespace {

// A malloc'd buffer holding `text`, as the file readers hand over.
unsigned char* buffer(const std::string& text)
{
    // The extra byte holds the terminator and makes even an empty text a real allocation that has
    // to be freed.
    auto* bytes = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    return bytes;
}

// The size passed on leaves out the terminator: "abc" is 4 allocated bytes but size 3.
Data dataOf(const std::string& text)
{
    Data data;
    data.adoptBuffer(buffer(text), static_cast<int>(text.size()));
    return data;
}

std::string textOf(const Data& data)
{
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// Pointer, size and isEmpty() must agree. A buffer of size zero is tested with isEmpty() alone.
void expectEmpty(const Data& data)
{
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
    EXPECT_TRUE(data.isEmpty());
}

// Leaks and double frees in these tests are caught by the address sanitizer.

TEST(DataTest, StartsEmpty)
{
    expectEmpty(Data());
}

TEST(DataTest, AdoptsABufferWithoutCopying)
{
    unsigned char* bytes = buffer("abc");
    Data data;
    data.adoptBuffer(bytes, 3);
    EXPECT_EQ(data.getBytes(), bytes);
    EXPECT_EQ(data.getSize(), 3);
    EXPECT_FALSE(data.isEmpty());
}

TEST(DataTest, AdoptingOverAHeldBufferFreesTheOldOne)
{
    Data data = dataOf("old");
    data.adoptBuffer(buffer("newer"), 5);
    EXPECT_EQ(textOf(data), "newer");
}

// Freeing the held buffer before taking the new one would leave a dangling pointer here, as both
// are the same. Only the size drops, from 3 to 2.
TEST(DataTest, AdoptingTheHeldBufferAgainOnlyChangesTheSize)
{
    Data data = dataOf("abc");
    data.adoptBuffer(data.getBytes(), 2);
    EXPECT_EQ(textOf(data), "ab");
}

TEST(DataTest, AdoptingNothingUsableLeavesItEmpty)
{
    Data data = dataOf("abc");
    data.adoptBuffer(nullptr, 10);
    expectEmpty(data);

    data.adoptBuffer(buffer("abc"), -1); // freed, not kept with a size no reader can trust
    expectEmpty(data);
}

TEST(DataTest, ABufferOfSizeZeroIsEmptyButStillFreed)
{
    Data data;
    data.adoptBuffer(buffer(""), 0);
    EXPECT_TRUE(data.isEmpty());
}

TEST(DataTest, ClearFreesAndEmpties)
{
    Data data = dataOf("abc");
    data.clear();
    expectEmpty(data);
    data.clear();
    expectEmpty(data);
}

TEST(DataTest, CopyHasABufferOfItsOwn)
{
    Data original = dataOf("abc");
    Data copy(original);
    EXPECT_NE(copy.getBytes(), original.getBytes());
    EXPECT_EQ(textOf(copy), "abc");
    copy.getBytes()[0] = 'x';
    EXPECT_EQ(textOf(original), "abc");
}

// Copying a size-zero buffer gives a null pointer, not a second zero-length allocation.
TEST(DataTest, CopyOfNothingIsEmpty)
{
    Data sizeZero;
    sizeZero.adoptBuffer(buffer(""), 0);
    expectEmpty(Data(sizeZero));
    expectEmpty(Data(Data()));
}

TEST(DataTest, MoveConstructionTakesTheBuffer)
{
    Data source = dataOf("abc");
    // Taken before the move, so the check proves the same buffer changed owner.
    const unsigned char* bytes = source.getBytes();
    Data target(std::move(source));
    EXPECT_EQ(target.getBytes(), bytes);
    EXPECT_EQ(target.getSize(), 3);
    // The source must let go of the buffer, or both destructors would free it.
    expectEmpty(source);
}

TEST(DataTest, MoveAssignmentFreesTheTargetsBufferAndTakesTheOther)
{
    Data target = dataOf("old");
    Data source = dataOf("new!");
    const unsigned char* bytes = source.getBytes();
    target = std::move(source);
    EXPECT_EQ(target.getBytes(), bytes);
    EXPECT_EQ(textOf(target), "new!");
    expectEmpty(source);

    // Assigning an empty object releases what the target held.
    target = Data();
    expectEmpty(target);
}

// Freeing the target's buffer first would destroy the very data being moved, so self-assignment
// must leave it untouched.
TEST(DataTest, MovingOntoItselfKeepsTheBuffer)
{
    Data data = dataOf("abc");
    Data& alias = data;
    data = std::move(alias);
    EXPECT_EQ(textOf(data), "abc");
}

} // namespace
