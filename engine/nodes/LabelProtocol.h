#pragma once
/// What a node that shows a text lets callers do: change the text and read it.

#include <string>

namespace engine {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;

    /// Show `text` from now on.
    virtual void setString(const std::string& text) = 0;
    /// The text as set.
    virtual const std::string& getString() const = 0;
};

} // namespace engine
