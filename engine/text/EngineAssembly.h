#pragma once
/// Wires the layers above the core into the layers below it: the Director
/// gets its statistics display and its ordered tear-down, the application its
/// Director-backed loop host. Every program that runs the engine calls
/// `install` at its start, before it makes the Director or the application;
/// nothing installs it behind the program's back.
///
/// The tear-down reaches caches of every layer up to this one, so it is run
/// from here, the one place that stands above all of them; the Director calls
/// it at the purge frame. Its steps and their order are fixed; `purge` can
/// report each step by name before it runs, which is how the order is tested.
///
/// NOTE: a caches' layer added above this one moves this file up.

#include <functional>
#include <string>

namespace engine {

class Director;

class EngineAssembly {
public:
    /// Told the name of each tear-down step just before it runs.
    using StepObserver = std::function<void(const std::string& step)>;

    /// Tear the engine down in order and release `director`: stop every
    /// timer, release the scenes, stop the animation, drop the statistics
    /// labels, stop the texture loader thread, free the primitive drawing's
    /// buffers, destroy the animation, sprite-frame and shader caches, the
    /// file layer and the configuration, forget the GL state cache, release
    /// the texture cache, delete the renderer (its GL buffers go while the
    /// context is current), end the view and release the Director.
    static void purge(Director& director, const StepObserver& observer = {});

    /// Hand the Director and the application what this layer provides; called
    /// by the program's start, safe to repeat.
    static void install();
};

} // namespace engine
