#pragma once
/// The interface of objects that can make a copy of themselves.
///
/// Reference-counted classes take it as a second base beside `Ref`; the copy
/// comes back autoreleased, so the caller retains it to keep it.

namespace engine {

class Clonable {
public:
    /// A new autoreleased copy of this object.
    virtual Clonable* clone() const = 0;

    virtual ~Clonable() = default;
};

} // namespace engine
