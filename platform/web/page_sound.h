// The page's player of the tunes (music/web/music.js, which the page's
// script holds), as the music player reaches it in a page: the page plays
// each tune as the native player renders it (recorded at build time), so the
// player here only names the tune, stops it, and asks how far it has played.
#pragma once

namespace platform {

// Whether the browser plays sound at all.
bool PageHasSound();
// Plays tune number n of the compiled tunes from its start; it sounds once
// the browser lets it (after the reader's first key).
void PagePlayTune(int n);
// Fades the tune out and stops it.
void PageSilenceTune();
// How far the tune has played; 0 while it does not sound.
double PageTuneSeconds();

}  // namespace platform
