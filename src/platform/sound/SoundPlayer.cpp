/*
 * Hands out one shared player: the one set through setInstance(), which the caller keeps owning,
 * or a built-in default.
 */
#include "platform/sound/SoundPlayer.h"

#include "platform/sound/AplaySoundPlayer.h"

namespace kivo {

namespace {
SoundPlayer *g_player = nullptr;
}

SoundPlayer::~SoundPlayer()
{
    // A destroyed player must not stay reachable through instance().
    if (g_player == this)
        g_player = nullptr;
}

SoundPlayer &SoundPlayer::instance()
{
    if (g_player)
        return *g_player;
    static AplaySoundPlayer padrao;
    return padrao;
}

SoundPlayer *SoundPlayer::setInstance(SoundPlayer *player)
{
    SoundPlayer *anterior = g_player;
    g_player = player;
    return anterior;
}

}  // namespace kivo
