#include "engine/base/Data.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <cstring>

namespace engine {

Data::Data(const Data& other)
{
    if (other.isEmpty())
        return;
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(other._size)));
    if (!copy) {
        log("Data: cannot allocate %d bytes for a copy", other._size);
        return;
    }
    std::memcpy(copy, other._bytes, static_cast<size_t>(other._size));
    _bytes = copy;
    _size = other._size;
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
    if (bytes != _bytes)
        clear();
    if (size < 0) {
        log("Data: refusing a buffer with negative size %d", size);
        std::free(bytes);
        _bytes = nullptr;
        _size = 0;
        return;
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
    other._bytes = nullptr;
    other._size = 0;
}

} // namespace engine
