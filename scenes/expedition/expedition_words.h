#pragma once
// The words the Expedition screens and the title screen share about where an Expedition stands: the act
// ("Act II of III"), the map row reached, and the title of the page between acts. They are static members
// of the map screen and the page between acts (expedition_words.cpp defines them).

#include "scenes/expedition/expedition_screens.h"
