// The library's scroll area: the vertical bar can stay shown, and the
// viewport can keep a margin on its right.
#pragma once

#include <QScrollArea>

namespace Velkit
{

class CScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CScrollArea(QWidget* parent = nullptr);

    // On: the vertical bar always shows; off: only when needed.
    void setScrollBarAlwaysShow(bool always);
    // Room between the content and the vertical bar.
    void setVerMarginRigth(int margin);
};

} // namespace Velkit
