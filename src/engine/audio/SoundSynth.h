#pragma once
// Makes a clip's samples from a recipe. A recipe is JSON:
//
//   { "sampleRate": 44100, "gain": 0.8, "length": 1.5, "loop": false,
//     "voices": [ VOICE, ... ],                    one-shot layers, each at its "start" [s]
//     "bpm": 100, "stepBeats": 0.25,               a step sequencer (music): a step is a 16th here
//     "instruments": { "bass": VOICE, ... },
//     "tracks": [ { "instrument": "bass", "gain": 0.5, "repeat": 2, "notes": "A1:4 . E2:2 | C2+E2+G2:8" } ] }
//
//   VOICE: { "wave": "sine" | "square" | "saw" | "triangle" | "noise",
//            "freq": 440, "freqEnd": 110, "sweep": 0.2,  pitch glide (exponential) over `sweep` s
//            "start": 0, "duration": 0.3,                 held time [s] (instruments: the note's length
//                                                         unless the instrument sets one, as drums do)
//            "attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.1,    envelope [s, level]
//            "gain": 1, "duty": 0.5, "detune": 0 [cents], "drive": 0 (soft clipping amount),
//            "vibrato": [rate Hz, depth semitones],
//            "filter": "lowpass" | "highpass" | "bandpass", "cutoff": 1200, "cutoffEnd": 300, "q": 0.7,
//            "repeat": 1, "every": 0.1 }              the voice again every `every` s
//
// Note tokens: "C4", "F#3", "Bb2" (A4 = 440 Hz); "x" the instrument's own frequency; "." a
// rest; "A+C+E" a chord; ":n" holds for n steps (default 1); "|" is only for reading. With
// "loop": true the sound's tails wrap round to its start, so it loops without a seam.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace gs {
// False with `error` naming `file` and the field when the recipe is broken. With `timingOnly`
// the recipe is read and checked the same way and `out` gets the clip's exact length, but in
// silence: a device that plays nothing needs no more, and a run without sound starts sooner.
bool SynthesizeRecipe(const Json& recipe, const std::string& file, std::vector<int16_t>& out, int& sampleRate,
                      bool& seamless, std::string& error, bool timingOnly = false);
// While the audio service plays silently, clips are made for their timing only (above).
void SetClipsTimingOnly(bool on);
bool ClipsTimingOnly();
// Frequency of a note name ("A4" = 440), or a negative number when it is not one.
double NoteFrequency(const std::string& name);
} // namespace gs
