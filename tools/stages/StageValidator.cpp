/*
 * Collects the faults of a whole stage table instead of stopping at the first bad stage. check()
 * tests the table's shape and keys and passes each stage it finds to checkStage(), which adds its
 * own checks to those of StageRules.
 */
#include "StageValidator.h"

#include "game/puzzle/StageRules.h"

#include <algorithm>

namespace stages {

namespace {

// Fewer kinds make lines fall into place by themselves.
constexpr int minimumKinds = 3;

} // namespace

StageValidator::StageValidator(int pieceKinds)
    : _pieceKinds(pieceKinds)
{
}

std::vector<std::string> StageValidator::check(const picojson::value& table) const
{
    std::vector<std::string> faults;
    if (!table.is<picojson::object>()) {
        faults.push_back("the table is not a JSON object");
        return faults;
    }
    const picojson::object& stages = table.get<picojson::object>();
    if (stages.empty())
        faults.push_back("the table has no stages");
    // The quest menu stops at the first missing number, so every key must be
    // one of "0" ... "N-1".
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string key = std::to_string(i);
        auto stage = stages.find(key);
        if (stage == stages.end())
            faults.push_back("stage " + key + " is missing");
        else
            checkStage(key, stage->second, faults);
    }
    return faults;
}

void StageValidator::checkStage(const std::string& key, const picojson::value& stage,
                                std::vector<std::string>& faults) const
{
    const std::string where = "stage " + key + ": ";
    StageData data;
    std::vector<std::string> found;
    const bool readable = StageRules::readStage(stage, data, found);
    if (stage.is<picojson::object>()) {
        if (data.name.empty())
            found.emplace_back("no name");
        // Compares the whole message, so this text must match the one readStage() adds. Without a
        // number, the range check would judge a count that was never read.
        const bool kindsRead = std::find(found.begin(), found.end(), "num must be a number") == found.end();
        if (kindsRead) {
            const std::string kinds = StageRules::kindsFault(data.kinds, minimumKinds, _pieceKinds);
            if (!kinds.empty())
                found.push_back(kinds);
        }
    }
    if (readable) {
        const std::vector<std::string> ice = StageRules::iceFaults(data);
        found.insert(found.end(), ice.begin(), ice.end());
    }
    // The prefix goes on last because the search above needs the bare messages.
    for (const std::string& fault : found)
        faults.push_back(where + fault);
}

} // namespace stages
