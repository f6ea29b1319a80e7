// Whether the reader opens an audio device at all. Loading the sound module
// (SDL and AdPlug, and the sound libraries SDL loads in turn) only to find
// no device would cost their memory for the whole run, so a machine with no
// sound server and no sound card to be seen does not load it.
#pragma once

#include <string>

#include "music/player/music_player.h"

namespace music::player {

// What the environment and the file system say about sound, gathered once.
struct SoundFacts {
  bool virtual_device = false;  // SDL_AUDIODRIVER names a driver that needs no device: dummy or disk
  bool server = false;          // a sound server's socket (PulseAudio, PipeWire) or address
  bool card = false;            // a sound card's device files, or ALSA set up by hand
};

// Where the facts are looked for; a test points them elsewhere.
struct SoundPlaces {
  std::string devices = "/dev";
  std::string system_config = "/etc";
  std::string run = "/run";
};

using EnvironmentLookup = const char* (*)(const char* name);

SoundFacts GatherSoundFacts(EnvironmentLookup lookup, const SoundPlaces& places = {});

// The one decision: nowhere when muted or when nothing says a device could
// be there; to the device otherwise, which SDL may still fail to open.
SoundOutput ChooseSoundOutput(bool muted, const SoundFacts& facts);

}  // namespace music::player
