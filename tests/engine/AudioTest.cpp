// Sound sources through the recording host: what plays, for how long, and what
// ends it.
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

using eng::AudioRecord;
using eng::AudioSource;
using eng::Engine;

// Plays clips through an engine whose audio host records what it is asked to do, so a test can
// check both the source's own state and the list of records. The fixture registers a 0.5 second
// effect at full asset volume and a 2 second piece at half volume, then puts one source on a
// camera object. A test changes that source, steps the engine and reads the records. The engine
// owns the source, so src dangles once its object is destroyed.
class Sound : public ::testing::Test {
protected:
    Sound() {
        e.assets().AddSound({"Sound/RockClick", "rock_click.ogg", 0.5f, 1.0f});
        e.assets().AddSound({"Music/Battle", "battle.ogg", 2.0f, 0.5f});
        src = e.CreateGameObject("Main Camera")->AddComponent<AudioSource>("Sound/RockClick");
    }
    Engine e;
    AudioSource* src;
};

TEST_F(Sound, AClipPlaysForItsLengthInUnscaledTime) {
    src->SetVolume(0.8f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    e.time().timeScale = 0;  // pausing the battle does not stop sound
    // At 60 frames a second the 0.5 second clip covers 30 frames: still playing after 29, over
    // after one more.
    e.Run(29);
    EXPECT_TRUE(src->isPlaying());
    e.Run(1);
    EXPECT_FALSE(src->isPlaying());
    const auto& rec = e.audio().recording().records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, AudioRecord::Kind::Play);
    EXPECT_EQ(rec[0].clipPath, "Sound/RockClick");
    EXPECT_FLOAT_EQ(rec[0].volume, 0.8f);
}

TEST_F(Sound, LoopingMusicPlaysUntilStoppedAndAppliesTheAssetVolume) {
    src->clip = "Music/Battle";
    src->loop = true;
    src->SetVolume(0.5f);
    src->Play();
    // 600 frames are 10 seconds, five lengths of the 2 second clip, so a source that ignored loop
    // would have ended.
    e.Run(600);
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    src->SetVolume(2.0f);  // clamped
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    const auto& rec = e.audio().recording().records();
    ASSERT_GE(rec.size(), 5u);
    EXPECT_FLOAT_EQ(rec[0].volume, 0.25f);  // 0.5 of the source × 0.5 of the asset
    EXPECT_TRUE(rec[0].loop);
    EXPECT_EQ(rec.back().kind, AudioRecord::Kind::Stop);
}

TEST_F(Sound, DestroyingOrDisablingTheObjectStopsItsSound) {
    src->clip = "Music/Battle";
    src->loop = true;
    src->Play();
    src->gameObject().SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->gameObject().SetActive(true);
    src->Play();
    e.Destroy(&src->gameObject());
    e.Step();
    // src went with its object in the step above, so the check reads the engine's records instead.
    EXPECT_EQ(e.audio().recording().records().back().kind, AudioRecord::Kind::Stop);
}

TEST_F(Sound, AMissingClipPlaysNothingAndSaysSo) {
    eng::Debug::ClearWarnings();
    src->clip = "Sound/Nothing";
    src->Play();
    src->PlayOneShot("Sound/AlsoNothing");
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(e.audio().recording().played().empty());
    EXPECT_EQ(eng::Debug::Warnings().size(), 2u);
    // The path given here is used instead of src->clip, which still names the missing sound.
    src->PlayOneShot("Sound/RockClick", 0.5f);
    EXPECT_EQ(e.audio().recording().played(), (std::vector<std::string>{"Sound/RockClick"}));
}

}  // namespace
