// Builds the stage table from its source text and refuses a bad one.
//   zv_stages SOURCE OUTPUT_JSON   parse, check, write the table
//   zv_stages --check TABLE_JSON   check a table that already exists
// Exit code 0 when the table is fine, 1 when it is refused (each fault on
// stderr), 2 on a usage error.
#include "StageSource.h"
#include "StageValidator.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace stages;

namespace {

// The sheet has gummle0.png ... gummle9.png.
constexpr int pieceFrames = 10;

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool accepted(const picojson::value& table, const std::string& path)
{
    const std::vector<std::string> faults = StageValidator(pieceFrames).check(table);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
    return faults.empty();
}

int checkTable(const std::string& path)
{
    std::string text;
    if (!readFile(path, text))
        return 1;
    picojson::value table;
    const std::string error = picojson::parse(table, text);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: not JSON: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (!accepted(table, path))
        return 1;
    std::printf("%s: %zu stages, fine\n", path.c_str(), table.get<picojson::object>().size());
    return 0;
}

int buildTable(const std::string& sourcePath, const std::string& outputPath)
{
    std::string text, error;
    picojson::object table;
    if (!readFile(sourcePath, text))
        return 1;
    if (!StageSource::parse(text, table, error)) {
        std::fprintf(stderr, "%s: %s\n", sourcePath.c_str(), error.c_str());
        return 1;
    }
    if (!accepted(picojson::value(table), sourcePath))
        return 1;
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out << picojson::value(table).serialize();
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", outputPath.c_str());
        return 1;
    }
    std::printf("stage table: %zu stages -> %s\n", table.size(), outputPath.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--check")
        return checkTable(argv[2]);
    if (argc == 3)
        return buildTable(argv[1], argv[2]);
    std::fprintf(stderr, "usage: zv_stages SOURCE OUTPUT_JSON | zv_stages --check TABLE_JSON\n");
    return 2;
}
