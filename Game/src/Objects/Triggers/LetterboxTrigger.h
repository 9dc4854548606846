#pragma once

#include "Objects/Triggers/TriggerZone.h"
#include "hxflashui/Player/FUIActionScriptListener.h"

#include <cstdint>

namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
} // namespace hxFlashUI

// A zone that turns a stretch of level into a short cinematic moment: on entry the HUD goes, control
// is suspended, the hero's speed is capped and the "letterbox" movie plays in the top Flash viewport.
// After Duration the movie is told to fade out; its "LetterboxFinished" call switches the trigger
// off, which gives HUD and control back. It messages no listeners.
class LetterboxTrigger : public TriggerZone, public hxFlashUI::FUIActionScriptListener {
    HX_CLASS(LetterboxTrigger)

public:
    static constexpr const char* kMovie = "letterbox.ffx";
    // A duration of 0 fades out after one frame's time.
    static constexpr float kShortestDuration = 0.0166f;

    static void DeclareProperties(hxGame::Serialiser<LetterboxTrigger>& table);

    void Update(float seconds) override;
    void Render() override {}
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    // Entries while the letterbox is up are ignored.
    void OnEnter() override;
    void OnLeave() override {}

    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, uint32_t count) override;

private:
    // This trigger's movie, while the player still holds it.
    hxFlashUI::FUIMovie* Movie() const;

    float Duration = 0.0f;
    float mCountdown = 0.0f;
    int32_t mFinished = 0;
    int32_t AlwaysTrigger = 0;
    hxFlashUI::FUIMovieDef* mMovieDef = nullptr;
    hxFlashUI::FUIMovie* mMovie = nullptr;
    uint32_t mMovieId = 0xFFFFFFFFu;
    // From entry until the trigger is switched off, with or without a movie.
    bool mPlaying = false;
};
