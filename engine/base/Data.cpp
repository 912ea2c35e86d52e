/*
 * Manages one malloc'd buffer through copy, move, adoption and release. Both move operations go
 * through takeFrom, which overwrites the pointer without freeing it, so an object that already
 * holds a buffer must call clear first.
 */
#include "engine/base/Data.h"

#include "engine/base/Fail.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
unsigned char* copyOf(const unsigned char* bytes, int size)
{
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (!copy)
        ENGINE_FAIL(nullptr, "cannot allocate %d bytes for a copy", size);
    std::memcpy(copy, bytes, static_cast<size_t>(size));
    return copy;
}
} // namespace

Data::Data(const Data& other)
{
    if (other.isEmpty())
        return;
    _bytes = copyOf(other._bytes, other._size);
    // A failed copy leaves the pointer null, and the size must then be 0 too.
    _size = _bytes ? other._size : 0;
}

Data::Data(Data&& other) noexcept
{
    takeFrom(other);
}

Data& Data::operator=(Data&& other) noexcept
{
    // Freeing first would free the very buffer a self-move means to keep.
    if (this != &other) {
        clear();
        takeFrom(other);
    }
    return *this;
}

Data::~Data()
{
    clear();
}

void Data::adoptBuffer(unsigned char* bytes, int size)
{
    // Adopting the buffer already held only changes its size; clearing here would free the bytes
    // about to be kept.
    if (bytes != _bytes)
        clear();
    if (size < 0) {
        std::free(bytes);
        _bytes = nullptr;
        _size = 0;
        ENGINE_FAIL_VOID("refusing a buffer with negative size %d", size);
    }
    _bytes = bytes;
    _size = bytes ? size : 0;
}

void Data::clear()
{
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

void Data::takeFrom(Data& other)
{
    _bytes = other._bytes;
    _size = other._size;
    // Without this reset both destructors would free the same buffer.
    other._bytes = nullptr;
    other._size = 0;
}

} // namespace engine
