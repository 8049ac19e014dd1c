#pragma once

class QPainter;
class QPainterPath;

// A hairline just inside `shape`, for a swatch too close to what it sits on
// to show its own outline (ink on the dark page, cream on the light one).
void paintEdge(QPainter &p, const QPainterPath &shape);
