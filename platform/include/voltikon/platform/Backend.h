#pragma once
// The one narrow interface between the engine core and a device. Only I/O lives behind it.
#include <filesystem>
#include <span>
#include <string>

namespace voltikon {

class Engine;

class Backend {
  public:
    virtual ~Backend() = default;
    // Reads device events into engine.inputFeed() and keeps the engine's screen (size, safe area) with the
    // device's; returns false when the user closed the game.
    virtual bool pollEvents(Engine& engine) = 0;
    // Shows the current state of the scene (draws, plays mixed audio).
    virtual void present(Engine& engine) = 0;
    // Seconds of real time, used only to pace fixed logic steps; never seen by game code.
    virtual double seconds() = 0;
    // True while the app is in the background (its clock stands still, audio pauses).
    virtual bool suspended() { return false; }
    // Called instead of frames while suspended: a device may sleep here until something happens.
    virtual void idle() {}

    // The system's preferred language as a two-letter code.
    virtual std::string systemLanguage() const { return "en"; }
    // Where the game keeps its files; empty when the device has no such folder.
    virtual std::filesystem::path dataFolder() const { return {}; }
    // A file in the data folder was replaced; a device whose storage is not durable at once makes it so.
    virtual void fileSaved(const std::filesystem::path&) {}
    // Opens a link with the device's own opener.
    virtual void openLink(const std::string&) {}
    // Plays a vibration pattern (milliseconds, on and off in turn); a device without a vibrator ignores it.
    virtual void vibrate(std::span<const int>) {}
    // The game asked to quit (the menu's Quit): what the device does about it.
    virtual void quit() {}

    // Hooks the engine's services (links, saved files) to this device.
    void connectServices(Engine& engine);
};

} // namespace voltikon
