// Property-list bytes through the SAX front end into a dictionary tree.
#include "engine/platform/DictMaker.h"
#include "engine/platform/SaxParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::DictMaker maker;
    engine::SaxParser parser;
    parser.setDelegator(&maker);
    (void)parser.parseBuffer(reinterpret_cast<const char*>(data), size);
    return 0;
}
