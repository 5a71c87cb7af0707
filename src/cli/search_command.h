#pragma once

namespace orvet {

// `orvet search "<query>" [--start N]`: prints the decoded answer as JSON and
// exits 0; exits 3 when the server gave no usable answer, 2 when the
// environment file is missing or empty, 64 on a wrong command line.
int runSearchCommand(int &argc, char **argv);

} // namespace orvet
