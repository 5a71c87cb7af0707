#pragma once

#include <QString>

namespace orvet {

// Names the application (which fixes its per-user configuration folder) and
// records its version. Called first thing in every mode of the executable.
void applyApplicationIdentity();

// The running program's version, up to the first "+".
QString applicationVersion();

} // namespace orvet
