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

// Windows: keeps Qt's regular expressions off the PCRE2 JIT, for the whole
// process; called first in main, before any expression is matched. Qt keeps
// each thread's JIT stack in a thread_local, and libstdc++ frees the main
// thread's only as its own DLL unloads, after Qt's: the process then hung in
// ExitProcess (under wine about one run in two of a test that loads pictures
// in a window; never with the JIT off). The expressions matched here are few
// and small. Elsewhere nothing changes.
void keepRegularExpressionsOffTheJit();

// Windows: Qt Quick renders on the interface thread (the "basic" render
// loop), unless QSG_RENDER_LOOP says otherwise; called first in main. Qt's
// default there, a render thread per window, left the process hanging in
// ExitProcess after main had returned (under wine, every run, on Direct3D 11
// and on OpenGL alike; never with the basic loop), as an application ending
// after its update's installer must not. The software scene graph renders on
// the interface thread anyway; a window of this size loses nothing by it.
// Elsewhere nothing changes.
void keepRenderingOnTheInterfaceThread();

} // namespace orvet
