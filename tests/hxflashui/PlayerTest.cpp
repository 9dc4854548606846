// The player's movies, ids, listeners and routing, over the recording fake kit.
#include "FlashFixture.h"

#include "hxaudio/AudioManager.h"
#include "hxcore/Hash.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "hxflashui/Viewport/FUIViewport.h"

#include <cstring>
#include <functional>

namespace hxTest {
namespace {

using hxFlashUI::FUIActionScriptListener;
using hxFlashUI::FUIMovie;
using hxFlashUI::FUIValue;

// A movie's id is the hash of its instance count, an underscore and its file name, so tests can
// work out the id they expect.
std::uint32_t IdOf(const char* text) { return HashStringFast(text, 0); }

// A listener whose answer is a test's function.
class Listener : public FUIActionScriptListener {
public:
    using Handler = std::function<const FUIValue*(FUIMovie*, const char*, const FUIValue*, std::uint32_t)>;
    // A filter of 0 hears every movie. Any other value is the id of the one movie whose calls the
    // listener wants.
    explicit Listener(Handler handler, std::uint32_t filter = 0)
        : FUIActionScriptListener(filter), mHandler(std::move(handler))
    {
    }
    const FUIValue* OnCall(FUIMovie* movie, const char* method, const FUIValue* arguments, std::uint32_t count) override
    {
        ++calls;
        return mHandler(movie, method, arguments, count);
    }
    int calls = 0;

private:
    Handler mHandler;
};

class PlayerTest : public FlashFixture {
protected:
    void SetUp() override
    {
        FlashFixture::SetUp();
        kit = &FakePlayer();
        // No container is written for "menu.ffx": the fake kit makes a definition for any name not
        // marked with SetMissing.
        def = mpPlayer->LoadMovie("menu.ffx");
    }
    void TearDown() override
    {
        // Walks a copy, because DestroyMovie takes each movie out of the player's own list. The
        // definition is released after its movies, and the base TearDown comes last since it
        // destroys the player that both calls need.
        for (FUIMovie* movie : std::vector<FUIMovie*>(mpPlayer->GetMovies()))
            mpPlayer->DestroyMovie(movie);
        mpPlayer->ReleaseMovie(def);
        FlashFixture::TearDown();
    }
    FUIMovie* Create(std::uint32_t* id = nullptr) { return mpPlayer->CreateMovie(def, id, nullptr, true); }

    // Owned by the player, so it stays good through Shutdown and Initialise and ends in the base
    // TearDown.
    hxUiKit::FakeKit* kit = nullptr;
    hxFlashUI::FUIMovieDef* def = nullptr;
};

TEST_F(PlayerTest, IdsCountInstancesAndNeverCollideWithALiveMovie)
{
    std::uint32_t a = 0, b = 0, c = 0;
    FUIMovie* first = Create(&a);
    FUIMovie* second = Create(&b);
    EXPECT_EQ(a, IdOf("1_menu.ffx"));
    EXPECT_EQ(b, IdOf("2_menu.ffx"));
    EXPECT_EQ(mpPlayer->FindMovie(b), second);
    EXPECT_TRUE(kit->WasCalled("Invoke menu.ffx OnCreate 0"));

    // One movie is left alive, so the next count is 2 again and "2_menu.ffx" is free to be reused.
    mpPlayer->DestroyMovie(second);
    Create(&c);
    EXPECT_EQ(c, b) << "a destroyed instance's id is given again";

    // Again one movie is alive, but this time it is the one called "2_menu.ffx". Count 2 is taken,
    // so the player moves on to 3.
    mpPlayer->DestroyMovie(first);
    std::uint32_t d = 0;
    Create(&d);
    EXPECT_NE(d, c) << "the count now names the live movie's id: the next count is taken";
    EXPECT_EQ(d, IdOf("3_menu.ffx"));
}

TEST_F(PlayerTest, ADefinitionThatDidNotLoadMakesNoMovies)
{
    kit->SetMissing("gone.ffx");
    // A failed load still returns a definition, which says so through IsLoaded and has to be
    // released like any other.
    hxFlashUI::FUIMovieDef* gone = mpPlayer->LoadMovie("gone.ffx");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->IsLoaded());
    EXPECT_TRUE(mApp.Logged("failed to open 'gone.ffx'"));
    std::uint32_t id = 0;
    EXPECT_EQ(mpPlayer->CreateMovie(gone, &id, nullptr, false), nullptr);
    // All bits set is the id given when no movie was made, so a caller's old value does not
    // survive the failure.
    EXPECT_EQ(id, 0xFFFFFFFFu);
    mpPlayer->DestroyMovie(nullptr);
    mpPlayer->ReleaseMovie(gone);
    EXPECT_EQ(mpPlayer->CreateMovie(nullptr, &id, nullptr, false), nullptr);
}

TEST_F(PlayerTest, MoviesStartHiddenAndStoppedAndPlayOnceAttached)
{
    // The viewport size 1 x 2 is replaced by the 1280 x 720 screen. The content size is clamped to
    // 0 to 4096, so 5000 becomes 4096 and -3 becomes 0, while the alignment 7 is kept as given.
    hxFlashUI::FUIMovieRect rect{1, 2, 5000, -3, 7};
    std::uint32_t id = 0;
    FUIMovie* movie = mpPlayer->CreateMovie(def, &id, &rect, false);
    hxFlashUI::FUIMovieRect stored;
    movie->GetRectangle(&stored);
    EXPECT_EQ(stored.viewportWidth, 1280);
    EXPECT_EQ(stored.viewportHeight, 720);
    EXPECT_EQ(stored.contentWidth, 4096);
    EXPECT_EQ(stored.contentHeight, 0);
    EXPECT_EQ(stored.alignment, 7);
    EXPECT_TRUE(kit->WasCalled("Viewport menu.ffx 1280 720 0 0 1280 720"));
    EXPECT_TRUE(kit->WasCalled("Event menu.ffx 1 640 360 0 0 0 0 0")) << "a mouse move to the middle";
    EXPECT_TRUE(movie->IsHidden());

    FUIViewport* viewport = FUIViewport::Create(6, mpPlayer.get());
    // Attaching the movie to a viewport both shows it and starts it; no call to Play is needed.
    mpPlayer->SetMovieViewport(id, viewport);
    EXPECT_FALSE(movie->IsHidden());
    EXPECT_EQ(mpPlayer->IsMoviePlaying(id), 1);
    mpPlayer->PauseMovie(id);
    EXPECT_EQ(mpPlayer->IsMoviePlaying(id), 0);
    kit->ClearCalls();
    mpPlayer->Advance(0.5f);
    EXPECT_TRUE(kit->WasCalled("Advance menu.ffx 0.500000")) << "a paused movie still advances";

    // An id that names no movie counts as finished and not playing, so code that waits for a movie
    // to end does not wait for one already gone.
    EXPECT_EQ(mpPlayer->IsMovieFinished(12345), 1);
    EXPECT_EQ(mpPlayer->IsMoviePlaying(12345), 0);
    EXPECT_EQ(mpPlayer->IsMovieFinished(id), 1) << "one frame: on its last";
    FUIViewport::Destroy(viewport);
}

TEST_F(PlayerTest, ViewportsDrawOnlyTheirOwnShownMovies)
{
    std::uint32_t low = 0, high = 0, loose = 0;
    Create(&low);
    Create(&high);
    // This movie is never given a viewport and must not appear in any of the counts below.
    Create(&loose);
    FUIViewport* a = FUIViewport::Create(0, mpPlayer.get());
    FUIViewport* b = FUIViewport::Create(6, mpPlayer.get());
    mpPlayer->SetMovieViewport(low, a);
    mpPlayer->SetMovieViewport(high, b);
    kit->ClearCalls();
    a->Render();
    EXPECT_EQ(kit->CountCalls("Display "), 1u);
    // Setting a new viewport moves the movie out of the old one. Now "a" draws two movies and "b"
    // none; a movie left in both would make three.
    mpPlayer->SetMovieViewport(high, a);
    kit->ClearCalls();
    a->Render();
    b->Render();
    EXPECT_EQ(kit->CountCalls("Display "), 2u) << "a moved movie draws in its new viewport only";
    EXPECT_EQ(a->GetTypeId(), CRC32String("FUIViewport"));
    EXPECT_EQ(a->GetRestoreRenderStates(), 1u);
    EXPECT_EQ(a->GetClearDepth(), 0u);
    FUIViewport::Destroy(a);
    FUIViewport::Destroy(b);
}

TEST_F(PlayerTest, EventsGoToOneMovieTheFirstTakerOrAll)
{
    std::uint32_t first = 0;
    Create(&first);
    Create();
    const float xy[2] = {3, 4};
    const hxFlashUI::FUIInputEventArgument argument{0, xy};
    const hxFlashUI::FUIInputEvent move{0, 0};
    kit->ClearCalls();
    // The last argument picks the target: all bits set offers the event to the movies until one
    // takes it, 0 sends it to all of them, and anything else is the id of one movie. The result is
    // 1 when a movie took the event.
    EXPECT_EQ(mpPlayer->HandleEvent(&move, &argument, 0xFFFFFFFFu), 1);
    EXPECT_EQ(kit->CountCalls("Event "), 1u);
    kit->ClearCalls();
    EXPECT_EQ(mpPlayer->HandleEvent(&move, &argument, 0), 1);
    EXPECT_EQ(kit->CountCalls("Event "), 2u);
    EXPECT_EQ(mpPlayer->HandleEvent(&move, &argument, 999), 0);
    // Kind 11 has no kit event, so the answer is 0 even though the id names a live movie.
    const hxFlashUI::FUIInputEvent ignored{11, 0};
    EXPECT_EQ(mpPlayer->HandleEvent(&ignored, &argument, first), 0);
}

TEST_F(PlayerTest, ListenersHearCallsInOrderAndTheFirstAnswerWins)
{
    std::uint32_t id = 0;
    Create(&id);
    FUIValue seven(7.0f), eight(8.0f);
    // Its filter is an id no movie here has. It is also added first, so if filtering failed its 8
    // would win over the expected 7.
    Listener other([&](auto...) { return &eight; }, id + 1);
    Listener first([&](FUIMovie*, const char* method, const FUIValue* args, std::uint32_t count) -> const FUIValue* {
        if (std::strcmp(method, "Ask") != 0)
            return nullptr;
        EXPECT_EQ(count, 16u) << "the first sixteen arguments";
        EXPECT_EQ(args[0].GetType(), FUIValue::eUndefined) << "null arrives undefined";
        EXPECT_FLOAT_EQ(args[1].GetFloat(), 3.7f);
        EXPECT_STREQ(args[2].GetString(), "crème");
        EXPECT_EQ(args[3].GetType(), FUIValue::eUndefined) << "an object is not converted";
        return &seven;
    });
    Listener second([&](auto...) { return &eight; });
    mpPlayer->AddListener(&other);
    mpPlayer->AddListener(&first);
    // Adding a listener twice keeps one entry: the call count below is 1. Returning null passes
    // the question on, while an answer ends the round before "second" is asked.
    mpPlayer->AddListener(&first);
    mpPlayer->AddListener(&second);
    // One argument more than the sixteen that are passed on. The call still goes through, without
    // the last argument and with a message in the log.
    std::vector<hxUiKit::Value> arguments(17, hxUiKit::Value::Number(1));
    arguments[0] = hxUiKit::Value::Null();
    arguments[1] = hxUiKit::Value::Number(3.7);
    arguments[2] = hxUiKit::Value::String("crème");
    arguments[3] = {hxUiKit::Value::Type::Object, false, 0, "settings"};
    hxUiKit::Value answer;
    ASSERT_TRUE(kit->CallOut("menu.ffx", "Ask", arguments, &answer));
    EXPECT_EQ(answer.number, 7.0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(other.calls, 0) << "its filter names another movie";
    EXPECT_TRUE(mApp.Logged("pOutArgVars is too small"));

    kit->CallOut("menu.ffx", "GetStringFromLabel");
    EXPECT_TRUE(mApp.Logged("Error pArgs cannot be NULL/argCount must be > 0"));
    mpPlayer->RemoveListener(&other);
    mpPlayer->RemoveListener(&first);
    mpPlayer->RemoveListener(&second);
    // Removing a listener that is no longer in the list has no effect.
    mpPlayer->RemoveListener(&second);
}

TEST_F(PlayerTest, AListenerMayRemoveAnotherOrDestroyTheCallingMovieMidCall)
{
    std::uint32_t id = 0;
    Create(&id);
    // The remover's lambda needs a listener that is declared after it, so it captures this
    // pointer, which is filled in before the call is made.
    Listener* later = nullptr;
    Listener remover([&](FUIMovie* caller, auto...) -> const FUIValue* {
        mpPlayer->RemoveListener(later);
        mpPlayer->DestroyMovie(caller);
        return nullptr;
    });
    Listener removed([](auto...) -> const FUIValue* { return nullptr; });
    later = &removed;
    mpPlayer->AddListener(&remover);
    mpPlayer->AddListener(&removed);
    // The player is walking its listeners when one of them removes the next and destroys the
    // calling movie. The removed listener must not be called, and the movie must be gone once the
    // call has returned.
    ASSERT_TRUE(kit->CallOut("menu.ffx", "Close"));
    EXPECT_EQ(removed.calls, 0);
    EXPECT_EQ(mpPlayer->FindMovie(id), nullptr);
    EXPECT_TRUE(mpPlayer->GetMovies().empty());
    EXPECT_EQ(def->GetInstanceCount(), 0u);
    mpPlayer->RemoveListener(&remover);
}

TEST_F(PlayerTest, AMovieDestroyedDuringAnAdvanceGoesAfterIt)
{
    Create();
    FUIMovie* victim = Create();
    Listener destroyer([&](auto...) -> const FUIValue* {
        mpPlayer->DestroyMovie(victim);
        return nullptr;
    });
    mpPlayer->AddListener(&destroyer);
    kit->SetAnswerer(
        [&](hxUiKit::FakeView&, const char*, const hxUiKit::Value*, std::uint32_t, hxUiKit::Value*) { return true; });
    // The first movie's call destroys the second while the player walks its list.
    struct CallingCursor : hxFlashUI::FUICursorController {
        // Set after construction because a local struct cannot reach the test's own variables.
        hxUiKit::FakeKit* kit;
        void Update(float) override { kit->CallOut("menu.ffx", "Boom"); }
    };
    auto* cursor = new CallingCursor;
    cursor->kit = kit;
    // The controller's Update runs inside the player's Advance, which puts the destroying call in
    // the middle of the walk over the movies. It sits on the first movie, so the victim has not
    // had its turn yet.
    mpPlayer->GetMovies()[0]->SetCursorController(cursor);
    kit->ClearCalls();
    mpPlayer->Advance(0.1f);
    EXPECT_EQ(kit->CountCalls("Advance "), 1u) << "the destroyed movie is not advanced";
    EXPECT_EQ(mpPlayer->GetMovies().size(), 1u);
    mpPlayer->RemoveListener(&destroyer);
}

TEST_F(PlayerTest, ShutdownEmptiesTheListenersAndWarns)
{
    Listener forgotten([](auto...) -> const FUIValue* { return nullptr; });
    mpPlayer->AddListener(&forgotten);
    mpPlayer->Shutdown();
    EXPECT_TRUE(mApp.Logged("Listeners still active on FUIPlayer!"));
    // After the shutdown a call from the kit must not reach the old listener, which may no longer
    // exist by then in a real program.
    kit->CallOut("menu.ffx", "Anything");
    EXPECT_EQ(forgotten.calls, 0);
    // TearDown still releases the definition and shuts the player down again, so the player is
    // brought back to its initialised state first.
    mpPlayer->Initialise(nullptr, nullptr, false);
}

TEST_F(PlayerTest, WithSoundTheKitGetsARendererOverTheEnginesAudioUntilShutdown)
{
    EXPECT_FALSE(kit->GetAudioState().renderer) << "initialised without sound";
    // The fixture starts its player without sound, and the choice is made in Initialise, so the
    // player is shut down and started again with the flag set.
    mpPlayer->Shutdown();
    mpPlayer->Initialise(nullptr, nullptr, true);
    const hxUiKit::AudioState& audio = kit->GetAudioState();
    ASSERT_TRUE(audio.renderer);
    EXPECT_FLOAT_EQ(audio.maxTimeDifference, 0.1f);
    EXPECT_EQ(audio.checkFrameInterval, 15u);
    EXPECT_EQ(audio.syncType, 2);
    EXPECT_EQ(audio.renderer->GetRefCount(), 1) << "the player keeps no reference of its own";
    EXPECT_FLOAT_EQ(audio.renderer->GetMasterVolume(), hxAudio::AudioManager::GetInstance().GetMasterVolume());
    mpPlayer->Shutdown();
    EXPECT_FALSE(kit->GetAudioState().renderer);
    mpPlayer->Initialise(nullptr, nullptr, false);
}

} // namespace
} // namespace hxTest
