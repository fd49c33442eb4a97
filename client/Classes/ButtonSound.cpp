/*
 * Plays one fixed effect file through the shared GameAudioEngine instance.
 */
#include "ButtonSound.h"

#include "GameAudioEngine.h"

void playButtonClickSound()
{
    GameAudioEngine::getInstance()->playEffect("sound/audio_button_click.m4a");
}
