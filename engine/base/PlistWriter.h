#pragma once
/// Turning Values into the elements of an XML property list.

#include "engine/base/Value.h"

#include <tinyxml2.h>

namespace engine {

/// A "dict" element made in `document` (which owns it): a "key" element and a
/// value element per entry, in the map's iteration order. Entries whose value
/// has no property-list form are left out, key and all.
tinyxml2::XMLElement* writePlistDict(const ValueMap& dictionary, tinyxml2::XMLDocument* document);

/// An "array" element made in `document`: one value element per item, in
/// order; items with no property-list form are left out.
tinyxml2::XMLElement* writePlistArray(const ValueVector& array, tinyxml2::XMLDocument* document);

/// The element of one value: "integer", "real" (written with enough digits
/// to read back equal), "true"/"false", "string", "array" or "dict"; null for
/// none, byte and integer-keyed maps, which have no property-list form.
tinyxml2::XMLElement* writePlistValue(const Value& value, tinyxml2::XMLDocument* document);

} // namespace engine
