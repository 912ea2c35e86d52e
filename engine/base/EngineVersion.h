#pragma once

namespace engine {

/// The engine's version text, "3.0-rc1"; a static string, never freed.
const char* getEngineVersion();

} // namespace engine
