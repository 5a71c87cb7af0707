#pragma once

namespace orvet {

// Ends what the last objects left running on other threads, so that the
// process goes on with its main thread alone: the deferred deletions that no
// event loop runs any more (Qt Quick's image reader thread goes that way when
// its engine is destroyed) and the global thread pool's idle threads. Called
// on the main thread once the application's objects are gone, before main
// returns. A thread still alive when a Windows process exits takes part in the
// loader's shutdown; under wine the process then hung in ExitProcess.
void endWorkerThreads();

} // namespace orvet
