#pragma once
// The debug log: lines the game writes for developers, never shown to the player.
// Every line is kept in order so tests and tools can read them back; a host may
// also forward each line as it is written (console, file).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Debug {
public:
    using Listener = std::function<void(const std::string&)>;

    static void Log(std::string_view line);
    // Every line written since the last Clear, oldest first.
    static const std::vector<std::string>& Lines();
    static void Clear();
    // Replaces the host's forwarder (nullptr: keep lines only).
    static void SetListener(Listener listener);
    // Bounds the kept lines (oldest dropped first); 0 means no bound.
    static void SetCapacity(std::size_t maxLines);
    // Off: Log keeps and forwards nothing (a run nobody reads the lines of), and
    // callers may skip building lines. On by default; warnings are not affected.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // The engine's own warnings (missing assets, unknown animation parameters,
    // errors caught in game callbacks). Kept apart from the game's lines so that
    // tests of the game's log are not disturbed; also forwarded to the listener
    // with the prefix "warning: ".
    static void LogWarning(std::string_view line);
    static const std::vector<std::string>& Warnings();
    static void ClearWarnings();

    // A part a component needs is missing from the scene (a template, the level
    // holder, a named object): a wiring fault of the scene, not of play. When
    // part is null, warns "<owner>: no <what>" (once per text until
    // ClearWarnings, since a frame loop would repeat it) and returns true:
    //   if (Debug::Missing(holder, "BattleManager", "level holder")) return;
    static bool Missing(const void* part, std::string_view owner, std::string_view what);
};

}  // namespace eng
