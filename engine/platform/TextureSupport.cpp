#include "engine/platform/TextureSupport.h"

#include "engine/base/Configuration.h"

namespace engine {

TextureSupport TextureSupport::fromConfiguration()
{
    const Configuration* configuration = Configuration::getInstance();
    TextureSupport support;
    if (!configuration)
        return support;
    support.npot = configuration->supportsNPOT();
    // PVRTC and ETC1 have no accessor of their own; the probe stores them as keys.
    support.pvrtc = configuration->getValue("gl.supports_PVRTC", Value(false)).toBool();
    support.etc1 = configuration->getValue("gl.supports_ETC1", Value(false)).toBool();
    support.s3tc = configuration->supportsS3TC();
    support.atitc = configuration->supportsATITC();
    support.bgra8888 = configuration->supportsBGRA8888();
    return support;
}

} // namespace engine
