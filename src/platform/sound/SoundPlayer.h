#pragma once

#include <QString>

namespace kivo {

// Plays short sound files (the counter's beeps and warnings) without waiting for them.
// Sound is a courtesy: a file or a player that is missing is skipped without a word.
class SoundPlayer {
public:
    virtual ~SoundPlayer();

    // Starts playing the WAV file once; true when playback was started.
    virtual bool play(const QString &wavFile) = 0;

    // The player in use. Until one is set, an AplaySoundPlayer created on first use.
    static SoundPlayer &instance();
    // Replaces the player in use (nullptr goes back to the default); returns the previous one.
    static SoundPlayer *setInstance(SoundPlayer *player);
};

}  // namespace kivo
