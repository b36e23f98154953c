// Whether the frames are drawn. A headless automatic match may run without a
// picture: every frame then runs its simulation, rules, sequences, sound and
// 2D clips, and makes no GL call.
#pragma once

bool framesDrawn();
void setFramesDrawn(bool drawn);
