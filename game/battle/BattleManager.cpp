/*
 * Runs a battle from set-up to result. Awake makes the inactive templates, seeds the random
 * generator and reads the level; Start then lays out the board from them. Update moves the clock
 * and camera, checks for loss and win, and works the player's controls, in that order. The loss
 * and win checks share their flags, and whichever result comes first shuts out the other. In a
 * playback, recorded input is queued frame by frame, while the viewer's own pointer works just the
 * playback controls.
 */
#include "game/battle/BattleManager.h"

#include <cstdio>
#include <cstdlib>

#include "client/level/CheckpointManager.h"
#include "client/settings/SaveManager.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "game/battle/BattleMusicController.h"
#include "game/battle/ChessUI.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/IndexController.h"
#include "game/battle/units/SoundVolume.h"
#include "model/ChessUtils.h"

namespace gg {
namespace {

// Reads a whole number as scanf's %d does: white space, an optional sign, digits;
// the int keeps the number's low 32 bits. False when there are no digits or the
// number needs more than 63 bits (where the C libraries' scanf give -1, 0 or
// the low bits, each its own). Not sscanf itself: that would bring the C
// library's float reader into the browser download.
bool ReadScanInt(const char*& p, int& out) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // The pointer has already moved past spaces and sign here, so a caller must not reuse it after
    // a failure.
    if (*p < '0' || *p > '9') return false;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const auto digit = static_cast<unsigned>(*p - '0');
        // Tested before multiplying, so value never passes the largest signed 64-bit number and
        // cannot wrap.
        if (value > (9223372036854775807ULL - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // The sign is applied in unsigned arithmetic, where negation cannot overflow. 4294967297 is
    // one more than 32 bits hold and comes out as 1.
    out = static_cast<int>(static_cast<unsigned>(negative ? 0 - value : value));
    return true;
}

}  // namespace

// Gives an inactive object to copy from, or null when it cannot be made. Code that copies a
// template switches the copy on itself and checks for a missing template first.
eng::GameObject* BattleManager::MakeTemplate(const char* path) {
    eng::GameObject* t = engine().Instantiate(path);
    if (t) t->SetActive(false);
    return t;
}

void BattleManager::Awake() {
    saveManager = GetComponent<SaveManager>();
    // 1. templates
    chessBasic = MakeTemplate("Chess/Prefab/Chess2");
    attackNone = MakeTemplate("Effect/None");
    attackFire = MakeTemplate("Effect/Fire");
    attackWater = MakeTemplate("Effect/Water");
    attackThunder = MakeTemplate("Effect/Thunder");
    bombEffect = MakeTemplate("Effect/bombEffect");
    dizzy = MakeTemplate("Effect/Dizzy");
    rebornEffect = MakeTemplate("Effect/RebornEffect");
    skill = MakeTemplate("Effect/Skill");
    swordEffect = MakeTemplate("Effect/SwordEffect");
    indexDetect = MakeTemplate("Battle/Prefab/IndexDetect");
    // 2.
    if (eng::GameObject* name = eng::GameObject::Find("Name")) {
        nameObject_ = name;
        nameText = name->GetComponentInChildren<eng::Text>(true);
    }
    checkpointManager = CheckpointManager::Find();
    // 3.
    Utils::SetCheckBoardIndex(checkBoardIndex);
    // Without the level holder the rest of Awake is skipped: the templates exist, but nothing is
    // seeded and no level data is read.
    if (eng::Debug::Missing(checkpointManager, "BattleManager",
                            "level holder \"CheckpointManager\""))
        return;
    // One seed per battle: the layout, every chance roll and the ranked draws follow it.
    eng::GameRandom().Seed(checkpointManager->battleSeed);
    if (checkpointManager->playback) StartPlayback();
    const CheckPointRoot& root = checkpointManager->GetCheckPointRoot();
    // 4.
    if (eng::Text* t = nameText.get()) t->text = root.checkPointNameTW;
    // 5. (a level without wave rows is refused before it gets here; an empty one
    // simply has no length)
    secondMax = root.checkPoint.empty() ? 0.0f : static_cast<float>(root.checkPoint.back().second);
    // 6.
    battleType = checkpointManager->GetBattleType();
    if (battleType == static_cast<int>(BattleType::Rank)) {
        if (eng::GameObject* clock = eng::GameObject::Find("TimeText")) {
            timeText = clock->GetComponentInChildren<eng::Text>(true);
        }
    }
    // 7. map decoration of campaign levels
    if (battleType == static_cast<int>(BattleType::Battle)) {
        // MapIndex gives -1 for a name it cannot read; no entry matches that, so every decoration
        // is switched off.
        const int map = MapIndex(checkpointManager->GetCheckpoint());
        for (std::size_t m = 0; m < battleMap.size(); ++m) {
            if (eng::GameObject* o = battleMap[m].get()) o->SetActive(static_cast<int>(m) == map);
        }
    }
}

// Turns a level name into a decoration index, three to each first number, with second numbers
// above 3 sharing the third. "1-1" gives 0; "2-5" is taken as 2 and 3 and gives 3 * 2 + 3 - 4 = 5.
// Other forms give -1.
int BattleManager::MapIndex(const std::string& checkpoint) {
    // "%d-%d" and nothing after
    int a = 0, b = 0;
    const char* p = checkpoint.c_str();
    // The reader accepts a sign, so "1--2" passes this line as 1 and -2 and is turned down by the
    // range test below.
    if (!ReadScanInt(p, a) || *p++ != '-' || !ReadScanInt(p, b) || *p != '\0') return -1;
    if (b > 3) b = 3;
    // Worked out in 64 bits because three times a large first number would overflow an int. The
    // upper limit in the next test then keeps the cast back to int exact.
    const long long index = 3LL * a + b - 4;
    if (a < 1 || b < 1 || index < 0 || index > 1000000) return -1;
    return static_cast<int>(index);
}

void BattleManager::Start() {
    eng::Time::SetTargetFrameRate(60);
    if (battleType == static_cast<int>(BattleType::Battle)) {
        if (UsesArvex()) {
            RequestRewardedAdArvex();
        } else {
            RequestRewardedAdGoogle();
        }
    }
    // ResetIndex has to come before InitChessArray, which marks the starting cells as taken; the
    // other way round those marks would be wiped.
    ResetIndex();
    InitChessArray();
    InitIndexObject();
    InitSkill();
    battleMusic = GetComponent<BattleMusicController>();
}

void BattleManager::ResetIndex() {
    // True means taken. Cells 15 to 24 start as taken, which leaves 0 to 14 open until the pieces
    // are placed.
    indexExist.fill(false);
    for (std::size_t h = 15; h < 25; ++h) indexExist[h] = true;
}

// Draws up to n different numbers from 0 to total - 1. Asking for more than total gives each
// number once, and a count of zero or less gives an empty list.
std::vector<int> BattleManager::GetRandomSequence(int total, int n) {
    std::vector<int> list;
    std::vector<int> out;
    if (total <= 0 || n <= 0) return out;
    list.reserve(static_cast<std::size_t>(total));
    for (int k = 0; k < total; ++k) list.push_back(k);
    int r = total;
    for (int k = 0; k < n && r > 0; ++k) {
        const int pick = eng::GameRandom().Range(0, r);
        out.push_back(list[static_cast<std::size_t>(pick)]);
        // The last unused number fills the gap and the range shrinks by one, so nothing is drawn
        // twice. With total 5 and a first pick of 1, place 1 then holds 4, and the next pick is
        // among places 0 to 3.
        list[static_cast<std::size_t>(pick)] = list[static_cast<std::size_t>(r - 1)];
        --r;
    }
    return out;
}

void BattleManager::InitChessArray() {
    if (eng::Debug::Missing(checkpointManager, "BattleManager",
                            "level holder \"CheckpointManager\""))
        return;
    static constexpr int kStartCells[9] = {0, 1, 2, 10, 11, 12, 20, 21, 22};
    const int pieces = static_cast<int>(checkpointManager->GetChessDataRoot().size());
    // Nine numbers are drawn whatever the number of pieces, so the later rolls from the same seed
    // do not shift with it. Entry i gives the piece for start cell i and for card i.
    const std::vector<int> seq = GetRandomSequence(9, 9);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        const int cell = kStartCells[i];
        SetIndexExist(Utils::DeNormalizeIndex(cell), true);
        if (seq[i] >= pieces) continue;  // a level with fewer pieces leaves the cell empty
        eng::GameObject* piece = SetChess(cell, seq[i]);
        if (ChessUI* card = Card(static_cast<int>(i))) {
            card->SetDataIndex(seq[i]);
            card->SetCharacter(piece);
        }
    }
}

void BattleManager::InitIndexObject() {
    eng::GameObject* detector = indexDetect.get();
    if (eng::Debug::Missing(detector, "BattleManager", "template indexDetect")) return;
    for (int h = 0; h < 25; ++h) {
        // The detector stands at the full-board place of half-board cell h, but keeps h itself as
        // its index. The two numberings must not be mixed: checkBoardIndex takes the full one,
        // indexExist the half one.
        const eng::Vector3 c = checkBoardIndex[static_cast<std::size_t>(Utils::NormalizeIndex(h))];
        eng::GameObject* copy =
            engine().Instantiate(*detector, {c.x, 0.0f, c.z}, eng::Quaternion::identity());
        if (!copy) continue;
        if (auto* index = copy->GetComponent<IndexController>()) {
            index->index = h;
            index->battleManager = this;
        }
        copy->SetActive(true);
    }
}

// Places piece dataIndex on full-board cell index (0 to 49) and returns its holder, or null when
// an argument is out of range or the template is missing. It does not mark the cell as taken;
// InitChessArray does that itself.
eng::GameObject* BattleManager::SetChess(int index, int dataIndex) {
    if (!checkpointManager || index < 0 || index >= 50) return nullptr;
    const auto& pieces = checkpointManager->GetChessDataRoot();
    if (dataIndex < 0 || dataIndex >= static_cast<int>(pieces.size())) return nullptr;
    eng::GameObject* basic = chessBasic.get();
    if (eng::Debug::Missing(basic, "BattleManager", "template chessBasic")) return nullptr;
    const ChessData& d = pieces[static_cast<std::size_t>(dataIndex)];
    const eng::Vector3 cell = checkBoardIndex[static_cast<std::size_t>(index)];
    // 1. the holder
    eng::GameObject* holder =
        engine().Instantiate(*basic, {cell.x, Utils::CHESS_Y, cell.z}, eng::Quaternion::identity());
    if (!holder) return nullptr;
    holder->SetActive(true);
    // 2. the model, under the board until the rock opens
    eng::GameObject* model = nullptr;
    // Types 0 to 6 load a model by number, so type 3 loads "Chess/Prefab/Character3". Other types
    // take the tower path and are turned by -90 degrees.
    if (d.chessType >= 0 && d.chessType <= 6) {
        model = engine().Instantiate("Chess/Prefab/Character" + std::to_string(d.chessType));
    } else {
        // A tower's model is named by its id; a tower without its own model
        // uses the common model of its kind.
        std::string path = "Chess/Prefab/" + d.id;
        if (!engine().assets().HasTemplate(path)) {
            path = "Chess/Prefab/" + ChessUtils::Name(static_cast<ChessType>(d.chessType));
        }
        model = engine().Instantiate(path, {}, eng::Quaternion::Euler(0, -90, 0));
    }
    if (model) {
        model->SetActive(true);
        model->transform().SetParent(&holder->transform());
        // Set after parenting and in world space, so the model ends at height -2 whatever the
        // holder's own height.
        model->transform().SetPosition({cell.x, -2.0f, cell.z});
    }
    // 3. the stats of the piece's level
    ChessController* piece = holder->GetComponent<ChessController>();
    if (piece) piece->Init(d, dataIndex, index);
    return holder;
}

// The order matters. Input is recorded before a playback queues its own, and the timer moves
// before the checks that read it. The timer stops once a loss has been handled, but runs on after
// a win.
void BattleManager::Update(float dt) {
    recorder.Record(engine().input(), engine().screen());
    if (watching) PlaybackFrame();
    // 1. clock
    if (!justLose) timer += dt;
    // 2. ranked clock text
    if (battleType == static_cast<int>(BattleType::Rank)) {
        if (eng::Text* t = timeText.get()) {
            // The text changes once a second; it is written only then.
            const int second = Utils::Round(static_cast<double>(timer));
            // Compared by the same rounding RankClockText uses, so the kept text is never out of
            // date. The empty test makes sure it is written the first time.
            if (second != clockSecond_ || clockText_.empty()) {
                clockSecond_ = second;
                clockText_ = RankClockText(timer);
            }
            t->text = clockText_;
        }
    }
    // 3. zoom
    if (eng::GameObject* cam = mainCamera.get()) {
        // Each update covers a tenth of the distance left: zooming in from x 2.31 to 1.84 gives
        // 2.263 after the first. The pace therefore follows the number of updates, not dt.
        const eng::Vector3 goal =
            zoomIn ? eng::Vector3{1.84f, 4.43f, 0} : eng::Vector3{2.31f, 5.24f, 0};
        cam->transform().SetPosition(eng::Vector3::Lerp(cam->transform().position(), goal, 0.1f));
    }
    // 4. level name
    if (timer > 3.0f) {
        eng::GameObject* name = nameObject_.get();
        if (name && name->activeSelf()) name->SetActive(false);
    }
    // 5., 6.
    CheckLose(dt);
    CheckWin();
    // 7. - 10.
    PressChess();
    SkillTimer();
    DragChess();
    OpenAowEffect(reachBattleFormat);
}

std::string BattleManager::RankClockText(float seconds) {
    const int s = Utils::Round(static_cast<double>(seconds));
    // Exactly 60 still reads "60"; 61 reads "1 : 01" and 125 reads "2 : 05".
    if (s > 60) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d : %02d", s / 60, s % 60);
        return buf;
    }
    return std::to_string(s);
}

// Does two things once isLose is set: a one-time reaction guarded by justLose and, in campaign
// levels, a single call of Reward four seconds later. A ranked battle updates the score instead of
// opening the loss panel.
void BattleManager::CheckLose(float dt) {
    if (!isLose) return;
    const bool campaign = battleType == static_cast<int>(BattleType::Battle);
    if (campaign) {
        loseTime += dt;
        if (loseTime >= 4.0f && !isRewarded) {
            // Set before the call, so later frames past the four seconds do not call Reward again.
            isRewarded = true;
            Reward();
        }
    }
    if (!justLose) {
        if (eng::GameObject* o = maskBlack.get()) o->SetActive(true);
        justLose = true;
        if (eng::AudioSource* a = skillAudio.get()) a->PlayOneShot("Sound/Lose", SoundVolume());
        if (campaign) {
            if (eng::GameObject* o = loseGroup.get()) o->SetActive(true);
        } else if (battleType == static_cast<int>(BattleType::Rank)) {
            UpdateRankScore();
        }
    }
}

// A campaign battle is won when the time of the last wave row has passed and no object tagged
// "Enemy" is left. With a last row at 90, an empty board at 40 is not yet a win. A level without
// rows has secondMax 0 and is won as soon as no enemy is found.
void BattleManager::CheckWin() {
    if (battleType != static_cast<int>(BattleType::Battle)) return;
    if (timer < secondMax || isLose) return;
    if (engine().FindWithTag("Enemy")) return;
    isWin = true;
    if (!justWin) {
        if (eng::GameObject* o = maskBlack.get()) o->SetActive(true);
        if (eng::GameObject* o = winGroup.get()) o->SetActive(true);
        if (eng::AudioSource* a = skillAudio.get()) a->PlayOneShot("Sound/Win", SoundVolume());
        justWin = true;
    }
}

void BattleManager::SetLose() {
    // A win already reached stands, so a late call changes nothing.
    if (!isWin) isLose = true;
}

// Frees the piece's cell and then destroys the piece. The cell is worked out from its position,
// and a negative result, for a place outside the half board, frees nothing.
void BattleManager::ChessDie(eng::GameObject* piece) {
    if (!piece) return;
    const eng::Vector3 p = piece->transform().position();
    const int h = Utils::DeNormalizeIndex(CheckIndex(p.x, p.y, p.z));
    if (h >= 0) SetIndexExist(h, false);
    eng::Destroy(piece);
}

void BattleManager::SetIndexExist(int halfIndex, bool taken) {
    // Callers pass converted indices unchecked, so a cell outside the half board is ignored here.
    if (halfIndex < 0 || halfIndex >= 25) return;
    indexExist[static_cast<std::size_t>(halfIndex)] = taken;
}

void BattleManager::Dizzy(eng::GameObject* piece) {
    eng::GameObject* field = dizzy.get();
    if (!piece || eng::Debug::Missing(field, "BattleManager", "template dizzy")) return;
    const eng::Vector3 p = piece->transform().position();
    eng::GameObject* copy =
        engine().Instantiate(*field, {p.x, 0.01f, p.z + 1.0f}, eng::Quaternion::identity());
    if (!copy) return;
    copy->SetActive(true);
    DizzyCancel(copy, 3.0f);
}

void BattleManager::DizzyCancel(eng::GameObject* field, float time) {
    // Held as a Ref because the field may be destroyed during the wait; both steps then find null
    // and do nothing.
    eng::Ref<eng::GameObject> ref(field);
    StartSequence()
        .Wait(time)
        .Then([ref] {
            if (eng::GameObject* f = ref.get()) {
                // The field is first lowered and destroyed half a second later, so one made by
                // Dizzy with 3 s is gone after 3.5 s.
                eng::Vector3 p = f->transform().position();
                p.y = Utils::AttackDown;
                f->transform().SetPosition(p);
            }
        })
        .Wait(0.5f)
        .Then([ref] {
            if (eng::GameObject* f = ref.get()) eng::Destroy(f);
        });
}

void BattleManager::PauseGame() {
    eng::Time::SetTimeScale(0);
}
void BattleManager::ResumeGame() {
    // Goes back to 1, not to an earlier scale. SetSpeed's double speed is kept as steps per frame,
    // so a pause does not undo it.
    eng::Time::SetTimeScale(1);
}

void BattleManager::StartPlayback() {
    const CheckpointManager::Playback& p = *checkpointManager->playback;
    if (!playback.Load(p.replay)) {
        eng::Debug::Log("BattleManager : the replay has no recorded input; nothing to watch");
    }
    // Set even when the replay could not be loaded: the battle still runs as a playback and the
    // viewer still cannot play it.
    watching = true;
    // The filter is handed to the engine's input and may be called after this manager is gone,
    // hence a Ref and not a plain this.
    eng::Ref<BattleManager> self(this);
    engine().input().SetFilter([self](eng::Input::PointerKind kind, eng::Vector2 at) {
        BattleManager* b = self.get();
        return b ? b->PlaybackPointer(static_cast<int>(kind), at) : false;
    });
    for (auto* control : {&replayPauseButton, &replaySpeedButton}) {
        if (eng::GameObject* o = control->get()) o->SetActive(true);
    }
    playback.Begin(engine());
}

// The viewer's pointer during a playback: a press and release on one of the playback's
// controls works it; nothing reaches the battle.
bool BattleManager::PlaybackPointer(int kind, eng::Vector2 host) {
    const eng::Screen& screen = engine().screen();
    // Host coordinates are scaled to screen units, the ones screenRect uses: with a host 960 wide
    // and a screen 1920 wide, x 480 becomes 960.
    const eng::Vector2 at{
        host.x * static_cast<float>(screen.width()) / static_cast<float>(screen.hostWidth()),
        host.y * static_cast<float>(screen.height()) / static_cast<float>(screen.hostHeight())};
    std::string under;
    for (auto* control : {&replayPauseButton, &replaySpeedButton}) {
        eng::GameObject* o = control->get();
        eng::RectTransform* r = o ? o->rectTransform() : nullptr;
        if (r && o->activeInHierarchy() && r->screenRect().Contains(at)) under = o->name();
    }
    const auto down = static_cast<int>(eng::Input::PointerKind::Down);
    const auto up = static_cast<int>(eng::Input::PointerKind::Up);
    if (kind == down) playbackPressed = under;
    if (kind == up) {
        // The release must be on the control that was pressed, so sliding off before letting go
        // cancels the press.
        if (!under.empty() && under == playbackPressed) {
            // Told apart by object name, with anything else taken as the speed control; renaming
            // the pause button would make it change the speed.
            if (under == "replayPauseBtn") {
                playback.TogglePause(engine());
            } else {
                playback.NextSpeed(engine());
            }
            ShowPlaybackControls();
        }
        playbackPressed.clear();
    }
    return true;
}

void BattleManager::ShowPlaybackControls() {
    if (eng::GameObject* o = replayPauseButton.get()) {
        if (eng::Image* image = o->GetComponent<eng::Image>()) {
            // The picture shows what the next press will do, so it is Resume while paused.
            image->sprite = playback.paused() ? "Battle/UI/Resume" : "Battle/UI/Pause";
        }
    }
    if (eng::GameObject* o = replaySpeedButton.get()) {
        if (eng::Image* image = o->GetComponent<eng::Image>()) {
            // Built from the current speed, so 2 gives "Battle/UI/Replay2x"; each speed the
            // playback can take needs its own picture.
            image->sprite = "Battle/UI/Replay" + std::to_string(playback.speed()) + "x";
        }
    }
}

void BattleManager::PlaybackFrame() {
    // Negative means the battle is still going. The first frame with a result sets 150 and counts
    // it down at once, so the scene is left on the 150th such frame, about 2.5 s at 60 frames a
    // second.
    if (playbackEndFrames < 0 && (isWin || isLose)) playbackEndFrames = 150;
    if (playbackEndFrames < 0) {
        playback.Queue(engine(), recorder.frame());
        return;
    }
    // The battle is over: a moment to see it, then back where the watching started.
    if (--playbackEndFrames != 0) return;
    // Copied into a string of its own because reset() below destroys the playback that holds the
    // scene name.
    const std::string back = checkpointManager && checkpointManager->playback
                                 ? checkpointManager->playback->returnScene
                                 : std::string(Utils::missionScene);
    playback.End(engine());
    if (checkpointManager) checkpointManager->playback.reset();
    engine().LoadScene(back);
}

void BattleManager::SetSpeed() {
    fastForward = !fastForward;
    // Fast forward runs two steps per frame and leaves the time scale alone.
    engine().SetStepsPerFrame(fastForward ? 2 : 1);
    if (eng::GameObject* b = speedButton.get()) {
        if (eng::Image* image = b->GetComponent<eng::Image>()) {
            image->sprite = fastForward ? "Battle/UI/SpeedOn" : "Battle/UI/Speed";
        }
    }
}

// Null for a card number outside 0 to 8, an empty slot or an object without a ChessUI, so callers
// test the result.
ChessUI* BattleManager::Card(int card) const {
    if (card < 0 || card >= 9) return nullptr;
    eng::GameObject* o = chessUiArray[static_cast<std::size_t>(card)].get();
    return o ? o->GetComponent<ChessUI>() : nullptr;
}

// Null when any link is missing: the card, its character or the piece's controller.
ChessController* BattleManager::CardPiece(int card) const {
    ChessUI* c = Card(card);
    eng::GameObject* piece = c ? c->GetCharacter() : nullptr;
    return piece ? piece->GetComponent<ChessController>() : nullptr;
}

}  // namespace gg
