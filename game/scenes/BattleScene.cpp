/*
 * Builds the battle scene in code: first the board, gems and spawners, then the camera that
 * carries BattleManager, then the interface. BattleManager is the hub: as objects are made they
 * are stored in its fields, and the button listeners call its methods. Order matters, since
 * spawners need the gems, the map list finds its objects by name, and interface elements need the
 * canvas on their parent. RegisterBattleScenes sets up the templates and animator hooks and then
 * offers the same builder under both scene names.
 */
#include "game/scenes/BattleScene.h"

#include <string>

#include "client/settings/SaveManager.h"
#include "game/battle/BattleControls.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BattleMusicController.h"
#include "game/battle/ChessUI.h"
#include "game/battle/ResetController.h"
#include "game/battle/ResetTimer.h"
#include "model/Utils.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/Physics.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "game/scenes/BannerVisibility.h"
#include "game/scenes/BattleCameraFit.h"
#include "game/scenes/BattleTemplates.h"
#include "game/battle/units/BornEnemyController.h"
#include "game/battle/units/StatusTextController.h"

namespace gg {

namespace {

// Interface layout in 1920 x 1080 design units (origin bottom left). Each element
// keeps to the edge or the middle it is drawn near, so that on a wider or
// narrower screen the card bar stays at the bottom, the controls in the
// corners and the panels in the middle.
struct Layout {
    // Nine cards in steps of 150 from 360 end at 1560, so the row is centred on 960.
    static constexpr float CardY = 90, CardSize = 150, FirstCardX = 360, CardStep = 150;
    static constexpr eng::Vector2 Recall{75, 90}, Skill{1845, 90}, Pause{75, 1005},
        Resume{195, 1005}, Speed{315, 1005}, ReplayPause{1605, 1005}, ReplaySpeed{1725, 1005},
        Zoom{1845, 1005}, Name{960, 880}, Time{960, 1005};
    static constexpr float Width = 1920, Height = 1080;
};

// The anchor of a design point: the nearest of the left, middle and right (and
// bottom, middle and top) lines of the screen.
float AnchorOf(float v, float extent) {
    // On the 1920 width the limits are 576 and 1344: x 75 keeps to the left, 960 to the middle and
    // 1845 to the right.
    if (v < extent * 0.3f) return 0.0f;
    if (v > extent * 0.7f) return 1.0f;
    return 0.5f;
}

// The meaning of `at` depends on the parent: design units of the whole screen under the canvas, an
// offset from the parent's lower left corner elsewhere.
eng::GameObject* UI(eng::Scene& s, const std::string& name, eng::GameObject* parent,
                    eng::Vector2 at, eng::Vector2 size) {
    eng::GameObject* o = s.CreateUIObject(name, &parent->transform());
    const bool onScreen = parent->GetComponent<eng::Canvas>() != nullptr;
    if (onScreen) {
        const eng::Vector2 anchor{AnchorOf(at.x, Layout::Width), AnchorOf(at.y, Layout::Height)};
        // The offset is measured from the anchor: the zoom button at (1845, 1005) is anchored top
        // right with offset (-75, -75), so it stays that far from the corner on any screen.
        o->rectTransform()->SetRect(
            anchor, {at.x - anchor.x * Layout::Width, at.y - anchor.y * Layout::Height}, size);
    } else {
        o->rectTransform()->SetRect({0, 0}, at, size);
    }
    return o;
}

// An image that only decorates should pass false, or it would take the pointer from the button
// beneath it.
eng::Image* AddImage(eng::GameObject* o, const std::string& sprite, bool takesHits = true) {
    auto* image = o->AddComponent<eng::Image>(sprite);
    image->raycastTarget = takesHits;
    return image;
}

eng::Text* AddText(eng::GameObject* o, const std::string& text, float size) {
    auto* t = o->AddComponent<eng::Text>(text);
    t->fontSize = size;
    return t;
}

eng::GameObject* World(eng::Scene& s, const std::string& name, eng::Vector3 at,
                       const std::string& sprite, eng::Vector3 size) {
    eng::GameObject* o = s.CreateGameObject(name);
    o->transform().SetPosition(at);
    // Without a sprite the object gets no renderer and only marks a place in the world.
    if (!sprite.empty()) {
        auto* r = o->AddComponent<eng::MeshRenderer>(sprite);
        r->size = size;
    }
    return o;
}

// A floating hit text: its word and colours are the sprite "Battle/UI/<name>".
// The text's controller keeps the object two world units above the unit hit;
// the word itself hangs below that point, just over the unit's head (two units
// up would put a far lane's words on the top controls).
eng::GameObject* StatusTemplate(eng::Scene& s, eng::GameObject* ui, const std::string& name) {
    constexpr float Width = 220, Height = 64, Drop = 130;
    eng::GameObject* o = UI(s, name, ui, {0, 0}, {Width, Height});
    // Centred across the text object but 98 units below its lower edge: 64 / 2 - 130. The
    // controller moves the outer object, and the word follows as its child.
    eng::GameObject* word = UI(s, "Word", o, {Width / 2, Height / 2 - Drop}, {Width, Height});
    AddImage(word, "Battle/UI/" + name, false);
    o->AddComponent<StatusTextController>();
    o->SetActive(false);
    return o;
}

}  // namespace

namespace {
// Pairs of layers whose volumes never need to know about each other: enemies
// stack on one point in front of a piece, and nothing listens to a piece
// touching a piece, a cell detector or a gem.
void IgnoreSilentContacts(eng::Physics& physics) {
    using L = BattleLayers;
    // What is not listed keeps its contacts: enemies with detectors, fields, gems and projectiles,
    // and pieces with projectiles. Adding one of those pairs here would silence it for the whole
    // battle.
    const int pairs[][2] = {
        {L::Enemy, L::Enemy},       {L::Enemy, L::Piece},    {L::Piece, L::Piece},
        {L::Piece, L::Detector},    {L::Piece, L::Field},    {L::Piece, L::Gem},
        {L::Detector, L::Detector}, {L::Detector, L::Field}, {L::Detector, L::Projectile},
        {L::Detector, L::Gem},      {L::Field, L::Field},    {L::Field, L::Projectile},
        {L::Field, L::Gem},         {L::Gem, L::Gem},        {L::Gem, L::Projectile}};
    for (const auto& p : pairs) physics.IgnoreLayerCollision(p[0], p[1]);
}
}  // namespace

// Serves the ordinary and the ranked battle alike; the scene's name only decides the music here.
void BuildBattleScene(eng::Scene& s) {
    IgnoreSilentContacts(s.engine().physics());
    // --- world ---
    World(s, "Board", {0, 0, 0.5f}, "Battle/Board", {5, 0.02f, 10});
    // The fifty cells as tiles: the three lanes checkered, the two rows beside them
    // plain; laid under every effect on the board.
    for (int b = 0; b < 50; ++b) {
        // Ten cells to a row. Cell 23 is row 2, column 3: it lies at x 0, z -1 and, as 2 + 3 is
        // odd, gets the alternate look. Rows 0 to 2 are the lanes, 3 and 4 the plain side rows.
        const int row = b / 10, col = b % 10;
        const char* look =
            row > 2 ? "Battle/CellSide" : ((row + col) % 2 ? "Battle/CellAlt" : "Battle/Cell");
        World(s, "Cell" + std::to_string(b),
              {static_cast<float>(row - 2), 0.005f, static_cast<float>(col - 4)}, look,
              {0.94f, 0.004f, 0.94f});
    }
    // All twelve lie on the same spot just under the board and start hidden. Their names are used
    // below to find them again, so both loops have to agree on the name and the count.
    for (int m = 0; m < 12; ++m) {
        World(s, "Map" + std::to_string(m), {0, -0.01f, 0.5f}, "Battle/Map/Map" + std::to_string(m),
              {7, 0.01f, 12})
            ->SetActive(false);
    }
    eng::GameObject* gems[3];
    for (int lane = 0; lane < 3; ++lane) {
        // Lanes 0, 1 and 2 lie at x -2, -1 and 0, the same lines as cell rows 0 to 2.
        const float x = static_cast<float>(lane - 2);
        eng::GameObject* gem = World(s, "Gem" + std::to_string(lane + 1),
                                     {x, Utils::CHESS_Y, -5.3f}, "Battle/Gem", {0.6f, 0.6f, 0.4f});
        gem->SetTag("EnemyTarget");
        gem->SetLayer(BattleLayers::Gem);
        // At 0.8 wide the volumes stay apart, since neighbouring lanes are one unit from each
        // other.
        gem->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.8f, 1.0f, 0.4f});
        gems[lane] = gem;
    }
    for (int lane = 0; lane < 3; ++lane) {
        const float x = static_cast<float>(lane - 2);
        // Half a unit beyond the board's end at z 5.5, on the side opposite the gems.
        eng::GameObject* spawner =
            World(s, "BornEnemy" + std::to_string(lane + 1), {x, Utils::CHESS_Y, 6.0f}, "", {});
        auto* born = spawner->AddComponent<BornEnemyController>();
        // Rows count from one here, while the gem array counts from zero. The gems have to exist
        // already, as each spawner is given the one in its own lane.
        born->row = lane + 1;
        born->enemyTarget = gems[lane];
    }

    // --- camera and the battle controller ---
    eng::GameObject* cam = s.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // BattleCameraFit takes this position as its resting place and keeps it; the rotation below
    // holds only until its first framing.
    cam->transform().SetPosition({2.31f, 5.24f, 0});
    cam->transform().SetRotation(eng::Quaternion::Euler(62, -90, 0));
    // Has to sit on the same object as BattleCameraFit, which looks for its camera there and
    // frames nothing without one.
    cam->AddComponent<eng::Camera>();
    // Framed before the battle's own step runs in a frame (it is created first).
    auto* fit = cam->AddComponent<BattleCameraFit>();
    cam->AddComponent<SaveManager>();
    cam->AddComponent<eng::AudioSource>();
    eng::GameObject* music = s.CreateGameObject("BattleMusic", &cam->transform());
    // The ranked battle has its own loop when the content names one.
    const bool ranked = s.name() == Utils::rankScene && s.engine().assets().GetSound("Music/Rank");
    // A ranked scene whose content has no such sound falls back to the ordinary loop.
    auto* musicSource =
        music->AddComponent<eng::AudioSource>(ranked ? "Music/Rank" : "Music/Battle");
    musicSource->loop = true;
    musicSource->playOnAwake = true;
    auto* musicHolder = cam->AddComponent<BattleMusicController>();
    musicHolder->battles.push_back(musicSource);
    eng::GameObject* voice = s.CreateGameObject("SkillHumanAudio", &cam->transform());
    eng::GameObject* effectSound = s.CreateGameObject("SkillAudio", &cam->transform());
    auto* battle = cam->AddComponent<BattleManager>();
    battle->mainCamera = cam;
    battle->skillHumanAudio = voice->AddComponent<eng::AudioSource>();
    battle->skillAudio = effectSound->AddComponent<eng::AudioSource>();
    for (int m = 0; m < 12; ++m) {
        // The search has to include inactive objects because the maps were switched off when made.
        // The order matters too: place m in the list holds the object "Map" + m.
        battle->battleMap.push_back(
            eng::Ref<eng::GameObject>(s.engine().FindIncludingInactive("Map" + std::to_string(m))));
    }
    eng::GameObject* snow = World(s, "Snow", {0, 2, 0.5f}, "Effect/Snow", {5, 2, 10});
    snow->SetActive(false);
    battle->snow = snow;

    // --- interface ---
    eng::GameObject* ui = s.CreateUIObject("BattleUI");
    // Added before any child is made: UI() recognises the screen's root by this component, and
    // without it the elements would not be anchored to their edges.
    ui->AddComponent<eng::Canvas>();
    ui->rectTransform()->Stretch();

    eng::GameObject* name = UI(s, "Name", ui, Layout::Name, {900, 120});
    AddText(name, "", 64);
    eng::GameObject* clock = UI(s, "TimeText", ui, Layout::Time, {400, 90});
    AddText(clock, "", 56);

    for (int i = 0; i < 9; ++i) {
        // The card bar keeps to the bottom middle as one row.
        eng::GameObject* card = s.CreateUIObject("ChessUI" + std::to_string(i), &ui->transform());
        // Placed by hand because UI() would anchor the outer cards to the left and right edges and
        // tear the row apart on a wide screen. Measured from the middle, the cards run from -600
        // to 600.
        card->rectTransform()->SetRect(
            {0.5f, 0.0f},
            {Layout::FirstCardX + Layout::CardStep * static_cast<float>(i) - Layout::Width / 2,
             Layout::CardY},
            {Layout::CardSize - 10, Layout::CardSize});
        AddImage(card, "Battle/UI/CardFrame");
        card->AddComponent<ChessUI>();
        BuildChessUICard(s, *card);
        battle->chessUiArray[static_cast<std::size_t>(i)] = card;
        // All cards have the same height and position, so the first one's top edge, 165 in design
        // units, can stand for the whole bar when the camera is framed.
        if (i == 0) fit->bottomBar = card;
    }

    eng::GameObject* recall = UI(s, "ResetButton", ui, Layout::Recall, {130, 130});
    AddImage(recall, "Battle/UI/Reset");
    // Centred on its 130-unit parent by (65, 65), so it covers the button exactly. It takes no
    // hits, which leaves the button beneath it reachable.
    eng::GameObject* recallCd = UI(s, "ResetCD", recall, {65, 65}, {130, 130});
    auto* recallFill = AddImage(recallCd, "Battle/UI/CoolDown", false);
    recallFill->type = eng::Image::Type::Filled;
    // Zero means no cooldown is shown at the start.
    recallFill->SetFillAmount(0);
    recall->AddComponent<ResetController>()->resetCDImg = recallFill;

    eng::GameObject* skillButton = UI(s, "SkillButton", ui, Layout::Skill, {150, 150});
    AddImage(skillButton, "");
    // The listener holds a plain pointer, so the battle on the camera has to live as long as the
    // button.
    skillButton->AddComponent<eng::Button>()->onClick.AddListener([battle] { battle->UseSkill(); });
    eng::GameObject* skillCd = UI(s, "SkillCD", skillButton, {75, 75}, {150, 150});
    auto* skillFill = AddImage(skillCd, "Battle/UI/CoolDown", false);
    skillFill->type = eng::Image::Type::Filled;
    skillFill->SetFillAmount(0);
    // Starts hidden; the battle gets the button and its cooldown picture through the two fields
    // below.
    skillButton->SetActive(false);
    battle->skillBtn = skillButton;
    battle->skillCDImg = skillCd;
    eng::GameObject* banner = UI(s, "SkillName", ui, {960, 700}, {800, 140});
    AddImage(banner, "Battle/UI/SkillBanner", false);
    // Unlike the panels further down, the banner is left active so that its animator can run; the
    // pictures and texts are shown or hidden by the state hook instead.
    banner->AddComponent<eng::Animator>("Battle/Animator/Banner");
    // A child of the banner, so the hook's walk through the tree reaches this text as well.
    eng::GameObject* bannerText = UI(s, "SkillNameText", banner, {400, 70}, {760, 120});
    battle->skillName = banner;
    battle->skillNameText = AddText(bannerText, "", 56);
    const char* icons[3] = {"Heart", "Star", "Diamond"};
    // Matched to the names above by position: entry k of both arrays has to mean the same icon, or
    // the battle would show the wrong one.
    eng::Ref<eng::GameObject>* iconFields[3] = {&battle->heartObject, &battle->starObject,
                                                &battle->diamondObject};
    // The three icons share one place on the screen and, like the banner, are controlled by an
    // animator.
    for (int k = 0; k < 3; ++k) {
        eng::GameObject* icon = UI(s, std::string(icons[k]) + "Object", ui, {960, 560}, {160, 160});
        AddImage(icon, std::string("Battle/UI/") + icons[k], false);
        icon->AddComponent<eng::Animator>("Battle/Animator/Banner");
        *iconFields[k] = icon;
    }

    eng::GameObject* pause = UI(s, "PauseButton", ui, Layout::Pause, {100, 100});
    // The buttons of the top row share their height and position, so this one's lower edge, 955 in
    // design units, limits the lanes for all of them.
    fit->topBar = pause;
    AddImage(pause, "Battle/UI/Pause");
    pause->AddComponent<eng::Button>()->onClick.AddListener([battle] { battle->PauseGame(); });
    eng::GameObject* resume = UI(s, "ResumeButton", ui, Layout::Resume, {100, 100});
    AddImage(resume, "Battle/UI/Resume");
    resume->AddComponent<eng::Button>()->onClick.AddListener([battle] { battle->ResumeGame(); });
    // Fast-forward: two steps of the battle a frame while on.
    eng::GameObject* speed = UI(s, "speedBtn", ui, Layout::Speed, {100, 100});
    AddImage(speed, "Battle/UI/Speed");
    speed->AddComponent<eng::Button>()->onClick.AddListener([battle] { battle->SetSpeed(); });
    battle->speedButton = speed;
    // The controls of a watched battle (shown only then; the viewer's pointer reaches them
    // past the battle, see BattleManager::PlaybackPointer).
    eng::GameObject* replayPause = UI(s, "replayPauseBtn", ui, Layout::ReplayPause, {100, 100});
    AddImage(replayPause, "Battle/UI/Pause");
    // Hidden in an ordinary battle; it and the speed control below get no click listener of their
    // own.
    replayPause->SetActive(false);
    battle->replayPauseButton = replayPause;
    eng::GameObject* replaySpeed = UI(s, "replaySpeedBtn", ui, Layout::ReplaySpeed, {100, 100});
    AddImage(replaySpeed, "Battle/UI/Replay1x");
    replaySpeed->SetActive(false);
    battle->replaySpeedButton = replaySpeed;
    eng::GameObject* zoom = UI(s, "ZoomButton", ui, Layout::Zoom, {100, 100});
    AddImage(zoom, "Battle/UI/Zoom");
    zoom->AddComponent<eng::Button>()->onClick.AddListener([battle] { battle->SetZoom(); });

    const char* formations[6] = {"AttackDownFormation", "AddHpFormation", "AddAttackFormation",
                                 "CriticalFormation",   "FireFormation",  "ThunderFormation"};
    // Matched by position to the six names above, which also serve as object and sprite names;
    // change both lists together.
    eng::Ref<eng::GameObject>* formationFields[6] = {
        &battle->AttackDownFormation, &battle->AddHpFormation, &battle->AddAttackFormation,
        &battle->CriticalFormation,   &battle->FireFormation,  &battle->ThunderFormation};
    for (int k = 0; k < 6; ++k) {
        // Full-width strips at one common height, so they cover each other if several are shown.
        // They take no hits and leave the cards beneath them usable.
        eng::GameObject* effect = UI(s, formations[k], ui, {960, 200}, {1920, 160});
        AddImage(effect, std::string("Battle/UI/") + formations[k], false);
        effect->SetActive(false);
        *formationFields[k] = effect;
    }

    eng::GameObject* mask = UI(s, "MaskBlack", ui, {960, 540}, {1920, 1080});
    // Replaces the fixed size just given, so the mask covers the whole screen at any aspect ratio.
    mask->rectTransform()->Stretch();
    AddImage(mask, "Battle/UI/MaskBlack", false);
    mask->SetActive(false);
    battle->maskBlack = mask;
    // The result groups are all made hidden in the middle of the screen; the battle reaches them
    // through its fields.
    eng::GameObject* win = UI(s, "WinGroup", ui, {960, 540}, {900, 500});
    AddImage(win, "Battle/UI/Win", false);
    win->SetActive(false);
    battle->winGroup = win;
    eng::GameObject* lose = UI(s, "LoseGroup", ui, {960, 540}, {900, 500});
    AddImage(lose, "Battle/UI/Lose", false);
    lose->SetActive(false);
    battle->loseGroup = lose;
    eng::GameObject* rank = UI(s, "RankGroup", ui, {960, 540}, {900, 500});
    AddImage(rank, "Battle/UI/Rank", false);
    // Coordinates inside the group: (450, 250) is the middle of its 900 by 500 area.
    eng::GameObject* rankTextObject = UI(s, "RankText", rank, {450, 250}, {600, 120});
    battle->rankText = AddText(rankTextObject, "", 72);
    rank->SetActive(false);
    battle->rankGroup = rank;
    eng::GameObject* reward = UI(s, "RewardButton", ui, {960, 300}, {300, 100});
    AddImage(reward, "Battle/UI/Reward");
    reward->SetActive(false);
    battle->rewardBtn = reward;

    eng::GameObject* finger = UI(s, "ClickFinger", ui, {0, 0}, {120, 120});
    AddImage(finger, "Battle/UI/Finger", false);
    finger->SetActive(false);

    // The name picks the sprite as well as the object: "WeakText" shows "Battle/UI/WeakText".
    battle->weakUI = StatusTemplate(s, ui, "WeakText");
    battle->resistUI = StatusTemplate(s, ui, "ResistText");
    battle->criticalUI = StatusTemplate(s, ui, "CriticalText");
    // Called last, when the interface root and the battle's fields set above are ready.
    BuildResultPanels(s, *ui, *battle);
}

eng::EngineConfig BattleEngineConfig() {
    // The area is 33 units each way in cells of one unit. Counted from -16.5 the cell borders fall
    // on half units, so the whole-number positions of the board's cells lie in the middle of
    // physics cells.
    eng::EngineConfig config;
    config.physicsCellSize = 1.0f;
    config.physicsMinX = -16.5f;
    config.physicsMaxX = 16.5f;
    config.physicsMinZ = -16.5f;
    config.physicsMaxZ = 16.5f;
    return config;
}

void RegisterBattleScenes(eng::Engine& engine) {
    // Templates and animator hooks come before the scenes, so that their names are known by the
    // time a builder creates objects that use them.
    RegisterBattleTemplates(engine.assets());
    ResetTimer::Register();
    BannerVisibility::Register();
    engine.RegisterScene(std::string(Utils::battleScene), BuildBattleScene);
    // The same builder again: a change to the battle scene reaches ranked battles too.
    engine.RegisterScene(std::string(Utils::rankScene), BuildBattleScene);
}

}  // namespace gg
