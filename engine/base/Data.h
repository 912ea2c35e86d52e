#pragma once
/// An owned byte buffer: the form in which whole files travel.
///
/// A Data owns a buffer obtained from malloc and frees it when cleared or
/// destroyed. Moving hands the buffer over without copying bytes; copying makes
/// a buffer of its own. It takes no locks: one thread owns a Data at a time
/// (file contents cross to loader and music threads by move).
///
/// Invariant: the bytes are null exactly when the buffer holds nothing, and the
/// size is never negative; a buffer that is held with size 0 is still freed.
///
/// Usage:
/// \code
/// auto* bytes = static_cast<unsigned char*>(std::malloc(size));
/// ... fill bytes ...
/// engine::Data data;
/// data.adoptBuffer(bytes, size); // data frees it from now on
/// return data;                   // moved, not copied
/// \endcode

namespace engine {

class Data {
public:
    /// An empty Data: null bytes, size 0.
    Data() = default;

    /// A new malloc'd copy of the other's bytes; a source with nothing to copy
    /// (or a failed allocation, which is logged) gives an empty Data.
    Data(const Data& other);

    /// Takes the other's buffer; the other becomes empty.
    Data(Data&& other) noexcept;

    /// Frees this buffer and takes the other's; the other becomes empty.
    /// Moving a Data onto itself leaves it as it was.
    Data& operator=(Data&& other) noexcept;

    /// Copies are made only by construction, so that an assignment never
    /// silently duplicates a whole file.
    Data& operator=(const Data&) = delete;

    /// Frees the buffer.
    ~Data();

    /// Takes over `bytes`, a buffer from malloc holding `size` bytes, without
    /// copying; this Data frees it from now on. A buffer held before is freed
    /// (unless it is the same one). A null buffer, or a negative size (logged),
    /// leaves the Data empty; in the second case the buffer is freed at once.
    void adoptBuffer(unsigned char* bytes, int size);

    /// The buffer, or null when there is none; still owned by this Data.
    unsigned char* getBytes() const { return _bytes; }

    /// The number of bytes held.
    int getSize() const { return _size; }

    /// True when there are no bytes (null buffer or size 0).
    bool isEmpty() const { return _bytes == nullptr || _size == 0; }

    /// Frees the buffer; the Data becomes empty.
    void clear();

private:
    void takeFrom(Data& other);

    unsigned char* _bytes = nullptr;
    int _size = 0;
};

} // namespace engine
