#pragma once
// What the four tutorial phase scenes share (their controller sits on the
// scene's "Main Camera", next to the settings store): the board cell table,
// the piece template, the typing text box that hides itself a few seconds
// after its text is complete, rock presses through the pointer, the mission
// name that goes after a few seconds, and placing a tutorial piece.
#include <string>
#include <vector>

#include "model/ChessUtils.h"
#include "model/Utils.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace gg {

class SaveManager;

class PhaseController : public eng::Component {
public:
    using ChessType = ChessUtils::ChessType;

    Utils::CellTable checkBoardIndex{};
    eng::Ref<eng::GameObject> chessBasic;
    eng::Ref<SaveManager> saveManager;
    float timer = 0;
    std::vector<std::string> avgStrings;
    float stringTimerValue = 0;
    eng::Ref<eng::GameObject> avgObject;
    eng::Ref<eng::Text> content;
    bool avgFlag = false;
    int stage = 0;
    eng::Ref<eng::GameObject> skipBtn;

    void Update(float dt) override;

    // Typing restarted, box shown, dismissal armed.
    void ShowText(int index);
    // A copy of chessBasic on the cell with its character model hidden in the rock.
    eng::GameObject* SetChess(int index, ChessType chessType);
    // Whether the player's language is English (chosen when the phase starts).
    bool english() const { return english_; }
    // The number of characters of the current text now shown.
    std::size_t shownCharacters() const { return shown_; }

    // The phase's "skip the lessons" control: the rest of phases 1-3 is left
    // out and the battle rules (phase 4) follow.
    void SkipLessons();

protected:
    // 1..4
    virtual int PhaseNumber() const = 0;
    // The model asset of a kind, without the number.
    virtual const char* ModelAsset() const { return "TutorialScene/Character"; }
    virtual float DismissSeconds() const;
    virtual void PhaseUpdate(float) {}
    // Runs when the box hides after its text was complete, for the current stage.
    virtual void AfterDismiss() {}
    // Sets the phase's parts on a new piece's controller.
    virtual void ConfigurePiece(eng::GameObject&, ChessType) {}

    // Start helpers.
    void ChooseTexts();
    void FillBoard() { Utils::SetCheckBoardIndex(checkBoardIndex); }
    void MakeChessBasic(const char* asset);
    void PlayVoice(eng::AudioSource* voice);

private:
    void UpdateMissionName();
    void PressRock();
    void UpdateTextBox(float dt);

    bool english_ = false;
    std::size_t shown_ = 0;
};

// The first n UTF-8 characters of text.
std::string Utf8Prefix(const std::string& text, std::size_t characters,
                       std::size_t* total = nullptr);

}  // namespace gg
