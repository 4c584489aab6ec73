#pragma once
// The graphics quality level the game asks for: an index into the host's list
// of levels (0 the plainest). A request for hosts, as the target frame rate is;
// nothing that decides play reads it.

namespace eng {

class QualitySettings {
public:
    static int GetQualityLevel();
    // applyExpensiveChanges: the host may rebuild what the level changes now
    // rather than at its next convenient moment.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // Times the level was set, for tests.
    static int Changes();
};

}  // namespace eng
