// The cover-flow's arithmetic: easing, the row's drift toward its targets and
// the triangle test of the hit boxes.
#pragma once

namespace zel
{

// from + clamp(t, 0, span) × (to − from) / span.
float lineal(float t, float span, float from, float to);
// Eases out from `from` to `to` over the span; t below 0 counts as 0.
float parabolic(float t, float span, float from, float to);
// A third of the way from the target to the value, at most 100 either way.
float blendDif(float value, float target);

struct Point;

float Triangle_Area(Point a, Point b, Point c);
// True for a point inside the triangle or on its edge, with a small margin.
bool pointInTriangle(Point p, Point c1, Point c2, Point c3);

// Rest pose of the row: gaps of 120 next to the selected cover, 50 beyond.
float restX(int index, int selected);
float restAngle(int index, int selected);
float restScale(int index, int selected);

} // namespace zel
