#pragma once
/// The reference-counted base of every engine object.
///
/// An object starts with one reference, owned by its creator. `retain` adds one,
/// `release` drops one and deletes the object when none remain, `autorelease`
/// hands the creator's reference to the current AutoreleasePool, which drops it
/// when the Director clears the pool at the end of the frame.
///
/// Counts and pools are used on the main thread only; the object id counter is
/// atomic because objects are also constructed on loader threads.
///
/// Usage:
/// \code
/// auto* node = new Node();   // count 1
/// node->autorelease();       // the pool owns that reference now
/// parent->keep(node);        // whoever keeps it retains it
/// \endcode

#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Add one reference.
    void retain();

    /// Drop one reference; deletes the object when the count reaches 0.
    void release();

    /// Hand one reference to the current autorelease pool; returns this object.
    Ref* autorelease();

    /// The number of references held.
    unsigned int getReferenceCount() const { return _referenceCount; }

    /// Process-wide id, from 1 in order of construction, never reused.
    unsigned int getObjectId() const { return _objectId; }

    /// Id of a script-side twin; always 0, nothing sets it.
    int getScriptObjectId() const { return _scriptObjectId; }

protected:
    Ref();

private:
    unsigned int _referenceCount;
    unsigned int _objectId;
    int _scriptObjectId;
};

} // namespace engine
