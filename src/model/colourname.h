#pragma once

#include <QString>

// The name of the swatch with this hex (any case), or else the label of the
// colour's family. The text is not trimmed.
QString colourName(const QString &hex);
