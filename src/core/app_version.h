#pragma once

#include <QString>

namespace orvet {

// Names the application (which fixes its per-user configuration folder) and
// records its version. Called first thing in every mode of the executable.
void applyApplicationIdentity();

// The running program's version, up to the first "+" (what follows is a
// build number). On Windows it is the product version of the executable's
// version resource, which the build embeds; elsewhere the version the build
// records. Throws std::runtime_error (French text) when the Windows
// executable has no version resource.
QString applicationVersion();

} // namespace orvet
