/*
 * Forwards each call straight to the page's player object and keeps no state of its own, so
 * Module.trimelPage.music must be in place before the first call, and the elapsed seconds are the
 * page's own count.
 */
#include "platform/web/page_sound.h"

#include <emscripten.h>

// The page's side (page/page.js): Module.trimelPage.music.
EM_JS(bool, PageMusicAvailable, (), { return Module.trimelPage.music.available(); });
EM_JS(void, PageMusicPlay, (int tune), { Module.trimelPage.music.play(tune); });
EM_JS(void, PageMusicSilence, (), { Module.trimelPage.music.silence(); });
EM_JS(double, PageMusicSeconds, (), { return Module.trimelPage.music.seconds(); });

namespace platform {

bool PageHasSound() { return PageMusicAvailable(); }
void PagePlayTune(int n) { PageMusicPlay(n); }
void PageSilenceTune() { PageMusicSilence(); }
double PageTuneSeconds() { return PageMusicSeconds(); }

}  // namespace platform
