/*
 * Supplies the version text that Configuration stores under "engine.version".
 */
#include "engine/base/EngineVersion.h"

namespace engine {

const char* getEngineVersion()
{
    return "3.0-rc1";
}

} // namespace engine
