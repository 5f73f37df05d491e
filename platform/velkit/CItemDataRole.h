// Item-data roles the library's views and models understand.
#pragma once

#include <QMetaType>

namespace Velkit
{

enum CItemDataRole {
    // Header data, true on section 0: the section draws a select-all box.
    HeaderCheckBox = 386,
    // Cell data: a picture (file path, QIcon, QPixmap or QImage) the user
    // can click; the view reports the click with signalClickedPixmap.
    ClickablePixmap = 436,
};

} // namespace Velkit

Q_DECLARE_METATYPE(Velkit::CItemDataRole)
