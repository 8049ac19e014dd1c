#pragma once

#include <QString>
#include <QStringList>

// The texts of reading one garment photo through the model. A model that is
// given the photo is told to trust its eyes; any other gets the scan's
// labels and measured colours and is told to use them.
namespace photoreadprompt {

inline constexpr double temperature = 0.3;

QString instructions(bool withPhoto);

// The labels appear only in the text-only prompt.
QString prompt(bool withPhoto, const QStringList &colourNames, const QStringList &labels);

} // namespace photoreadprompt
