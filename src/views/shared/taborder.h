#pragma once

class QWidget;

namespace taborder {

// Puts the controls inside `container` into the Tab chain where the
// container itself sits, in the order they were made, which is the order a
// row or flow lays them out in. Qt adds a widget made after its window was
// built to the end of the window's chain, so a chip or slot a form makes
// later would otherwise come after the form's last button. A container
// rebuilding its controls calls this once they are made.
void follow(QWidget *container);

} // namespace taborder
