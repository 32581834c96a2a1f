/*
 * Hands clip, mixer and loop to the source once, but volume and pitch anew at each Play; without a
 * source, Play and Stop do nothing.
 */
#include "game/menus/Sound.h"

void Sound::SetSource(AudioSource* s) {
    source = s;
    if (!s) return;
    s->clip = clip;
    s->outputAudioMixerGroup = mixer;
    s->loop = loop;
}

void Sound::Play() {
    AudioSource* s = source.Get();
    if (!s) return;
    s->volume = volume;
    s->pitch = pitch;
    s->Play();
}

void Sound::Stop() {
    if (AudioSource* s = source.Get()) s->Stop();
}
