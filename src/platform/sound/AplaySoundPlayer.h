#pragma once

#include "platform/sound/SoundPlayer.h"

namespace kivo {

// Plays through ALSA's command-line player `aplay`, found on PATH, as a detached process with a
// fixed argument list (no shell), so the counter never waits for the sound.
class AplaySoundPlayer : public SoundPlayer {
public:
    bool play(const QString &wavFile) override;

    // The arguments given to aplay for a file.
    static QStringList arguments(const QString &wavFile);
};

}  // namespace kivo
