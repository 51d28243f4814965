#pragma once
// The product's logo, drawn in code: a stylised calyx (five petals around a round centre) with
// the program's name. Two colourings: 'b' for the sites whose run marker starts with "b"
// (the second picture), any other variant for the first.
#include <QPixmap>
#include <QSize>

namespace calyxen {

QPixmap CalyxenLogo(char variant, QSize size);

}  // namespace calyxen
