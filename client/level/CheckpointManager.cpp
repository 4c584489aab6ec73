/*
 * Takes a level from a backend answer to a running scene. A request marks the holder busy, puts up
 * a loading screen and sends a cloud call; the answer is then handled in a sequence that parses
 * the document, stores level and seed, and picks the scene. LoadScene starts a load with
 * activation held back, and Update raises the percentage each frame until it lets the scene in.
 * The flag fetching_ covers the time up to the load and operation the time after it, so together
 * they keep requests from overlapping. Failures end in Fail, which frees the holder again.
 */
#include "client/level/CheckpointManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "client/level/LoadProgress.h"
#include "client/net/BackendCall.h"
#include "client/net/CloudFunctions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sequence.h"
#include "model/ChessUtils.h"
#include "model/JsonText.h"
#include "model/Utils.h"
#include "model/level/LevelDocument.h"

namespace gg {

namespace {

// LevelLoader::Find looks the holder up by the same literal text, so the two must change together.
constexpr const char* kHolderName = "CheckpointManager";
constexpr const char* kLoadingScreen = "Loading/Prefab/BattleLoading";
constexpr float kFailureDelaySeconds = 2;

// The whole part of a shown progress in percent.
int Percent(float value) {
    // Rounding down keeps 0.995 at 99, so 100 is not shown, or acted on by Update, before the
    // value reaches 1.
    return static_cast<int>(std::floor(value * 100.0f));
}

}  // namespace

eng::Ref<CheckpointManager> CheckpointManager::instance;

void CheckpointManager::Awake() {
    if (!engine().KeepFirstInstance(&gameObject(), kHolderName)) return;  // a later holder
    instance = this;
}

// A surplus holder that is removed is not the registered one, and must not clear the reference to
// the first.
void CheckpointManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// Tries the registered holder first and skips it while its object is being destroyed; then looks
// by name in the running engine. Callers must expect nullptr, both without an engine and without a
// holder.
CheckpointManager* CheckpointManager::Find() {
    if (CheckpointManager* living = instance.get()) {
        if (!living->gameObject().isDestroying()) return living;
    }
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    eng::GameObject* holder = engine->Find(kHolderName);
    return holder ? holder->GetComponent<CheckpointManager>() : nullptr;
}

CheckpointManager* CheckpointManager::Ensure(eng::Engine& engine) {
    if (eng::GameObject* first = engine.FirstInstance(kHolderName)) {
        if (auto* holder = first->GetComponent<CheckpointManager>()) return holder;
    }
    eng::GameObject* object = engine.CreateGameObject(kHolderName);
    return object->AddComponent<CheckpointManager>();
}

void CheckpointManager::ShowLoadingScreen() {
    const int n = eng::GameRandom().Range(1, 5);  // one of the four loading screens
    eng::GameObject* screen = engine().Instantiate(kLoadingScreen + std::to_string(n));
    // Stored even when nothing was instantiated: the later users of battleLoading test it, so a
    // load can go on without a screen.
    battleLoading = screen;
    if (screen) screen->SetActive(true);
}

void CheckpointManager::GetCheckpointData(const std::string& checkpointId) {
    if (busy()) {
        eng::Debug::Log("CheckpointManager : level " + checkpointId + " asked while level " +
                        checkpoint + " is still loading; ignored");
        return;
    }
    // Set before the call goes out, so a second request is refused while the answer is pending.
    fetching_ = true;
    ShowLoadingScreen();
    checkpoint = checkpointId;
    // The answer can come after the holder is gone. The callbacks therefore keep a Ref and test
    // it, instead of capturing this.
    eng::Ref<CheckpointManager> self(this);
    CallCloudFunction(
        cloud::GetCheckpointData{checkpointId},
        [self](const CloudFunctionResult& result) {
            if (CheckpointManager* h = self.get()) h->OnGetCheckpointDataSuccess(result);
        },
        [self](const BackendError& error) {
            if (CheckpointManager* h = self.get()) h->OnGetCheckpointDataError(error);
        });
}

void CheckpointManager::GetRankData() {
    if (busy()) {
        eng::Debug::Log("CheckpointManager : the ranked level asked while level " + checkpoint +
                        " is still loading; ignored");
        return;
    }
    fetching_ = true;
    ShowLoadingScreen();
    checkpoint = "Rank";
    eng::Ref<CheckpointManager> self(this);
    CallCloudFunction(
        cloud::GetRankData{},
        [self](const CloudFunctionResult& result) {
            if (CheckpointManager* h = self.get()) h->OnGetRankDataSuccess(result);
        },
        [self](const BackendError& error) {
            if (CheckpointManager* h = self.get()) h->OnGetRankDataError(error);
        });
}

void CheckpointManager::OnGetCheckpointDataSuccess(const CloudFunctionResult& result) {
    const std::string answer = result.ResultText();
    LogBackendSuccess("OnGetCheckpointDataSuccess", answer);
    // Passed on separately because ResultText alone cannot tell a missing result from an empty
    // one.
    const bool present = result.HasResult();
    StartSequence().Then([this, present, answer] { Complete(present, answer, false); });
}

void CheckpointManager::OnGetCheckpointDataError(const BackendError& error) {
    LogBackendError("OnGetCheckpointDataError", error);
    // The loading screen must not stay up for good: end like any failed fetch.
    StartSequence().Then([this] { Complete(false, std::string(), false); });
}

void CheckpointManager::OnGetRankDataSuccess(const CloudFunctionResult& result) {
    const std::string answer = result.ResultText();
    LogBackendSuccess("OnGetRankDataSuccess", answer);
    StartSequence().Then([this, answer] { Complete(true, answer, true); });
}

void CheckpointManager::OnGetRankDataError(const BackendError& error) {
    LogBackendError("OnGetRankDataError", error);
    StartSequence().Then([this] { Complete(false, std::string(), true); });
}

// Decides how a fetch ends. Nothing stored is replaced until the document has parsed, so a failed
// fetch leaves the previous level and seed as they were.
void CheckpointManager::Complete(bool success, std::string answer, bool ranked) {
    if (!success) {
        Fail();
        return;
    }
    LevelParseResult parsed = ParseLevelDocument(answer);
    if (!parsed.level) {
        // A document a battle cannot be played from: keep the last good level and
        // end like a failed fetch.
        eng::Debug::Log("CheckpointManager : level " + checkpoint +
                        " cannot be played: " + parsed.error);
        Fail();
        return;
    }
    checkPointBase = std::move(*parsed.level);
    // The server picks each battle's seed; a document without one plays seed 1.
    battleSeed = 1;
    // The seed is read from the raw answer in a second parse. The type check lets in non-negative
    // whole numbers only: 42 is used, while -5, 1.5 or "42" leave the seed at 1.
    const nlohmann::json document = ParseJsonOrDiscarded(answer);
    if (document.is_object()) {
        const auto seed = document.find("battleSeed");
        if (seed != document.end() && seed->is_number_unsigned()) {
            battleSeed = seed->get<std::uint64_t>();
        }
    }
    std::string next;
    // The order matters: a level with a story goes to the story scene even when it is ranked or is
    // the tutorial "0".
    if (!checkPointBase.checkPointRoot.avg.empty()) {
        next = Utils::avgScene;  // the story first; the story player loads the battle
    } else if (ranked) {
        next = Utils::rankScene;
    } else if (checkpoint == "0") {
        next = Utils::phase4;  // the tutorial's battle
    } else {
        next = Utils::battleScene;
    }
    LoadScene(next);
}

// fetching_ stays true during the wait, so busy() refuses new requests until the old screen is
// gone and cannot be confused with a new one.
void CheckpointManager::Fail() {
    StartSequence().Wait(kFailureDelaySeconds).Then([this] {
        if (eng::GameObject* screen = battleLoading.get()) engine().Destroy(screen);
        battleLoading.reset();
        fetching_ = false;
    });
}

void CheckpointManager::Watch(const std::string& playerId, const std::string& checkpointId,
                              const std::string& returnScene) {
    if (busy()) return;
    fetching_ = true;
    ShowLoadingScreen();
    eng::Ref<CheckpointManager> self(this);
    CallCloudFunction(
        cloud::GetReplay{playerId, checkpointId},
        [self, checkpointId, returnScene](const CloudFunctionResult& result) {
            CheckpointManager* h = self.get();
            if (!h) return;
            const std::string answer = result.ResultText();
            h->StartSequence().Then([h, answer, checkpointId, returnScene] {
                // A refused replay must still pass through Fail, or the holder would stay busy
                // with its screen up.
                if (!h->StartPlayback(answer, checkpointId, returnScene)) h->Fail();
            });
        },
        [self](const BackendError& error) {
            LogBackendError("OnGetReplayError", error);
            if (CheckpointManager* h = self.get()) {
                h->StartSequence().Then([h] { h->Fail(); });
            }
        });
}

// Checks the whole answer before changing any member, so false means the current level, seed and
// id are untouched. The seed has no default here, unlike in Complete, because a replay fits only
// the battle it was recorded from.
bool CheckpointManager::StartPlayback(const std::string& answer, const std::string& checkpointId,
                                      const std::string& returnScene) {
    const nlohmann::json doc = ParseJsonOrDiscarded(answer);
    if (!doc.is_object() || !doc.contains("level") || !doc.contains("replay") ||
        !doc["replay"].is_string() || !doc.contains("seed") || !doc["seed"].is_number_unsigned()) {
        eng::Debug::Log("CheckpointManager : the replay of " + checkpointId + " does not read");
        return false;
    }
    // The level is nested in the answer as JSON, while the parser takes text, hence the dump.
    LevelParseResult parsed = ParseLevelDocument(doc["level"].dump());
    if (!parsed.level) {
        eng::Debug::Log("CheckpointManager : the replay's level cannot be played: " + parsed.error);
        return false;
    }
    checkPointBase = std::move(*parsed.level);
    battleSeed = doc["seed"].get<std::uint64_t>();
    // The document's battle type decides, not the id asked for: a ranked level is stored as "Rank"
    // and opens the ranked scene.
    const bool ranked = checkPointBase.battleType == static_cast<int>(BattleType::Rank);
    checkpoint = ranked ? "Rank" : checkpointId;
    playback = Playback{doc["replay"].get<std::string>(), returnScene};
    LoadScene(std::string(ranked ? Utils::rankScene : Utils::battleScene));
    return true;
}

void CheckpointManager::LoadScene(const std::string& sceneName) {
    StartSequence()
        .Then([this, sceneName] {
            operation = engine().LoadSceneAsync(sceneName);
            if (!operation) {
                eng::Debug::Log("CheckpointManager : no scene named " + sceneName);
                Fail();
                return;
            }
            operation->SetAllowSceneActivation(false);
            // Cleared only once operation is set, so busy() stays true across the handover. From
            // here Update ends the load by resetting operation.
            fetching_ = false;
        })
        .WaitUntil([this] { return operation == nullptr; });
}

void CheckpointManager::Update(float dt) {
    if (!operation) return;
    // A held-back load stops at 0.9: from there the scene is ready.
    targetValue = operation->progress() >= 0.9f ? 1.0f : operation->progress();
    if (currentValue != targetValue) {
        // Moves a share of the remaining gap each frame. At speed 1 and dt 0.02, a target of 1
        // takes the value from 0 to 0.02, then 0.0396. The share is capped at 1 so that a long
        // frame cannot overshoot.
        currentValue += (targetValue - currentValue) * std::fmin(1.0f, dt * loadingSpeed);
        // The easing only creeps towards its target, so the last hundredth is skipped; otherwise
        // the display would linger at 99%.
        if (std::fabs(currentValue - targetValue) < 0.01f) currentValue = targetValue;
    }
    if (eng::GameObject* screen = battleLoading.get()) {
        if (auto* progress = screen->GetComponentInChildren<LoadProgress>(true)) {
            if (eng::Text* text = progress->percentageText.get()) {
                text->text = std::to_string(Percent(currentValue)) + "%";
            }
        }
    }
    // Reached only when the load has passed 0.9, since below that the target itself is under 90%.
    // Resetting operation ends the wait in LoadScene and makes busy() false; the zeros give the
    // next load a fresh start.
    if (Percent(currentValue) == 100) {
        operation->SetAllowSceneActivation(true);
        targetValue = 0;
        currentValue = 0;
        operation.reset();
    }
}

}  // namespace gg
