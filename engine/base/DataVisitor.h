#pragma once
/// The visitor that value objects accept (double dispatch by their kind).

namespace engine {

class __String;

class DataVisitor {
public:
    virtual ~DataVisitor() = default;

    /// Called by a string object's `acceptVisitor` with that object; it is
    /// borrowed for the call, not retained.
    virtual void visit(const __String* value) = 0;
};

} // namespace engine
