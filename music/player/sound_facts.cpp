// What a Linux machine says about sound: its environment, sound servers
// and cards. A page asks the browser instead (web_sound_loader.cpp).
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "music/player/sound_choice.h"

namespace music::player {
namespace {

bool Named(EnvironmentLookup lookup, const char* variable) {
  const char* value = lookup(variable);
  return value != nullptr && *value != '\0';
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// SDL takes one driver's name or a list of them, in any case. Any other
// driver needs a server or a card.
bool NamesVirtualDriver(const char* drivers) {
  if (drivers == nullptr) return false;
  std::string_view rest = drivers;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    for (std::string_view driver : {"dummy", "disk"}) {
      if (name.size() == driver.size() && strncasecmp(name.data(), driver.data(), name.size()) == 0)
        return true;
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

// ALSA's playback and capture devices are pcmC<card>D<device><p|c>; a
// control device alone (a card with no PCM) plays nothing.
bool HasPcmDevice(const std::string& folder) {
  DIR* const dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (std::string_view(entry->d_name).starts_with("pcm")) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// The sockets that PulseAudio (or PipeWire's stand-in for it) and PipeWire
// listen on in a runtime folder.
bool HasServerSocket(const std::string& runtime) {
  return Exists(runtime + "/pulse/native") || Exists(runtime + "/pipewire-0");
}

}  // namespace

SoundFacts GatherSoundFacts(EnvironmentLookup lookup, const SoundPlaces& places) {
  SoundFacts facts;
  facts.virtual_device = NamesVirtualDriver(lookup("SDL_AUDIODRIVER"));
  const char* runtime = lookup("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR (after su, say) the servers still use the
  // user's runtime folder under /run/user; PulseAudio's system-wide one has
  // its socket in /run/pulse.
  const std::string user_runtime = places.run + "/user/" + std::to_string(getuid());
  facts.server = Named(lookup, "PULSE_SERVER") || Named(lookup, "PIPEWIRE_REMOTE") ||
                 Named(lookup, "AUDIODEVICE") ||
                 (runtime != nullptr && *runtime == '/' && HasServerSocket(runtime)) ||
                 HasServerSocket(user_runtime) || Exists(places.run + "/pulse/native");
  // ALSA set up by hand may send the sound anywhere, so it counts as a card.
  const char* home = lookup("HOME");
  facts.card = HasPcmDevice(places.devices + "/snd") || Exists(places.devices + "/dsp") ||
               Named(lookup, "ALSA_CONFIG_PATH") || Exists(places.system_config + "/asound.conf") ||
               (home != nullptr && *home == '/' && Exists(std::string(home) + "/.asoundrc"));
  return facts;
}

}  // namespace music::player
