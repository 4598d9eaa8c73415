// The one place through which the game plays music and sound effects, under the player's mute setting.
#pragma once

#include <string>

#include "engine/base/RefObject.h"

// Mute is UserData::bPauseMusic, read on every call and never written here. It is checked when
// something would start or resume: pausing and stopping always reach the audio engine, so muting
// and then pausing leaves nothing playing, and a resume while muted leaves it so.
class MusicTool : public kite::RefObject {
public:
    static MusicTool* sharedMusicTool();

    void setPreloadEffect(const std::string& path);
    void setPreloadBgMusic(const std::string& path);
    // When muted the new track is started and paused at once, so a later resume plays the right one.
    void setPlayBgMusic(const std::string& path, bool loop);
    void setStopBgMusic(bool release);
    void setPauseBgMusic();
    void setResumeBgMusic();
    void setRewindBgMusic();

    // The effect's handle; 0 (nothing played) when muted.
    unsigned setPlayEffectMusic(const std::string& path, bool loop);
    void setStopEffectMusic(unsigned handle);
    void setPauseEffectMusic(unsigned handle);
    void setResumeEffectMusic(unsigned handle);
    void setPauseAllEffectMusic();
    void setResumeAllEffectMusic();
    void setStopAllEffectMusic();
    // Effects and music together: the pair the app's background/foreground and the settings use.
    void setPauseAllMusic();
    void setResumeAllMusic();

    // Steps of 0.1; values past the ends are passed on and the audio engine clamps them.
    void setAddEffectVolume();
    void setAddBgVolume();
    void setVolume();
    void setSubBgVolume();
    void setAllVolume(float volume);
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

    // Shuts the audio engine down (it opens again on the next call).
    void setEndMusic();

    ~MusicTool() override;

private:
    MusicTool() = default;
    bool muted() const;
};
