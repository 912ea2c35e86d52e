#pragma once
/// A Ref that records its destruction, for lifetime tests.

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class Counted : public engine::Ref {
public:
    /// `log` receives `name` when the object is destroyed.
    Counted(std::vector<std::string>* log = nullptr, std::string name = "")
        : _log(log), _name(std::move(name)) {}
    ~Counted() override
    {
        if (onDestroy)
            onDestroy();
        if (_log)
            _log->push_back(_name);
    }

    std::function<void()> onDestroy;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

} // namespace testing_support
