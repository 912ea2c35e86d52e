#include "game/puzzle/StageTable.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/JsonNesting.h"

#include <exception>

namespace {

// The shipped table is a few kilobytes; anything far beyond is no stage table.
constexpr int largestTable = 1 << 20;
// A stage nests three deep ({"0": {"data": [[...]]}}); picojson recurses
// once per level, so a deep text must be refused before it is parsed.
constexpr int deepestNesting = 8;

} // namespace

bool StageTable::initWithFile(const std::string& fileName)
{
    _stages.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::Data data = files ? files->readFileAsData(fileName) : engine::Data();
    if (data.isEmpty())
        ENGINE_FAIL(false, "%s cannot be read or is empty", fileName.c_str());
    if (data.getSize() > largestTable)
        ENGINE_FAIL(false, "%s is %d bytes, larger than %d", fileName.c_str(), data.getSize(), largestTable);
    return initWithText(std::string(reinterpret_cast<const char*>(data.getBytes()),
                                    static_cast<size_t>(data.getSize())));
}

bool StageTable::initWithText(const std::string& text)
{
    _stages.clear();
    if (text.size() > static_cast<size_t>(largestTable))
        ENGINE_FAIL(false, "the table is %zu bytes, larger than %d", text.size(), largestTable);
    if (!jsonNestsWithin(text.data(), text.size(), deepestNesting))
        ENGINE_FAIL(false, "the table nests too deep (more than %d levels)", deepestNesting);
    picojson::value table;
    std::string error;
    std::string::const_iterator end = text.begin();
    try {
        end = picojson::parse(table, text.begin(), text.end(), &error);
    } catch (const std::exception&) {
        // picojson throws for a number beyond the double range.
        error = "number out of range";
    }
    // The parser's message quotes the bytes near the fault, which are garbage
    // when the file was enciphered with another key: only the kind is told.
    if (!error.empty())
        ENGINE_FAIL(false, "the table is not JSON (%s)",
                    error.compare(0, 12, "syntax error") == 0 ? "syntax error" : error.c_str());
    const size_t trailing = text.find_first_not_of(" \t\r\n", static_cast<size_t>(end - text.begin()));
    if (trailing != std::string::npos)
        ENGINE_FAIL(false, "the table has bytes after its JSON text, from byte %zu", trailing);
    if (!table.is<picojson::object>())
        ENGINE_FAIL(false, "the table is not a JSON object");
    _stages = std::move(table.get<picojson::object>());
    return true;
}

int StageTable::getStageCount() const
{
    int count = 0;
    while (_stages.count(std::to_string(count)) != 0)
        ++count;
    return count;
}

bool StageTable::getStage(int index, StageData& out) const
{
    const auto stage = _stages.find(std::to_string(index));
    if (stage == _stages.end())
        ENGINE_FAIL(false, "stage %d: missing", index);
    std::vector<std::string> faults;
    if (StageRules::readStage(stage->second, out, faults))
        return true;
    for (const std::string& fault : faults)
        engine::log("StageTable: stage %d: %s", index, fault.c_str());
    return false;
}
