#pragma once

#include "scenes.h"

class VoraPlayerPage;
class VoraPlayerScreen;

// Opens the player page of `vid` over the page on top; null when it does not open in time.
VoraPlayerPage* enterPlayerPage(Stage& stage, const QString& vid, const QString& pid);
// Pauses the picture and waits until it has stopped.
void pausePlayer(VoraPlayerScreen* screen);
